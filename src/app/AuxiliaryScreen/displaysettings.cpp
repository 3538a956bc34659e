#include "AuxiliaryScreen/displaysettings.h"

#include "checkout/checkoutrules.h"

#include "AppProperty.h"
#include "Common.h"

namespace DisplayText {

int roundingMode()
{
    return AppProperty::shop().fractionMode();
}

QString countText(double count)
{
    return countText(count, AppProperty::CountPlace);
}

} // namespace DisplayText
