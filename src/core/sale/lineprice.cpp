#include "sale/lineprice.h"

namespace LinePrice {

double unitPrice(double listPrice, double rate, double afterPrice)
{
    if (listPrice == 0 ||
        Decimal::round(afterPrice / listPrice * 100, 2) == Decimal::round(rate, 2))
        return afterPrice;
    return listPrice * rate / 100;
}

Money amount(double count, double listPrice, double rate, double afterPrice)
{
    return Money::times(unitPrice(listPrice, rate, afterPrice), count);
}

} // namespace LinePrice
