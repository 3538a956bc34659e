#pragma once

// The display texts' app side: the shop's settings they are worked out under.

#include "display/displaytext.h"
#include "settings/shopsettings.h"

namespace DisplayText {

// The shop's rounding rule ("Fraction") as the checkout keeps it, read anew at every call.
int roundingMode();

// An item count at the till's quantity decimals (ShopSettings::current().countPlaces()).
QString countText(double count);

} // namespace DisplayText
