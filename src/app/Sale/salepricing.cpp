// The cells of the sale table, the line recalculation, and the bill's totals, amount due
// and points.

#include "Sale/salecells.h"
#include "sale/lineprice.h"

#include "AppProperty.h"
#include "Common.h"

#include <QLocale>
#include <QVariant>

#include <cmath>

namespace SalePricing {

namespace Mark {
// The marks are more than display text. They are stored in the Remark column and searched for
// again by recalcLine and the member functions, which decide from them whether a line is a gift,
// has a special price or was changed by hand. A new wording must therefore still match those
// searches.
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
    return Common::roundTo(rate, 2) <= 100;
}

// Resets what belongs to one bill. The member's id and rate and the bill discount type are not
// touched, so they carry over to the next bill.
void SaleState::clearBill()
{
    saleRowCount = 0;
    billDiscountText.clear();
    fullReduDisType = 0;
    fullReduFullAmt = 0;
    fullReduDisAmt = 0;
    fullReduAmt = 0;
    couponEffectIds.clear();
    couponActivityIds.clear();
    giftActivityIds.clear();
    activityPriceMap.clear();
    giftLineMap.clear();
}

double lineUnitPrice(double listPrice, double rate, double afterPrice)
{
    return LinePrice::unitPrice(listPrice, rate, afterPrice);
}

QString lineAmount(double count, double listPrice, double rate, double afterPrice)
{
    return LinePrice::amount(count, listPrice, rate, afterPrice).text();
}

namespace detail {

QString text(const Bill &bill, int row, int column)
{
    return bill.text(row, column);
}

double number(const QString &text)
{
    return Decimal::read(text);
}

double num(const Bill &bill, int row, int column)
{
    return bill.number(row, column);
}

double listPrice(const Bill &bill, int row)
{
    return bill.line(row).listPrice();
}

// After trimming, "1" or "true" in any letter case counts as set; other text, an empty cell
// included, counts as not set.
bool flag(const Bill &bill, int row, int column)
{
    const QString t = text(bill, row, column).trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void set(Bill &bill, int row, int column, const QString &value)
{
    bill.set(row, column, value);
}

// The cell shows shownPrice while the line keeps price beside it, so the two may differ.
void setExactPrice(Bill &bill, int row, double shownPrice, double price)
{
    set(bill, row, Col::Price, amount(shownPrice));
    bill.keepExactPrice(row, price);
}

void NewLine::put(int column, const QString &value)
{
    m_line.set(column, value);
}

QString NewLine::text(int column) const
{
    return m_line.text(column);
}

// Does nothing until the Price field has been put, so put(Col::Price, ...) has to come before this
// call.
void NewLine::setExact(double price)
{
    if (m_line.isWritten(Col::Price))
        m_line.keepExactPrice(price);
}

void NewLine::place(Bill &bill, int row)
{
    if (row < 0)
        return;
    // Every field of a line is there, empty where nothing was put.
    for (int c = 0; c < Col::ColumnCount; ++c) {
        if (!m_line.isWritten(c))
            m_line.set(c, QString());
    }
    // The fill above matters to the table model, which returns an invalid value for an unwritten
    // field but a text, even an empty one, for a written field.
    bill.placeLine(row, m_line);
}

void edit(Bill &bill, const SaleState &state, int row, int column, const QString &value)
{
    // The comparison has to come before the write. Recalculation follows only a real change, and
    // recalcLine writes its results with set, not edit, so one edit cannot set off a chain of
    // others.
    const bool changed = text(bill, row, column) != value;
    set(bill, row, column, value);
    if (changed)
        recalcLine(bill, state, row, column);
}

// Two amounts are equal when they format to the same text, so floating noise below the shown
// digits makes no difference.
bool sameAmount(double a, double b)
{
    return Common::formatNumber(a) == Common::formatNumber(b);
}

QString amount(double x)
{
    return Common::formatNumber(x);
}
QString twoPlaces(double x)
{
    return Common::formatNumberByDigit(x, 2);
}
QString countText(double x)
{
    return Common::formatNumberByDigit(x, AppProperty::CountPlace);
}

QString general(double x)
{
    // Infinity and NaN become "0". Finite values get the fewest digits that read back as the same
    // double, without an exponent, and a negative zero loses its sign.
    if (!std::isfinite(x))
        return QStringLiteral("0");
    QString s = QString::number(x, 'f', QLocale::FloatingPointShortest);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

int jInt(const QJsonObject &o, const QString &key)
{
    // Cuts toward zero instead of rounding: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(std::trunc(Json::number(o, key)));
}

bool recalcLine(Bill &bill, const SaleState &state, int row, int column, Notice *failure)
{
    // An empty Amount means there is no line to work on. Row saleRowCount itself is let through
    // because a line still being made stands there before it is counted.
    if (text(bill, row, Col::Amount).isEmpty() || row > state.saleRowCount)
        return false;
    if (column != Col::Quantity && column != Col::DiscountRate && column != Col::AfterDiscountPrice)
        return false;
    // The check runs before the first write, so a refused line keeps all its cells as they were.
    if (!checkLineData(bill, row, failure))
        return false;

    const double count = num(bill, row, Col::Quantity);
    const double price = listPrice(bill, row);
    double after = num(bill, row, Col::AfterDiscountPrice);
    // The edited column is the source and the other one is derived from it. An after-price of 8 on
    // a list price of 10 gives a rate of 80; with a list price of 0 the rate stays, as there is
    // nothing to divide by.
    if (column == Col::AfterDiscountPrice) {
        if (price != 0)
            set(bill, row, Col::DiscountRate, amount(after / price * 100));
    } else if (column == Col::DiscountRate) {
        // The other direction: a rate of 80 on a list price of 12.50 gives 10.00. For a line still
        // being made the after-price cell is left alone, but the computed value still goes into
        // the amount.
        after = Common::roundTo(num(bill, row, Col::DiscountRate) * price / 100, 2);
        if (row < state.saleRowCount)
            set(bill, row, Col::AfterDiscountPrice, amount(after));
    }
    set(bill, row, Col::Amount, lineAmount(count, price, num(bill, row, Col::DiscountRate), after));

    // The mark tells a price changed by hand; a new count changes no price.
    if (column == Col::Quantity || row == state.saleRowCount)
        return true;
    const double rate = num(bill, row, Col::DiscountRate);
    if (rate == 0)
        return true; // a gift line keeps its remark
    QString remark = text(bill, row, Col::Remark);
    const double shownAfter = num(bill, row, Col::AfterDiscountPrice);
    // When the after-price is back at the shown price, only the change mark is cut out of the
    // remark; other marks in it stay.
    if (sameAmount(num(bill, row, Col::Price), shownAfter)) {
        if (remark.contains(Mark::Changed))
            set(bill, row, Col::Remark, remark.remove(Mark::Changed));
        return true;
    }
    if (remark.contains(Mark::Changed) || remark.contains(Mark::Gift))
        return true;
    // A price that matches the member's rate or the member's price is not a change by hand, so it
    // gets no mark.
    if (state.clientDiscountRate > 0) {
        if (sameAmount(rate, state.clientDiscountRate))
            return true; // the member's discount
        if (sameAmount(num(bill, row, Col::ClientPrice), shownAfter))
            return true; // the member's price
    }
    set(bill, row, Col::Remark, remark + Mark::Changed);
    return true;
}

QString foldedMark(double memberRate, double activityRate)
{
    // The percentage stands inside the brackets, so this text does not contain Mark::MemberRate or
    // Mark::TimeDiscount. Searches that must find it use the words without brackets, as
    // memberCleared does.
    return QStringLiteral("【会员折扣") + twoPlaces(memberRate) + QStringLiteral("%】") +
           QStringLiteral("【限时折扣") + twoPlaces(activityRate) + QStringLiteral("%】");
}

void giveMemberPrice(Bill &bill, const SaleState &state, int row)
{
    const double clientPrice = num(bill, row, Col::ClientPrice);
    const double price = listPrice(bill, row);
    // This edit already derives the rate if the price changes. The next one matters when the price
    // text was the same, or when the rate text still differs; it then works the price back from
    // the rate.
    edit(bill, state, row, Col::AfterDiscountPrice, amount(clientPrice));
    if (price != 0)
        edit(bill, state, row, Col::DiscountRate, amount(clientPrice / price * 100));
}

void insertLineRow(Bill &bill, const SaleState &state, int row)
{
    // The state is const here, so counting the new line is left to the caller.
    bill.insertBlank(row, 1);
    const int last = bill.rows() - 1;
    // Lines now reach row saleRowCount (one is being made); a blank row below that may go.
    if (last > state.saleRowCount && text(bill, last, Col::ProductId).isEmpty() &&
        text(bill, last, Col::Amount).isEmpty())
        bill.remove(last, 1);
}

void removeLineRow(Bill &bill, SaleState &state, int row)
{
    if (row < 0 || row >= bill.rows())
        return;
    bill.remove(row, 1);
    // Only a removed line lowers the count: with 3 lines, removing row 1 leaves 2, while removing
    // the blank row 3 leaves 3. The blank row added at the end keeps the number of rows the same.
    if (row < state.saleRowCount)
        --state.saleRowCount;
    bill.insertBlank(bill.rows(), 1);
}

void finish(Bill &bill, SaleState &state, Outcome *out)
{
    // Call this after the last change to the lines, since the totals are read from them. It
    // replaces the totals, adds only notices not yet present and leaves the other fields of out
    // alone.
    const Outcome totals = calTotalAmt(bill, state);
    out->totals = totals.totals;
    for (const Notice &n : totals.notices) {
        if (!out->notices.contains(n))
            out->notices.append(n);
    }
}

} // namespace detail

using namespace detail;

void renumberRows(Bill &bill, const SaleState &state)
{
    BusyScope busy(bill);
    for (int row = 0; row < state.saleRowCount && row < bill.rows(); ++row)
        set(bill, row, Col::Ordinal, QString::number(row + 1));
}

void clearLines(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    // The count is taken before the removal, so that the same number of blank rows can be put
    // back.
    const int rows = bill.rows();
    bill.remove(0, rows);
    bill.insertBlank(0, rows);
    state.clearBill();
}

bool checkLineData(const Bill &bill, int row, Notice *failure)
{
    QString reason;
    if (text(bill, row, Col::Quantity).trimmed().isEmpty()) {
        reason = QStringLiteral("数量不能为空");
    } else if (text(bill, row, Col::DiscountRate).trimmed().isEmpty()) {
        reason = QStringLiteral("折扣不能为空");
    } else if (text(bill, row, Col::AfterDiscountPrice).trimmed().isEmpty()) {
        reason = QStringLiteral("折后单价不能为空");
    } else {
        const double count = num(bill, row, Col::Quantity);
        // Both limits are excluded, so 0 and 1000000000 are refused. The negated comparisons also
        // refuse a NaN, which would slip through count <= 0.
        if (!(count > 0) || !(count < 1000000000.0))
            reason = QStringLiteral("数量必须大于0小于10亿");
    }
    if (reason.isEmpty())
        return true;
    if (failure)
        *failure = Notice{2, reason};
    return false;
}

QString calBillPoints(const Bill &bill, const SaleState &state)
{
    double earning = 0;
    double shares = 0;
    double total = 0;
    total = bill.amountSum(state.saleRowCount).yuan();
    earning = bill.pointAmountSum(state.saleRowCount).yuan();
    shares = bill.pointShareSum(state.saleRowCount).yuan();
    if (shares > 0)
        earning -= shares;

    const QString input = state.billDiscountText.trimmed();
    const bool amountMode = state.billDiscountType == 1;
    // An empty input means no discount, which is 0 as an amount but 100 as a rate.
    const double d = input.isEmpty() ? (amountMode ? 0 : 100) : input.toDouble();
    double base = 0;
    if (!amountMode) {
        // With 200 earning points, a rate of 90 and a pointRule of 10, the base is 180 and the
        // result 18 points.
        base = d * earning / 100;
    } else {
        // With a total of 100, 60 of it earning, and 20 off, the base is 60 - 60 * 20 / 100 = 48;
        // a pointRule of 10 then gives 4 points. A total of zero or less gives a base of 0 instead
        // of a division by it.
        double t = Common::roundTo(total, 2);
        if (shares > 0)
            t -= shares;
        // The discount amount is shared out in proportion to the earning part.
        base = t > 0 ? earning - earning * d / t : 0;
    }
    if (!(state.pointRule > 0))
        return QStringLiteral("0");
    // A hair over a whole point after floating arithmetic is still that point.
    const double points = std::floor(Common::roundTo(base / state.pointRule, 6));
    return Common::formatNumberByDigit(points, 0);
}

Outcome discountChange(Bill &bill, SaleState &state, const QString &text)
{
    Outcome out;
    state.billDiscountText = text;
    double total = 0;
    double count = 0;
    total = bill.amountSum(state.saleRowCount).yuan();
    count = bill.quantitySum(state.saleRowCount).toDouble();
    out.totals.totalAmt = amount(total);
    out.totals.totalCount = countText(count);
    out.totals.fullReduAmt = state.fullReduAmt;
    if (state.fullReduAmt > 0)
        out.totals.reductionBadge =
            QStringLiteral("已减") + amount(state.fullReduAmt) + QStringLiteral("元");

    // The total is read back from its displayed text, so the amount due agrees with the total
    // shown. The full reduction comes off before the bill discount: 100 less 10 at a rate of 90
    // gives 81.
    const double t = out.totals.totalAmt.toDouble() - state.fullReduAmt;
    const QString input = text.trimmed();
    const double d = input.toDouble();
    const bool amountMode = state.billDiscountType == 1;
    // The notice does not stop the calculation; the amount due is still t - d and the outcome is
    // still applied.
    if (amountMode && t < d)
        out.notices.append(Notice{2, DiscountOverText});
    double due = t;
    // An empty input has to be skipped here, because it reads as 0 and a rate of 0 would make the
    // amount due 0.
    if (!input.isEmpty())
        due = amountMode ? t - d : d * t / 100;
    out.totals.fareceAmt = Common::formatNumberByDigit(due, AppProperty::PriceDecimalDigits);
    if (state.saleRowCount > 0 && state.memberBound()) {
        out.totals.pointsChanged = true;
        out.totals.integral = calBillPoints(bill, state);
    } else if (state.saleRowCount == 0) {
        // An empty bill earns nothing: the last bill's points do not stay behind.
        out.totals.pointsChanged = true;
        out.totals.integral.clear();
    }
    out.applied = true;
    return out;
}

Outcome calTotalAmt(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    // Must come first: discountChange only reads state.fullReduAmt and does not work it out again.
    calFullReduAmt(bill, state);
    return discountChange(bill, state, state.billDiscountText);
}

} // namespace SalePricing
