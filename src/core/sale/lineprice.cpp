#include "sale/lineprice.h"

namespace LinePrice {

namespace {

// True when the after-discount price shown is the price charged, not the rounding of
// the list price at the rate.
bool afterPriceCharged(double listPrice, double rate, double afterPrice)
{
    return listPrice == 0 ||
           Decimal::round(afterPrice / listPrice * 100, 2) == Decimal::round(rate, 2);
}

} // namespace

double unitPrice(double listPrice, double rate, double afterPrice)
{
    return afterPriceCharged(listPrice, rate, afterPrice) ? afterPrice : listPrice * rate / 100;
}

Money amount(double count, double listPrice, double rate, double afterPrice)
{
    // The unit price's factors go in one by one, so that the product is exact.
    if (afterPriceCharged(listPrice, rate, afterPrice))
        return Money::product(afterPrice, count);
    return Money::product(listPrice, rate / 100, count);
}

} // namespace LinePrice
