#pragma once

// One sale being rung up: its lines (the bill) and everything beside them that the
// pricing reads and writes (the bound member, the bill discount, the full reduction, the
// coupons and gift activities, the points rule). The sale screen owns one; the sale
// table is a view of its bill, and the checkout, the display, the receipt and the
// record read it.
//
// The state is the pricing's SaleState, which the sale is: every pricing function takes
// the sale's bill and the sale itself.

#include "sale/bill.h"
#include "sale/salepricing.h"

class SaleOrder : public SalePricing::SaleState
{
public:
    SaleOrder() = default;
    SaleOrder(const SaleOrder &) = delete;
    SaleOrder &operator=(const SaleOrder &) = delete;

    Bill &bill() { return m_bill; }
    const Bill &bill() const { return m_bill; }

    // ---- the sale's figures, each from the one rule that works it out everywhere

    // The sum of the lines' subtotals.
    Money total() const;
    // The sum of the lines' quantities, at the shop's count decimals.
    Quantity count() const;
    // The amount due at the shop's price digits: the total less the full reduction and the
    // bill discount typed (SalePricing::amountDue).
    UnitPrice due() const;
    // The points the sale earns the bound member (SalePricing::calBillPoints).
    qint64 points() const;

private:
    Bill m_bill;
};
