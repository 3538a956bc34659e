/*
 * Answers the sale's total, count, amount due and points afresh from the bill and its state on
 * each call, caching none.
 */
#include "sale/saleorder.h"

Money SaleOrder::total() const
{
    return m_bill.amountSum(m_bill.rows());
}

Quantity SaleOrder::count() const
{
    return m_bill.quantitySum(m_bill.rows()).roundedTo(countPlaces);
}

UnitPrice SaleOrder::due() const
{
    return SalePricing::amountDue(total(), fullReduAmt, discount(), priceDigits);
}

qint64 SaleOrder::points() const
{
    return SalePricing::calBillPoints(m_bill, *this);
}
