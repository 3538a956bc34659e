#include "sale/lineprice.h"

namespace LinePrice {

namespace {

// True when the after-discount price shown is the price charged, not the rounding of
// the list price at the rate.
bool afterPriceCharged(UnitPrice listPrice, Rate shownRate, Money afterPrice)
{
    return listPrice.isZero() || listPrice.rateOf(afterPrice) == shownRate;
}

} // namespace

UnitPrice unitPrice(UnitPrice listPrice, Rate rate, Money afterPrice)
{
    return afterPriceCharged(listPrice, rate, afterPrice) ? UnitPrice::of(afterPrice)
                                                          : listPrice.atRate(rate);
}

Money amount(Quantity count, UnitPrice listPrice, Rate rate, Money afterPrice)
{
    return unitPrice(listPrice, rate, afterPrice).times(count);
}

UnitPrice unitPrice(UnitPrice listPrice, double ratePercent, Money afterPrice)
{
    return afterPriceCharged(listPrice, Rate::fromPercent(ratePercent), afterPrice)
               ? UnitPrice::of(afterPrice)
               : listPrice.atPercent(ratePercent);
}

Money amount(Quantity count, UnitPrice listPrice, double ratePercent, Money afterPrice)
{
    return unitPrice(listPrice, ratePercent, afterPrice).times(count);
}

} // namespace LinePrice
