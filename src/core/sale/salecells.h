#pragma once

// What the files of the sale pricing (salepricing.h) share: reading and writing the
// fields of the bill's lines, the line recalculation that the screen's change handler
// performs. Not for the window itself.

#include "sale/salepricing.h"

#include "sale/bill.h"

#include <QList>
#include <QString>

namespace SalePricing {
namespace detail {

// Marks the bill as being written by the pricing for its lifetime (nests).
using BusyScope = Bill::BusyScope;

// The list price behind the one a line shows: a scale label's amount over its count
// (kept by the line while the price shown is the one it was kept with), else the price
// shown.
UnitPrice listPrice(const Bill &bill, int row);
// Shows `shownPrice` and keeps `price` behind it, to the fraction of a cent.
void setExactPrice(Bill &bill, int row, UnitPrice shownPrice, UnitPrice price);

// A plain write of the count (no recalculation), with the shop's count places.
void setCount(Bill &bill, const SaleState &state, int row, Quantity count);

// A line's fields made before it enters the table, so that it enters in one insert (one
// change of the table's rows, one paint) rather than field by field.
class NewLine
{
public:
    NewLine() = default;
    NewLine(const NewLine &) = delete;
    NewLine &operator=(const NewLine &) = delete;

    void put(int column, const QString &value) { m_line.setString(column, value); }
    void put(int column, Money value) { m_line.setMoney(column, value); }
    void put(int column, Rate value) { m_line.setRate(column, value); }
    // The list price, with the shop's price digits.
    void putPrice(UnitPrice price, int digits) { m_line.setPrice(price, digits); }
    void putCount(Quantity count, int places) { m_line.setQuantity(count, places); }
    void putFlag(int column, bool value) { m_line.setFlag(column, value); }
    void putInt(int column, int value) { m_line.setInt(column, value); }
    void putNumber(int column, double value) { m_line.setNumber(column, value); }
    const BillLine &line() const { return m_line; }
    // Keeps `price` behind the price shown, to the fraction of a cent (setExactPrice).
    void setExact(UnitPrice price);
    // The line at `row` (past the end: after the last line); the lines from there move
    // down.
    void place(Bill &bill, int row);

private:
    BillLine m_line;
};

// Writes as the screen's change handler sees them: a count, rate or after-discount price
// recalculates the line, quietly (no banners; the totals come at the end of the caller).
void editCount(Bill &bill, const SaleState &state, int row, Quantity count);
void editRate(Bill &bill, const SaleState &state, int row, Rate rate);
void editAfterPrice(Bill &bill, const SaleState &state, int row, Money price);

// The change handler's work on line `row` after `column` changed, without the totals:
// false when the change is not one that recalculates (or the line check refuses it, in
// which case `failure` tells why).
bool recalcLine(Bill &bill, const SaleState &state, int row, int column, Notice *failure = nullptr);

// The rate that `price` is of `listPrice`, as a line shows it; no list price is no
// discount.
Rate rateOf(Money price, UnitPrice listPrice);
// The unit price at `rate` of `listPrice`, to the cent.
Money priceAt(UnitPrice listPrice, Rate rate);

// "【会员折扣90.00%】【限时折扣80.00%】": the member's rate folded into an activity's.
QString foldedMark(Rate memberRate, Rate activityRate);
// A rate on top of another: the member's on an activity's, as a line shows it.
Rate folded(Rate a, Rate b);
// The member's rate folded into an activity's rate, in percent, exactly: 93.5 % into
// 87.5 % is 81.8125 %, finer than a Rate keeps, and the after-discount price is taken at
// it.
double foldedPercent(Rate memberRate, Rate activityRate);

// Gives line `row` its member price (column ClientPrice) and the rate derived from it.
void giveMemberPrice(Bill &bill, const SaleState &state, int row);

// Removes line `row` and counts it off (the table keeps its height by itself).
void removeLineRow(Bill &bill, int row);

// The totals of the bill after the caller's changes, merged into `out`.
void finish(Bill &bill, SaleState &state, Outcome *out);

} // namespace detail
} // namespace SalePricing
