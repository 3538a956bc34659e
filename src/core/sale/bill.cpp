#include "sale/bill.h"

#include <cmath>

namespace {

const QString kEmpty;

bool readFlag(const QString &text)
{
    const QString t = text.trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Stock in main units is kept in millionths as a whole number: adding and taking away
// never drifts.
qint64 millionths(double x)
{
    const double scaled = x * 1e6;
    if (!std::isfinite(scaled))
        return 0;
    // Far beyond any count the till accepts: held at a bound, never wrapped.
    if (std::fabs(scaled) > 9e18)
        return scaled > 0 ? Q_INT64_C(9000000000000000000) : -Q_INT64_C(9000000000000000000);
    return std::llround(scaled);
}

} // namespace

bool BillLine::isWritten(int field) const
{
    return field >= 0 && field < BillField::Count && (m_written >> field) & 1U;
}

const QString &BillLine::text(int field) const
{
    if (field < 0 || field >= BillField::Count)
        return kEmpty;
    return m_texts[static_cast<size_t>(field)];
}

double BillLine::number(int field) const
{
    if (field < 0 || field >= BillField::Count)
        return 0;
    return m_numbers[static_cast<size_t>(field)];
}

bool BillLine::set(int field, const QString &text)
{
    if (field < 0 || field >= BillField::Count)
        return false;
    const size_t i = static_cast<size_t>(field);
    const bool wasWritten = isWritten(field);
    m_written |= quint64(1) << field;
    if (wasWritten && m_texts[i] == text)
        return false;
    m_texts[i] = text;
    const double n = Decimal::read(text);
    m_numbers[i] = n;
    using namespace BillField;
    switch (field) {
    case Ordinal:
        ordinal = static_cast<int>(n);
        break;
    case BarCode:
        barCode = text;
        break;
    case ProductName:
        productName = text;
        break;
    case Unit:
        unit = text;
        break;
    case BillField::Quantity:
        quantity = ::Quantity::fromText(text);
        break;
    case Price:
        price = Money::fromText(text);
        break;
    case DiscountRate:
        discountRate = Rate::fromText(text);
        break;
    case AfterDiscountPrice:
        afterDiscountPrice = Money::fromText(text);
        break;
    case Amount:
        amount = Money::fromText(text);
        break;
    case Remark:
        remark = text;
        break;
    case ProductId:
        productId = text;
        break;
    case UnitId:
        unitId = text;
        break;
    case CanPoint:
        canPoint = readFlag(text);
        break;
    case CurStoreCount:
        curStoreCount = n;
        break;
    case IsAllowDiscount:
        isAllowDiscount = readFlag(text);
        break;
    case InitDiscount:
        initDiscount = Rate::fromText(text);
        break;
    case ActivityGroup:
        activityGroup = text;
        break;
    case ActivityId:
        activityId = text;
        break;
    case ActivityPriceType:
        activityPriceType = text;
        break;
    case HidePrice:
        hidePrice = Money::fromText(text);
        break;
    case HideDiscountRate:
        hideDiscountRate = Rate::fromText(text);
        break;
    case HideRemark:
        hideRemark = text;
        break;
    case FullAmt:
        fullAmt = Money::fromText(text);
        break;
    case DisAmt:
        disAmt = Money::fromText(text);
        break;
    case FavType:
        favType = static_cast<int>(n);
        break;
    case ActivityDiscountRate:
        activityDiscountRate = Rate::fromText(text);
        break;
    case ClientPrice:
        clientPrice = Money::fromText(text);
        break;
    case CouponId:
        couponId = text;
        break;
    case RelateActivityId:
        relateActivityId = text;
        break;
    case FcrIsDouble:
        fcrIsDouble = static_cast<int>(n);
        break;
    case IsHaveClientPrice:
        isHaveClientPrice = readFlag(text);
        break;
    case ActivityIsEffect:
        activityIsEffect = readFlag(text);
        break;
    case IsMeetActivity:
        isMeetActivity = readFlag(text);
        break;
    case FullProporAmt:
        fullProporAmt = Money::fromText(text);
        hasShare = !text.isEmpty();
        break;
    case MainUnitName:
        mainUnitName = text;
        break;
    case UnitName:
        unitName = text;
        break;
    case UnitRatio:
        unitRatio = n;
        break;
    default:
        break;
    }
    return true;
}

void BillLine::keepExactPrice(double price)
{
    hasExactPrice = true;
    exactPrice = price;
    m_exactShown = text(BillField::Price);
}

double BillLine::listPrice() const
{
    // Kept only while the price shown is the one it was kept with: a price written since
    // then is the line's price.
    const QString &shown = text(BillField::Price);
    if (hasExactPrice && !shown.isEmpty() && m_exactShown == shown)
        return exactPrice;
    return number(BillField::Price);
}

double BillLine::mainUnits(double count, double unitRatio, const QString &mainUnitName)
{
    if (mainUnitName.trimmed().isEmpty())
        return count;
    return count * (unitRatio > 0 ? unitRatio : 1);
}

double BillLine::mainUnits() const
{
    return mainUnits(number(BillField::Quantity), unitRatio, mainUnitName);
}

// ---- Bill

const BillLine &Bill::line(int row) const
{
    static const BillLine blank;
    if (row < 0 || row >= rows())
        return blank;
    return m_lines[static_cast<size_t>(row)].line;
}

bool Bill::set(int row, int field, const QString &text)
{
    if (row < 0 || field < 0 || field >= BillField::Count)
        return false;
    if (row >= rows())
        insertBlank(rows(), row + 1 - rows());
    Row &r = m_lines[static_cast<size_t>(row)];
    if (!r.line.set(field, text))
        return false;
    if (field == BillField::Quantity || field == BillField::Price ||
        field == BillField::DiscountRate || field == BillField::AfterDiscountPrice ||
        field == BillField::Amount)
        r.changed = true;
    if (field == BillField::Amount || field == BillField::Quantity ||
        field == BillField::FullProporAmt || field == BillField::CanPoint ||
        field == BillField::ProductId || field == BillField::UnitRatio ||
        field == BillField::MainUnitName || field == BillField::FavType)
        recount(r);
    if (m_observer)
        m_observer->fieldChanged(row, field);
    return true;
}

bool Bill::setMoney(int row, int field, Money value)
{
    return set(row, field, value.text());
}

bool Bill::setRate(int row, int field, Rate value)
{
    return set(row, field, value.text());
}

bool Bill::setQuantity(int row, ::Quantity value, int places)
{
    return set(row, BillField::Quantity, value.text(places));
}

bool Bill::setFlag(int row, int field, bool value)
{
    return set(row, field, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Bill::keepExactPrice(int row, double price)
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
    recount(r);
    if (m_observer) {
        for (int field = 0; field < BillField::Count; ++field)
            m_observer->fieldChanged(row, field);
    }
}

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

void Bill::insertBlank(int row, int count)
{
    if (count <= 0)
        return;
    insertRows(qBound(0, row, rows()), std::vector<Row>(static_cast<size_t>(count)));
}

void Bill::insertLine(int row, const BillLine &line)
{
    std::vector<Row> one(1);
    one.front().line = line;
    one.front().sums = contributionOf(line);
    insertRows(qBound(0, row, rows()), std::move(one));
}

void Bill::remove(int row, int count)
{
    if (row < 0 || count <= 0 || row >= rows())
        return;
    const int end = qMin(row + count, rows());
    if (m_observer)
        m_observer->rowsAboutToBeRemoved(row, end - row);
    for (int i = row; i < end; ++i)
        add(m_lines[static_cast<size_t>(i)].sums, -1);
    m_lines.erase(m_lines.begin() + row, m_lines.begin() + end);
    if (m_observer)
        m_observer->rowsRemoved();
}

void Bill::placeLine(int row, const BillLine &line)
{
    if (row < 0)
        return;
    if (row < rows()) {
        if (!this->line(row).isBlank()) {
            for (int c = 0; c < BillField::Count; ++c)
                set(row, c, line.text(c));
            if (line.hasExactPrice)
                keepExactPrice(row, line.exactPrice);
            return;
        }
        remove(row, 1);
    } else if (row > rows()) {
        insertBlank(rows(), row - rows());
    }
    insertLine(row, line);
}

Bill::Contribution Bill::contributionOf(const BillLine &line)
{
    Contribution c;
    if (line.isBlank())
        return c;
    c.amount = line.amount;
    c.quantity = line.quantity;
    if (line.canPoint) {
        c.pointAmount = line.amount;
        c.pointShare = line.fullProporAmt;
    }
    c.productId = line.productId;
    if (!c.productId.isEmpty())
        c.mainUnits = millionths(line.mainUnits());
    c.offer = line.favType == 5;
    c.share = line.hasShare;
    return c;
}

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
    if (p.lines == 0)
        m_products.remove(c.productId);
}

void Bill::recount(Row &row)
{
    add(row.sums, -1);
    row.sums = contributionOf(row.line);
    add(row.sums, 1);
}

template <typename F> qint64 Bill::tail(int lines, F field) const
{
    qint64 sum = 0;
    for (size_t r = static_cast<size_t>(std::max(lines, 0)); r < m_lines.size(); ++r)
        sum += field(m_lines[r].sums);
    return sum;
}

Money Bill::amountSum(int lines) const
{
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
