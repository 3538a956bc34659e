#include "sale/saleorder.h"

Money SaleOrder::total() const
{
    return m_bill.amountSum(saleRowCount);
}

Quantity SaleOrder::count() const
{
    return m_bill.quantitySum(saleRowCount).roundedTo(countPlaces);
}

UnitPrice SaleOrder::due() const
{
    return SalePricing::amountDue(total(), fullReduAmt, discount(), priceDigits);
}

qint64 SaleOrder::points() const
{
    return SalePricing::calBillPoints(m_bill, *this);
}
