#pragma once

// What a line's unit means for its count, on the sale and on the return alike. A product
// sold in a second unit (a box of 24 bottles) names its main unit beside the ratio: a
// line in that unit takes whole counts only (no shop opens a box to sell half of it), and
// its count moves the stock, which is kept in main units, by the ratio.

#include "money.h"

#include <QString>

namespace LineUnits {

extern const QString WholeCountText; // "当为副单位时，数量必须为整数"

// The line counts in a second unit: a ratio above 0 with the main unit named.
bool isSubUnit(double unitRatio, const QString &mainUnitName);
// Whether `count` may stand on a line of that unit: anything on a main unit, a whole
// number on a second one.
bool countAllowed(Quantity count, double unitRatio, const QString &mainUnitName);
// `count` of the line's unit in main units: times the ratio on a second unit.
double mainUnits(double count, double unitRatio, const QString &mainUnitName);

} // namespace LineUnits
