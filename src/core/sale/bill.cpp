/*
 * Holds a bill's lines as typed values and keeps running totals beside them. A write to the bill
 * goes through one checked path: the line stores the value and reports whether anything changed,
 * then the bill swaps that line's old contribution to the totals for a new one and tells its
 * observer. Rows coming or going adjust the same totals, between an announcement before the change
 * and one after it. A sum over the first lines is the whole total less the lines beyond.
 * Separately, a mark on each row tells the pricing which lines need work until it is marked done.
 */
#include "sale/bill.h"
#include "sale/lineunits.h"

#include <QLocale>

#include <cmath>

namespace {

// The most decimals a list price is typed with: the shop's price digits go up to six.
constexpr int kPricePlaces = 6;

// Spaces around the text and the case of "true" do not matter; any other text, such as "yes" or
// "2", reads as false. Blank text does not get this far from BillLine::set, which clears the field
// instead.
bool readFlag(const QString &text)
{
    const QString t = text.trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Stock in main units is kept in millionths as a whole number: adding and taking away
// never drifts.
qint64 millionths(double x)
{
    // 1.5 becomes 1500000, and 0.1 plus 0.2 adds up as 100000 + 200000, exactly 0.3. The finite
    // check must come before the rounding, because llround has no defined result for an infinity
    // or a NaN; those count as 0.
    const double scaled = x * 1e6;
    if (!std::isfinite(scaled))
        return 0;
    // Far beyond any count the till accepts: held at a bound, never wrapped.
    if (std::fabs(scaled) > 9e18)
        return scaled > 0 ? Q_INT64_C(9000000000000000000) : -Q_INT64_C(9000000000000000000);
    return std::llround(scaled);
}

// The decimals a typed number is shown with: as many as it was typed with, `most` at most.
int placesOf(const QString &text, int most)
{
    const QString t = text.trimmed();
    // "12.50" gives 2, while "12" and "12." give 0. With `most` at 6, ".1234567" gives 6.
    const int point = t.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : qMin(most, t.size() - point - 1);
}

// A text of two decimals ("3.00") shown with fewer: "3", "3.0".
QString withPlaces(QString text, int places)
{
    // Expects exactly two decimals in the text: for 0 places it cuts the point as well ("3.00"
    // loses three characters), for 1 place only the last digit. Two or more places leave the text
    // whole.
    if (places < 2)
        text.chop(places == 0 ? 3 : 1);
    return text;
}

// The shortest text that reads back as `x` (a stock, a unit ratio).
QString shortestText(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    // The 'f' format keeps very large and very small values out of exponent notation. A negative
    // zero would come out as "-0", so it is turned into plain "0".
    QString s = QString::number(x, 'f', QLocale::FloatingPointShortest);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace

bool BillLine::isWritten(int field) const
{
    // The range test comes first because shifting by a negative or too large number is undefined.
    // One bit per field fits: there are 37 fields for 64 bits. A value assigned straight to a
    // public member does not set its bit, so text() shows nothing for it.
    return field >= 0 && field < BillField::Count && (m_written >> field) & 1U;
}

// Gives the member behind a field number, or null when the field is not money; callers use the
// null to try the next type. Price and Quantity appear in none of these lookups, since they have
// types of their own and are handled by name. Every other field belongs to exactly one lookup, and
// a new field needs a case in one of them, or set() refuses it and text() stays empty.
Money *BillLine::moneyField(int field)
{
    using namespace BillField;
    switch (field) {
    case AfterDiscountPrice:
        return &afterDiscountPrice;
    case Amount:
        return &amount;
    case HidePrice:
        return &hidePrice;
    case FullAmt:
        return &fullAmt;
    case DisAmt:
        return &disAmt;
    case ClientPrice:
        return &clientPrice;
    case FullProporAmt:
        return &fullProporAmt;
    default:
        return nullptr;
    }
}

Rate *BillLine::rateField(int field)
{
    using namespace BillField;
    switch (field) {
    case DiscountRate:
        return &discountRate;
    case InitDiscount:
        return &initDiscount;
    case HideDiscountRate:
        return &hideDiscountRate;
    case ActivityDiscountRate:
        return &activityDiscountRate;
    default:
        return nullptr;
    }
}

bool *BillLine::flagField(int field)
{
    using namespace BillField;
    switch (field) {
    case CanPoint:
        return &canPoint;
    case IsAllowDiscount:
        return &isAllowDiscount;
    case IsHaveClientPrice:
        return &isHaveClientPrice;
    case ActivityIsEffect:
        return &activityIsEffect;
    case IsMeetActivity:
        return &isMeetActivity;
    default:
        return nullptr;
    }
}

int *BillLine::intField(int field)
{
    using namespace BillField;
    switch (field) {
    case Ordinal:
        return &ordinal;
    case FavType:
        return &favType;
    case FcrIsDouble:
        return &fcrIsDouble;
    default:
        return nullptr;
    }
}

double *BillLine::numberField(int field)
{
    using namespace BillField;
    switch (field) {
    case CurStoreCount:
        return &curStoreCount;
    case UnitRatio:
        return &unitRatio;
    default:
        return nullptr;
    }
}

QString *BillLine::stringField(int field)
{
    using namespace BillField;
    switch (field) {
    case BarCode:
        return &barCode;
    case ProductName:
        return &productName;
    case Unit:
        return &unit;
    case Remark:
        return &remark;
    case ProductId:
        return &productId;
    case UnitId:
        return &unitId;
    case ActivityGroup:
        return &activityGroup;
    case ActivityId:
        return &activityId;
    case ActivityPriceType:
        return &activityPriceType;
    case HideRemark:
        return &hideRemark;
    case CouponId:
        return &couponId;
    case RelateActivityId:
        return &relateActivityId;
    case MainUnitName:
        return &mainUnitName;
    case UnitName:
        return &unitName;
    default:
        return nullptr;
    }
}

QString BillLine::text(int field) const
{
    // The written mark decides before the value does: a rate of zero that was written shows
    // "0.00", a rate that was not shows nothing.
    if (!isWritten(field))
        return QString();
    if (field == BillField::Quantity)
        return quantity.text(places(field));
    if (field == BillField::Price)
        return price.text(places(field));
    if (const Money *m = moneyField(field))
        return withPlaces(m->text(), places(field));
    if (const Rate *r = rateField(field))
        return withPlaces(r->text(), places(field));
    if (const bool *f = flagField(field))
        return *f ? QStringLiteral("1") : QStringLiteral("0");
    if (const int *i = intField(field))
        return QString::number(*i);
    if (const double *n = numberField(field))
        return shortestText(*n);
    if (const QString *s = stringField(field))
        return *s;
    return QString();
}

bool BillLine::markWritten(int field)
{
    const bool was = isWritten(field);
    // The 1 is widened to 64 bits before the shift, since field numbers go past 31. There is no
    // range check here: write() calls this only once it has a slot, so the field is a real one.
    m_written |= quint64(1) << field;
    return !was;
}

int BillLine::places(int field) const
{
    return field >= 0 && field < BillField::Count ? m_places[static_cast<size_t>(field)] : 0;
}

// The common end of the typed writes. A null slot means the field is of another type, so a rate
// sent to a money field is refused and nothing is marked. The return value matters to Bill::write,
// which updates sums and tells the observer only on true.
template <typename T> bool BillLine::write(int field, T *slot, const T &value, int places)
{
    if (!slot)
        return false;
    // Marked before the comparison, so that a first write of 0 into a field without a value counts
    // as a change although the slot already holds 0. A change of decimals alone, from "3" to
    // "3.0", counts too, because the text shown differs.
    const bool fresh = markWritten(field);
    quint8 &shown = m_places[static_cast<size_t>(field)];
    if (!fresh && *slot == value && shown == places)
        return false;
    *slot = value;
    shown = static_cast<quint8>(places);
    return true;
}

bool BillLine::set(int field, const QString &text)
{
    if (field < 0 || field >= BillField::Count)
        return false;
    // Word fields are taken before the blank test: an empty remark is a written value, while a
    // blank number clears its field.
    if (stringField(field))
        return setString(field, text);
    // A number field typed blank holds nothing (the line check tells it is missing).
    if (text.trimmed().isEmpty())
        return clear(field);
    if (field == BillField::Quantity)
        return setQuantity(::Quantity::fromText(text), placesOf(text, 3));
    if (field == BillField::Price) {
        // Held as it is shown: no digit beyond the ones shown counts.
        const int shown = placesOf(text, kPricePlaces);
        // "12.3456789" shows six decimals and is rounded to those six, so the value multiplied
        // later is the one on the screen.
        return setPrice(UnitPrice::fromText(text).roundedTo(shown), shown);
    }
    if (Money *m = moneyField(field))
        return write(field, m, Money::fromText(text), placesOf(text, 2));
    if (Rate *r = rateField(field))
        return write(field, r, Rate::fromText(text), placesOf(text, 2));
    if (flagField(field))
        return setFlag(field, readFlag(text));
    if (intField(field))
        return setInt(field, static_cast<int>(Decimal::read(text)));
    if (numberField(field))
        return setNumber(field, Decimal::read(text));
    return false;
}

bool BillLine::setMoney(int field, Money value)
{
    // A price in fen is a list price of two digits.
    if (field == BillField::Price)
        return setPrice(UnitPrice::of(value), 2);
    return write(field, moneyField(field), value, 2);
}

bool BillLine::setPrice(UnitPrice value, int places)
{
    // The bound keeps the decimals in the range that text() can show, and within the one byte they
    // are stored in.
    return write(BillField::Price, &price, value, qBound(0, places, kPricePlaces));
}

bool BillLine::setRate(int field, Rate value)
{
    return write(field, rateField(field), value, 2);
}

bool BillLine::setQuantity(::Quantity value, int places)
{
    return write(BillField::Quantity, &quantity, value, qBound(0, places, 3));
}

bool BillLine::setFlag(int field, bool value)
{
    return write(field, flagField(field), value);
}

bool BillLine::setInt(int field, int value)
{
    return write(field, intField(field), value);
}

bool BillLine::setNumber(int field, double value)
{
    return write(field, numberField(field), value);
}

bool BillLine::setString(int field, const QString &value)
{
    return write(field, stringField(field), value);
}

bool BillLine::clear(int field)
{
    if (!isWritten(field))
        return false;
    // Besides dropping the mark, the value itself goes back to its default. Bill::contributionOf
    // reads the members without asking whether they are written, so a leftover amount would stay
    // in the totals.
    m_written &= ~(quint64(1) << field);
    m_places[static_cast<size_t>(field)] = 0;
    // What holds no value counts nothing.
    if (field == BillField::Quantity) {
        quantity = ::Quantity();
    } else if (field == BillField::Price) {
        price = UnitPrice();
    } else if (Money *m = moneyField(field)) {
        *m = Money();
    } else if (Rate *r = rateField(field)) {
        *r = Rate();
    } else if (bool *f = flagField(field)) {
        *f = false;
    } else if (int *i = intField(field)) {
        *i = 0;
    } else if (double *n = numberField(field)) {
        *n = 0;
    } else if (QString *s = stringField(field)) {
        s->clear();
    }
    return true;
}

void BillLine::keepExactPrice(UnitPrice price)
{
    hasExactPrice = true;
    exactPrice = price;
    // Remembers the price shown at this moment, so the shown price has to be written before this
    // is called. For 10.00 over a count of 3, the line may show 3.33 and keep the finer quotient
    // behind it.
    m_exactShown = this->price;
}

UnitPrice BillLine::listPrice() const
{
    // Kept only while the price shown is the one it was kept with: a price written since
    // then is the line's price.
    if (hasExactPrice && isWritten(BillField::Price) && m_exactShown == price)
        return exactPrice;
    return price;
}

double BillLine::mainUnits(double count, double unitRatio, const QString &mainUnitName)
{
    return LineUnits::mainUnits(count, unitRatio, mainUnitName);
}

double BillLine::mainUnits() const
{
    return mainUnits(quantity.toDouble(), unitRatio, mainUnitName);
}

// ---- Bill

const BillLine &Bill::line(int row) const
{
    // One shared empty line serves all rows out of range, so callers can read fields without
    // checking the row. A reference to a real line lasts only until lines are inserted or removed,
    // as the vector may move them.
    static const BillLine none;
    if (row < 0 || row >= rows())
        return none;
    return m_lines[static_cast<size_t>(row)].line;
}

// All single-field writes of the bill pass here. When the line reports no change, the sums, the
// changed mark and the observer are left alone, so writing the same value again costs little and
// sets off no further handlers.
template <typename W> bool Bill::write(int row, int field, W write)
{
    if (row < 0 || row >= rows() || field < 0 || field >= BillField::Count)
        return false;
    Row &r = m_lines[static_cast<size_t>(row)];
    if (!write(r.line))
        return false;
    // These are the fields that put a line back on the pricing's list. The pricing's own writes to
    // them set the mark as well, so markDone() belongs after the last of them.
    if (field == BillField::Quantity || field == BillField::Price ||
        field == BillField::DiscountRate || field == BillField::AfterDiscountPrice ||
        field == BillField::Amount)
        r.changed = true;
    // This list must match what contributionOf() reads, directly or through mainUnits(). A field
    // used there but left out here would leave the totals stale until the line's next recount.
    if (field == BillField::Amount || field == BillField::Quantity ||
        field == BillField::FullProporAmt || field == BillField::CanPoint ||
        field == BillField::ProductId || field == BillField::UnitRatio ||
        field == BillField::MainUnitName || field == BillField::FavType)
        recount(r);
    // Told last, so an observer that asks for a total from inside the call gets the new one.
    if (m_observer)
        m_observer->fieldChanged(row, field);
    return true;
}

bool Bill::set(int row, int field, const QString &text)
{
    return write(row, field, [&](BillLine &l) { return l.set(field, text); });
}

bool Bill::setMoney(int row, int field, Money value)
{
    return write(row, field, [&](BillLine &l) { return l.setMoney(field, value); });
}

bool Bill::setPrice(int row, UnitPrice value, int places)
{
    return write(row, BillField::Price, [&](BillLine &l) { return l.setPrice(value, places); });
}

bool Bill::setRate(int row, int field, Rate value)
{
    return write(row, field, [&](BillLine &l) { return l.setRate(field, value); });
}

bool Bill::setQuantity(int row, ::Quantity value, int places)
{
    return write(row, BillField::Quantity,
                 [&](BillLine &l) { return l.setQuantity(value, places); });
}

bool Bill::setFlag(int row, int field, bool value)
{
    return write(row, field, [&](BillLine &l) { return l.setFlag(field, value); });
}

bool Bill::setInt(int row, int field, int value)
{
    return write(row, field, [&](BillLine &l) { return l.setInt(field, value); });
}

bool Bill::setNumber(int row, int field, double value)
{
    return write(row, field, [&](BillLine &l) { return l.setNumber(field, value); });
}

bool Bill::setString(int row, int field, const QString &value)
{
    return write(row, field, [&](BillLine &l) { return l.setString(field, value); });
}

bool Bill::clear(int row, int field)
{
    return write(row, field, [&](BillLine &l) { return l.clear(field); });
}

// Neither the observer nor the changed mark is touched, since the price shown stays the same. Call
// it after setPrice() for the row.
void Bill::keepExactPrice(int row, UnitPrice price)
{
    if (row >= 0 && row < rows())
        m_lines[static_cast<size_t>(row)].line.keepExactPrice(price);
}

void Bill::replace(int row, const BillLine &line)
{
    if (row < 0 || row >= rows())
        return;
    Row &r = m_lines[static_cast<size_t>(row)];
    r.line = line;
    r.changed = true;
    // The row still holds the old line's contribution in `sums`, so recount() takes out the old
    // figures before it adds the new ones. The observer then hears of each field, because any of
    // them may differ.
    recount(r);
    if (m_observer) {
        for (int field = 0; field < BillField::Count; ++field)
            m_observer->fieldChanged(row, field);
    }
}

// Expects `row` between 0 and rows(), and each new row's `sums` already filled in: they are added
// as they stand. The rows are moved from, so the caller must not use them afterwards.
void Bill::insertRows(int row, std::vector<Row> &&rows)
{
    const int count = static_cast<int>(rows.size());
    if (m_observer)
        m_observer->rowsAboutToBeInserted(row, count);
    for (const Row &r : rows)
        add(r.sums, 1);
    m_lines.insert(m_lines.begin() + row, std::make_move_iterator(rows.begin()),
                   std::make_move_iterator(rows.end()));
    if (m_observer)
        m_observer->rowsInserted();
}

void Bill::insertLine(int row, const BillLine &line)
{
    std::vector<Row> one(1);
    // The line is copied before the vector grows, so a reference obtained from line() may be
    // passed in. The new row starts out marked as changed, through Row's default.
    one.front().line = line;
    one.front().sums = contributionOf(line);
    insertRows(qBound(0, row, rows()), std::move(one));
}

void Bill::remove(int row, int count)
{
    if (row < 0 || count <= 0 || row >= rows())
        return;
    // Cut to the lines there are, so the observer hears the true number: removing 10 from row 3 of
    // a bill of 5 announces 2.
    const int end = qMin(row + count, rows());
    if (m_observer)
        m_observer->rowsAboutToBeRemoved(row, end - row);
    erase(row, end);
    if (m_observer)
        m_observer->rowsRemoved();
}

Bill::~Bill()
{
    // The bill does not own its observer, which must outlive it or be detached with
    // setObserver(nullptr) first. At this point the lines still exist.
    if (m_observer)
        m_observer->billGone();
}

void Bill::clear()
{
    const int count = rows();
    // An empty bill announces nothing, so an observer gets aboutToClear() only with a count above
    // zero.
    if (count == 0)
        return;
    if (m_observer)
        m_observer->aboutToClear(count);
    erase(0, count);
    if (m_observer)
        m_observer->cleared();
}

void Bill::erase(int row, int end)
{
    // The stored contributions are subtracted while the rows still exist. Taking back exactly what
    // was added, instead of working it out anew, is what brings the totals to zero when the last
    // line goes.
    for (int i = row; i < end; ++i)
        add(m_lines[static_cast<size_t>(i)].sums, -1);
    m_lines.erase(m_lines.begin() + row, m_lines.begin() + end);
}

// Works out what one line adds to the totals. The result is kept in the row, so it can be taken
// back later even though the line has changed since.
Bill::Contribution Bill::contributionOf(const BillLine &line)
{
    Contribution c;
    c.amount = line.amount;
    c.quantity = line.quantity;
    if (line.canPoint) {
        c.pointAmount = line.amount;
        c.pointShare = line.fullProporAmt;
    }
    c.productId = line.productId;
    // A line without a product id still counts in amount and quantity, but in no product's stock
    // figure.
    if (!c.productId.isEmpty())
        c.mainUnits = millionths(line.mainUnits());
    c.offer = line.favType == 5;
    // Goes by the written mark, not the value: a share written as 0 still counts as a share line.
    c.share = line.isWritten(BillField::FullProporAmt);
    return c;
}

// `sign` is 1 to add and -1 to take away. Each contribution must be added once and taken away
// once, or the totals stay off from then on.
void Bill::add(const Contribution &c, int sign)
{
    if (sign > 0) {
        m_total.amount += c.amount;
        m_total.quantity += c.quantity;
        m_total.pointAmount += c.pointAmount;
        m_total.pointShare += c.pointShare;
    } else {
        m_total.amount -= c.amount;
        m_total.quantity -= c.quantity;
        m_total.pointAmount -= c.pointAmount;
        m_total.pointShare -= c.pointShare;
    }
    m_offerLines += c.offer ? sign : 0;
    m_shareLines += c.share ? sign : 0;
    if (c.productId.isEmpty())
        return;
    ProductSums &p = m_products[c.productId];
    p.mainUnits += sign * c.mainUnits;
    p.lines += sign;
    // Dropping a product with no lines left keeps the table to products on the bill. `p` points
    // into the table and must not be used after this.
    if (p.lines == 0)
        m_products.remove(c.productId);
}

void Bill::recount(Row &row)
{
    // The old figures go first, under the old product id. When a line changes from product A to B,
    // A loses its units and its line here, and B gains them below.
    add(row.sums, -1);
    row.sums = contributionOf(row.line);
    add(row.sums, 1);
}

template <typename F> qint64 Bill::tail(int lines, F field) const
{
    // A caller asking about nearly all lines pays only for the few left over: at 2000 lines, a sum
    // over the first 1999 visits one row. A count past the end visits none and gives the full
    // total; zero or less visits them all and gives zero.
    qint64 sum = 0;
    for (size_t r = static_cast<size_t>(std::max(lines, 0)); r < m_lines.size(); ++r)
        sum += field(m_lines[r].sums);
    return sum;
}

Money Bill::amountSum(int lines) const
{
    // With amounts of 10.00, 5.00 and 2.50 and `lines` at 2, the total 17.50 less a tail of 250
    // fen gives 15.00.
    return m_total.amount -
           Money::fromFen(tail(lines, [](const Contribution &c) { return c.amount.fen(); }));
}

Quantity Bill::quantitySum(int lines) const
{
    return m_total.quantity - ::Quantity::fromMilli(tail(
                                  lines, [](const Contribution &c) { return c.quantity.milli(); }));
}

Money Bill::pointAmountSum(int lines) const
{
    return m_total.pointAmount -
           Money::fromFen(tail(lines, [](const Contribution &c) { return c.pointAmount.fen(); }));
}

Money Bill::pointShareSum(int lines) const
{
    return m_total.pointShare -
           Money::fromFen(tail(lines, [](const Contribution &c) { return c.pointShare.fen(); }));
}

double Bill::mainUnitsOf(const QString &productId, int lines) const
{
    const auto found = m_products.constFind(productId);
    if (productId.isEmpty() || found == m_products.constEnd())
        return 0;
    const qint64 beyond = tail(lines, [&productId](const Contribution &c) {
        return c.productId == productId ? c.mainUnits : 0;
    });
    // The subtraction is done in whole millionths and divided once at the end, so no rounding
    // error builds up from line to line.
    return static_cast<double>(found->mainUnits - beyond) / 1e6;
}

int Bill::linesOf(const QString &productId, int lines) const
{
    const auto found = m_products.constFind(productId);
    if (productId.isEmpty() || found == m_products.constEnd())
        return 0;
    const qint64 beyond =
        tail(lines, [&productId](const Contribution &c) { return c.productId == productId; });
    return found->lines - static_cast<int>(beyond);
}

int Bill::offerLines(int lines) const
{
    return m_offerLines -
           static_cast<int>(tail(lines, [](const Contribution &c) { return c.offer; }));
}

int Bill::shareLines(int lines) const
{
    return m_shareLines -
           static_cast<int>(tail(lines, [](const Contribution &c) { return c.share; }));
}

std::vector<int> Bill::changedLines(int lines) const
{
    std::vector<int> changed;
    // A negative count becomes 0 before the cast, as it would otherwise turn into a huge unsigned
    // number. The rows come back in ascending order and stay marked until markDone() is called for
    // each.
    const size_t end = std::min(static_cast<size_t>(std::max(lines, 0)), m_lines.size());
    for (size_t r = 0; r < end; ++r) {
        if (m_lines[r].changed)
            changed.push_back(static_cast<int>(r));
    }
    return changed;
}

void Bill::markDone(int row)
{
    if (row >= 0 && row < rows())
        m_lines[static_cast<size_t>(row)].changed = false;
}
