#pragma once

// The points a bill earns the member (the sale) or takes back from the member (the
// return): one rule for both screens.

#include "money.h"
#include "sale/billdiscount.h"

namespace BillPoints {

// How the points are cut from the base over the rule. The two screens have always cut
// them differently, and a member's points may not change with a new version of the till:
// the quotient 0.9999999 (21.51 yuan at 4.649 %, a point a yuan) is a point on the sale
// and none on the return.
enum class Cut
{
    // The sale: the quotient read to six decimals, then its whole part; a base below
    // nothing (an amount discount above the total) earns points below nothing.
    Sale,
    // The return: the whole part of the quotient, a hair (1e-9) over it still counted as
    // the point it makes; never below nothing.
    Return,
};

// The whole points of `base` yuan (what earns points, to the fraction of a fen) over
// `rule` yuan a point, after the bill discount: a rate takes its share of the base (an
// empty rate is 100), an amount is shared out over `total` in proportion to the base
// (nothing to share it over: no points). No rule above 0, no points.
qint64 earned(double base, Money total, const BillDiscount &discount, double rule, Cut cut);

} // namespace BillPoints
