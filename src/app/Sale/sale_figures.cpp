// The sale screen's figures as the checkout is handed them: kept typed where the screen
// shows them, so that nothing reads them back from a label.

#include "Sale/sale.h"

#include "checkout/checkoutinput.h"

Money Sale::amountDue() const
{
    return shown.due;
}

Money Sale::memberBalance() const
{
    return shownBalance.isNegative() ? -shownBalance : shownBalance;
}

bool Sale::memberOwes() const
{
    return balanceType == 2;
}

CheckoutInput Sale::checkoutFigures() const
{
    CheckoutInput figures;
    figures.amountDue = amountDue();
    figures.memberBalance = memberBalance();
    figures.memberOwes = memberOwes();
    return figures;
}
