#pragma once

// The process-wide formats put back to the shop defaults the pricing suites of the sale
// screen assume (the same as a bill state's own defaults).

#include "AppProperty.h"

namespace pricingtest {

inline void defaultFormats()
{
    AppProperty::CountPlace = 3;
    AppProperty::PriceDecimalDigits = 2;
    AppProperty::IsManyStores = QStringLiteral("0");
}

} // namespace pricingtest
