#include "sale/lineunits.h"

namespace LineUnits {

const QString WholeCountText = QStringLiteral("当为副单位时，数量必须为整数");

bool isSubUnit(double unitRatio, const QString &mainUnitName)
{
    return unitRatio > 0 && !mainUnitName.trimmed().isEmpty();
}

bool countAllowed(Quantity count, double unitRatio, const QString &mainUnitName)
{
    // A thousandth of a box is still a part of one.
    return !isSubUnit(unitRatio, mainUnitName) || count.milli() % 1000 == 0;
}

double mainUnits(double count, double unitRatio, const QString &mainUnitName)
{
    return isSubUnit(unitRatio, mainUnitName) ? count * unitRatio : count;
}

} // namespace LineUnits
