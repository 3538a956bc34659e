#include "AuxiliaryScreen/displaysettings.h"

#include "Sale/checkoutrules.h"

#include "AppProperty.h"
#include "Common.h"

namespace DisplayText {

int roundingMode()
{
    return CheckoutRules::fractionMode(Common::getSysConfigValueByCode(QStringLiteral("Fraction")));
}

QString countText(double count)
{
    return countText(count, AppProperty::CountPlace);
}

} // namespace DisplayText
