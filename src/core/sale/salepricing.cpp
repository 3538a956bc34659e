// The fields of the bill's lines, the line recalculation, and the bill's totals, amount due
// and points.

#include "sale/billpoints.h"
#include "sale/lineprice.h"
#include "sale/salecells.h"

namespace SalePricing {

namespace Mark {
// The marks are also read back as state: recalcLine, memberCleared and memberRateChanged search
// remarks for them, or for part of their text. Rewording one therefore changes which lines these
// functions recognise.
const QString SpecialPrice = QStringLiteral("【特价】");
const QString TimeDiscount = QStringLiteral("【限时折扣】");
const QString MemberPrice = QStringLiteral("【会员价】");
const QString MemberRate = QStringLiteral("【会员折扣】");
const QString Gift = QStringLiteral("【赠品】");
const QString Changed = QStringLiteral("【有改动】");
} // namespace Mark

const QString StockShortText = QStringLiteral("库存不足，您可至后台开启负库存销售");
const QString DiscountOverText = QStringLiteral("优惠金额不能大于总计金额");
const QString RateFormatText = QStringLiteral("折扣格式不合法");

bool rateAllowed(double rate)
{
    return rateAllowed(Rate::fromPercent(rate));
}

bool rateAllowed(Rate rate)
{
    // The bound is inclusive: exactly 100 passes, and only a rate above it is refused.
    return !(rate > Rate::full());
}

void SaleState::clearBill()
{
    // billDiscountType is not reset, so the next bill's discount is read in the mode the input was
    // left in. The lines are not touched here; clearLines empties both together.
    billDiscount = BillDiscount();
    fullReduDisType = 0;
    fullReduFullAmt = Money();
    fullReduDisAmt = Money();
    fullReduAmt = Money();
    couponEffectIds.clear();
    couponActivityIds.clear();
    giftActivityIds.clear();
    activityPriceMap.clear();
    giftLineMap.clear();
    giftGroups.clear();
}

BillDiscount SaleState::discount() const
{
    // The mode is applied on each read and the stored input is left alone, so after a change of
    // billDiscountType the same input is priced in the new mode.
    return billDiscount.inMode(billDiscountType);
}

QString lineAmount(Quantity count, UnitPrice listPrice, double ratePercent, Money afterPrice)
{
    return LinePrice::amount(count, listPrice, ratePercent, afterPrice).text();
}

namespace detail {

UnitPrice listPrice(const Bill &bill, int row)
{
    return bill.line(row).listPrice();
}

void setCount(Bill &bill, const SaleState &state, int row, Quantity count)
{
    // Writes the count only. Unlike editCount it runs no recalculation, so the subtotal is not
    // brought up to date here.
    bill.setQuantity(row, count, state.countPlaces);
}

void setExactPrice(Bill &bill, int row, UnitPrice shownPrice, UnitPrice price)
{
    bill.setPrice(row, shownPrice, bill.line(row).places(Col::Price));
    bill.keepExactPrice(row, price);
}

void NewLine::setExact(UnitPrice price)
{
    // A line whose price cell was never written has no price to refine, so the call leaves it as
    // it is.
    if (m_line.isWritten(Col::Price))
        m_line.keepExactPrice(price);
}

void NewLine::place(Bill &bill, int row)
{
    // A negative row means the line is not placed at all.
    if (row >= 0)
        bill.insertLine(row, m_line);
}

void editCount(Bill &bill, const SaleState &state, int row, Quantity count)
{
    // The recalculation depends on what the write returns. The column handed on tells recalcLine
    // which value was entered and which ones must be derived from it.
    if (bill.setQuantity(row, count, state.countPlaces))
        recalcLine(bill, state, row, Col::Quantity);
}

void editRate(Bill &bill, const SaleState &state, int row, Rate rate)
{
    if (bill.setRate(row, Col::DiscountRate, rate))
        recalcLine(bill, state, row, Col::DiscountRate);
}

void editAfterPrice(Bill &bill, const SaleState &state, int row, Money price)
{
    if (bill.setMoney(row, Col::AfterDiscountPrice, price))
        recalcLine(bill, state, row, Col::AfterDiscountPrice);
}

Rate rateOf(Money price, UnitPrice listPrice)
{
    return listPrice.rateOf(price);
}

Money priceAt(UnitPrice listPrice, Rate rate)
{
    // Rounding happens here, on the price of one unit, before any count is involved: 9.99 at 85
    // percent is 8.4915, kept as 8.49.
    return listPrice.atRate(rate).rounded();
}

// Brings a line into step after one of three cells changed. A new count redoes only the subtotal;
// a new rate also gives the after-discount price, and a new after-discount price gives the rate:
// with a list price of 20.00, 15.00 gives 75 and 75 gives 15.00. It writes through the bill's
// setters, not the edit functions, so it does not call itself again. It returns false with nothing
// written if the line has no subtotal cell, the column is another one or checkLineData refuses the
// line.
bool recalcLine(Bill &bill, const SaleState &state, int row, int column, Notice *failure)
{
    if (!bill.line(row).isWritten(Col::Amount))
        return false;
    if (column != Col::Quantity && column != Col::DiscountRate && column != Col::AfterDiscountPrice)
        return false;
    if (!checkLineData(bill, row, failure))
        return false;

    const Quantity count = bill.line(row).quantity;
    const UnitPrice price = listPrice(bill, row);
    Money after = bill.line(row).afterDiscountPrice;
    if (column == Col::AfterDiscountPrice) {
        // No rate can be derived from a list price of zero, so the line then keeps the rate it
        // has.
        if (!price.isZero())
            bill.setRate(row, Col::DiscountRate, rateOf(after, price));
    } else if (column == Col::DiscountRate) {
        after = priceAt(price, bill.line(row).discountRate);
        bill.setMoney(row, Col::AfterDiscountPrice, after);
    }
    // The rate is read from the line again because the branch above may just have replaced it,
    // while count and price were not written and still hold.
    bill.setMoney(row, Col::Amount,
                  LinePrice::amount(count, price, bill.line(row).discountRate, after));

    // The mark tells a price changed by hand; a new count changes no price.
    if (column == Col::Quantity)
        return true;
    const BillLine &line = bill.line(row);
    const Rate rate = line.discountRate;
    if (rate == Rate())
        return true; // a gift line keeps its remark
    // A copy, because QString::remove changes the string in place and the bill's own line is only
    // reachable as const here.
    QString remark = line.remark;
    const Money shownAfter = line.afterDiscountPrice;
    // Back at the list price there is no changed price left to tell of, so the mark comes off.
    if (line.price == UnitPrice::of(shownAfter)) {
        if (remark.contains(Mark::Changed))
            bill.setString(row, Col::Remark, remark.remove(Mark::Changed));
        return true;
    }
    // The mark is added once at most, and a gift's remark stays as it is.
    if (remark.contains(Mark::Changed) || remark.contains(Mark::Gift))
        return true;
    // A price that follows from the member is no change by hand. With a member rate of 90 and a
    // list price of 20.00, 18.00 gets no mark, while 17.00 gets one unless it is the line's member
    // price.
    if (state.clientDiscountRate > Rate()) {
        if (rate == state.clientDiscountRate)
            return true; // the member's discount
        if (line.clientPrice == shownAfter)
            return true; // the member's price
    }
    bill.setString(row, Col::Remark, remark + Mark::Changed);
    return true;
}

QString foldedMark(Rate memberRate, Rate activityRate)
{
    // Both parts begin like the plain marks but carry the rate before the closing bracket, so a
    // search for a whole plain mark does not find them. memberCleared therefore searches for the
    // words without brackets.
    return QStringLiteral("【会员折扣") + memberRate.text() + QStringLiteral("%】") +
           QStringLiteral("【限时折扣") + activityRate.text() + QStringLiteral("%】");
}

Rate folded(Rate a, Rate b)
{
    // Brings the product to the two decimals a Rate keeps: 88.88 of 77.77 is 69.121976, which
    // becomes 69.12. foldedPercent is for callers that need the finer value.
    return Rate::fromPercent(foldedPercent(a, b));
}

double foldedPercent(Rate memberRate, Rate activityRate)
{
    // Worked out on the whole basis points; the double then holds the nearest value to
    // the exact product, which reads back as its decimal text.
    return memberRate.percentOf(activityRate);
}

void giveMemberPrice(Bill &bill, const SaleState &state, int row)
{
    // Read before the edits. The price is entered first, so recalcLine derives the rate from it;
    // the rate written afterwards comes from the same two prices and is skipped at a zero list
    // price.
    const Money clientPrice = bill.line(row).clientPrice;
    const UnitPrice price = listPrice(bill, row);
    editAfterPrice(bill, state, row, clientPrice);
    if (!price.isZero())
        editRate(bill, state, row, rateOf(clientPrice, price));
}

void removeLineRow(Bill &bill, int row)
{
    // A row outside the bill is ignored. Neither the ordinals nor the totals are refreshed here.
    if (row < 0 || row >= bill.rows())
        return;
    bill.remove(row, 1);
}

// The common last step of the member events. It takes only the totals and notices from
// calTotalAmt, so applied, focusScan and currentRow stay as the event set them, and a notice the
// event already holds is not shown twice.
void finish(Bill &bill, SaleState &state, Outcome *out)
{
    const Outcome totals = calTotalAmt(bill, state);
    out->totals = totals.totals;
    for (const Notice &n : totals.notices) {
        if (!out->notices.contains(n))
            out->notices.append(n);
    }
}

} // namespace detail

using namespace detail;

void renumberRows(Bill &bill)
{
    // Keeps the screen's change handler from taking these writes for edits by the cashier.
    BusyScope busy(bill);
    for (int row = 0; row < bill.rows(); ++row)
        bill.setInt(row, Col::Ordinal, row + 1);
}

void clearLines(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    bill.clear();
    state.clearBill();
}

// Reports the first problem found, in the order count, rate, after-discount price, range of the
// count. On success the caller's notice is left untouched.
bool checkLineData(const Bill &bill, int row, Notice *failure)
{
    QString reason;
    const BillLine &line = bill.line(row);
    if (!line.isWritten(Col::Quantity)) {
        reason = QStringLiteral("数量不能为空");
    } else if (!line.isWritten(Col::DiscountRate)) {
        reason = QStringLiteral("折扣不能为空");
    } else if (!line.isWritten(Col::AfterDiscountPrice)) {
        reason = QStringLiteral("折后单价不能为空");
    } else {
        const Quantity count = line.quantity;
        // Both ends are excluded: 0 and 1000000000 are refused.
        if (!(count > Quantity()) || !(count < Quantity::units(1000000000)))
            reason = QStringLiteral("数量必须大于0小于10亿");
    }
    if (reason.isEmpty())
        return true;
    if (failure)
        *failure = Notice{2, reason};
    return false;
}

// Relies on the reduction shares stored on the lines, so calFullReduAmt must have run since the
// lines last changed; calTotalAmt keeps that order. Whether a member is bound is not asked here
// but in discountChange.
qint64 calBillPoints(const Bill &bill, const SaleState &state)
{
    // What earns points: the amounts of the lines that earn them, less their shares of a
    // full reduction.
    Money earning = bill.pointAmountSum(bill.rows());
    Money total = bill.amountSum(bill.rows());
    const Money shares = bill.pointShareSum(bill.rows());
    if (shares > Money()) {
        earning -= shares;
        total -= shares;
    }
    return BillPoints::earned(earning.yuan(), total, state.discount(), state.pointRule,
                              BillPoints::Cut::Sale);
}

Outcome discountChange(Bill &bill, SaleState &state, const BillDiscount &discount)
{
    Outcome out;
    // calTotalAmt passes state.billDiscount itself, so this may assign the object to itself; the
    // parameter is not read again afterwards. The reduction is taken from the state as it stands
    // and not worked out anew.
    state.billDiscount = discount;
    const BillDiscount typed = state.discount();
    const Money total = bill.amountSum(bill.rows());
    out.totals.total = total;
    out.totals.count = bill.quantitySum(bill.rows()).roundedTo(state.countPlaces);
    out.totals.fullReduAmt = state.fullReduAmt;
    if (state.fullReduAmt > Money())
        out.totals.reductionBadge =
            QStringLiteral("已减") + state.fullReduAmt.text() + QStringLiteral("元");

    // A warning, not a refusal: the discount is already in the state and the outcome still counts
    // as applied. With a total of 50.00 and a reduction of 5.00, an amount of 45.00 passes
    // silently and 46.00 brings the notice.
    if (typed.byAmount() && UnitPrice::of(total - state.fullReduAmt) < typed.exactAmount())
        out.notices.append(Notice{2, DiscountOverText});
    out.totals.due = amountDue(total, state.fullReduAmt, typed, state.priceDigits);
    if (bill.rows() > 0 && state.memberBound()) {
        out.totals.pointsChanged = true;
        out.totals.points = calBillPoints(bill, state);
    } else if (bill.rows() == 0) {
        // An empty bill earns nothing: the last bill's points do not stay behind.
        out.totals.pointsChanged = true;
        out.totals.points.reset();
    }
    out.applied = true;
    return out;
}

// The reduction comes off before the discount, so a rate applies only to what is left: 100.00 less
// 10.00 at 95 percent is 85.50, where the other order would give 85.00.
UnitPrice amountDue(Money total, Money fullReduAmt, const BillDiscount &discount, int priceDigits)
{
    // What is due before the bill discount; the discount is what the cashier typed, a
    // rate or an amount as written, worked out exactly and rounded once at the digits.
    return discount.applyTo(UnitPrice::of(total - fullReduAmt)).roundedTo(priceDigits);
}

Outcome calTotalAmt(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    // Must come first: discountChange reads the reduction from the state and the points read the
    // shares on the lines.
    calFullReduAmt(bill, state);
    return discountChange(bill, state, state.billDiscount);
}

} // namespace SalePricing
