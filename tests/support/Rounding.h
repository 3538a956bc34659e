#pragma once

// Figures the suites compare as doubles, rounded half away from zero on their decimal
// value, as the till rounds money.

#include "money.h"

namespace testsupport {

inline double roundTo(double x, int digits)
{
    return Decimal::round(x, digits).toDouble();
}

} // namespace testsupport
