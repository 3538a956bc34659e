// The sale screen's figures as the checkout is handed them: the order's own, so that
// nothing reads them back from a label or from a copy of what one shows.

#include "Sale/sale.h"
#include "Sale/saletablemodel.h"

#include "Checkout/checkouthandoff.h"
#include "Sale/sale_form.h"

#include "checkout/checkoutinput.h"

#include <QLineEdit>

UnitPrice Sale::amountDue() const
{
    return order.due();
}

Money Sale::memberBalance() const
{
    const Money balance = order.member.balance;
    return balance.isNegative() ? -balance : balance;
}

bool Sale::memberOwes() const
{
    return order.member.owes;
}

CheckoutInput Sale::checkoutFigures() const
{
    CheckoutInput figures;
    figures.amountDue = amountDue();
    figures.memberBalance = memberBalance();
    figures.memberOwes = memberOwes();
    return figures;
}

CheckoutHandoff::SaleScreenState Sale::handoffState() const
{
    CheckoutHandoff::SaleScreenState s;
    s.bill = lineModel() ? &order.bill() : nullptr;
    s.saleRowCount = order.saleRowCount;
    s.noCodeProductId = order.noCodeProductId;
    s.total = order.total();
    s.fullReduAmt = order.fullReduAmt;
    // What the cashier typed as the bill's discount, read where it was typed.
    s.discount = order.discount();
    s.amountDue = amountDue();
    s.clientId = order.clientId;
    s.clientCode = order.member.code;
    s.clientName = order.member.caption();
    s.memberBalance = memberBalance();
    s.memberOwes = memberOwes();
    s.weChatMarkShown = order.member.wechat;
    return s;
}
