#pragma once

// The arithmetic of the return screen that needs no screen: what a line refunds, whether
// its count may go back, the refund after the bill reduction and the full reduction, and
// the points taken back from the member. The screen hands its decimals (counts, prices)
// from the shop's settings.

#include "money.h"
#include "returns/returnlines.h"
#include "sale/billdiscount.h"

#include <QString>

#include <optional>

namespace Returns {

// The state of a return that the rules read; the return screen is one (it derives from
// it). Names are the screen's own.
struct ReturnState
{
    bool isRelate = true;      // lines of an original sale, or lines without one
    QString clientId;          // the bound member, empty for a guest
    double pointRule = 0;      // yuan per point of the shop, for lines without a sale
    int reductionByAmount = 0; // 0: the bill reduction is a rate, 1: an amount
    Money fullReduAmt;         // full reduction of the loaded sale, taken off the refund
    // The loaded sale's lines hold what each was charged after the sale's reductions
    // (SaleDetail::linesHoldCharges): its lines refund their shares of that, and the
    // sale's reductions are not taken off the refund again.
    bool linesHoldCharges = false;
    // The points the loaded sale earned that its returns have not taken back yet, when
    // the server told it: no return takes back more, and the last one takes them all.
    std::optional<qint64> pointsLeft;
};

// What a line refunds, the one rule every writer of a line's amount follows: a line of an
// original sale at the price it was sold for refunds its share of what it was charged;
// any other line is priced as the sale screen prices a line. Counts are read as they are
// shown, with `countPlaces` decimals.
Money lineAmount(const ReturnLine &line, int countPlaces);

// A line the cashier changed, priced again: a new rate (`newRate`) first sets its
// after-discount price to its price at that rate, then its amount follows (lineAmount).
ReturnLine repriced(ReturnLine line, bool newRate, int countPlaces);

// The rate in percent that `price` is of `listPrice` (a member price against the product's
// own); a product priced 0 is taken at 100.
double priceRate(Money price, UnitPrice listPrice);

// Why a line may not be returned with its count (above 0, below a thousand million, no
// more than is left of a sold line, compared at `countPlaces` decimals, whole in a second
// unit), or an empty text.
QString countProblem(const ReturnLine &line, int countPlaces);

// The refund, at `priceDigits` decimals: the line total less the full reduction, then
// less the bill reduction typed (a rate in percent, or an amount; empty reduces nothing).
// A rate is taken of what the full reduction leaves, as the sale took it, so a whole
// return refunds what the sale took.
UnitPrice refund(Money total, const BillDiscount &reduction, const ReturnState &state,
                 int priceDigits);
// The amount reduction is more than the line total.
bool reductionTooLarge(Money total, const BillDiscount &reduction);

// The points to take back from the member, or none when no member is bound. `total` is
// the line total shown. A return of a sale takes back no more than is left of the points
// the sale earned (ReturnState::pointsLeft), and the one that takes the last of its goods
// as they were charged (`lastReturn`) takes back all that is left, so that a member keeps
// no point for goods all returned.
std::optional<qint64> points(const ReturnBill &bill, const ReturnState &state, Money total,
                             const BillDiscount &reduction, bool lastReturn = false);

} // namespace Returns
