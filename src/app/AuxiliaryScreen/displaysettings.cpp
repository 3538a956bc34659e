/*
 * Reads ShopSettings::current() at each call, so a changed setting shows in the next text.
 */
#include "AuxiliaryScreen/displaysettings.h"

#include "checkout/checkoutrules.h"

#include "settings/shopsettings.h"

namespace DisplayText {

int roundingMode()
{
    return ShopSettings::current().fractionMode();
}

QString countText(double count)
{
    return countText(count, ShopSettings::current().countPlaces());
}

} // namespace DisplayText
