#pragma once

// The process-wide formats put back to the shop defaults the pricing suites of the sale
// screen assume (the same as a bill state's own defaults).

#include "AppProperty.h"
#include "settings/shopsettings.h"

namespace pricingtest {

inline void defaultFormats()
{
    ShopSettings::current().setCountPlaces(3);
    ShopSettings::current().setPriceDigits(2);
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

} // namespace pricingtest
