#pragma once

// A return line made from what the server says: a line of the original sale (what of it
// is still returnable, what it was sold for and charged) or a product taken back without
// one, priced as the sale screen prices a line.

#include "returns/returnfigures.h"
#include "returns/returnlines.h"

#include <QJsonObject>

namespace Returns {

// One line in the form of the mode: from a line of the original sale (state.isRelate) or
// from a product record. `memberBound`: a member is bound to the return (member prices
// apply to free lines); `freePointRule`: the shop's rule for a free line that earns;
// counts are compared at `countPlaces` decimals. Amounts are read to the fen.
ReturnLine lineOf(const ReturnState &state, const QJsonObject &product, bool memberBound,
                  double freePointRule, int countPlaces);

} // namespace Returns
