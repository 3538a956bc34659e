// The cells of the sale table, the line recalculation, and the bill's totals, amount due
// and points.

#include "Sale/salecells.h"

#include "Sale/billledger.h"

#include "AppProperty.h"
#include "Common.h"

#include <QLocale>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QVariant>

#include <cmath>

namespace SalePricing {

namespace Mark {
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

namespace {
const char *const kBusyProperty = "salePricingBusy";
} // namespace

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
    if (listPrice == 0 ||
        Common::formatNumber(afterPrice / listPrice * 100) == Common::formatNumberByDigit(rate, 2))
        return afterPrice;
    return listPrice * rate / 100;
}

QString lineAmount(double count, double listPrice, double rate, double afterPrice)
{
    return Common::formatNumber(count * lineUnitPrice(listPrice, rate, afterPrice));
}

bool isBusy(const QAbstractItemModel *model)
{
    return model && model->property(kBusyProperty).toInt() > 0;
}

QString cellText(const QAbstractItemModel *model, int row, int column)
{
    return detail::text(model, row, column);
}

double cellNumber(const QAbstractItemModel *model, int row, int column)
{
    return detail::num(model, row, column);
}

double lineListPrice(const QAbstractItemModel *model, int row)
{
    return detail::listPrice(model, row);
}

namespace detail {

BusyScope::BusyScope(QStandardItemModel *model) : m_model(model)
{
    if (m_model)
        m_model->setProperty(kBusyProperty, m_model->property(kBusyProperty).toInt() + 1);
}

BusyScope::~BusyScope()
{
    if (m_model)
        m_model->setProperty(kBusyProperty, m_model->property(kBusyProperty).toInt() - 1);
}

QString text(const QAbstractItemModel *model, int row, int column)
{
    if (const BillLedger *ledger = BillLedger::of(model))
        return ledger->text(row, column);
    if (!model || row < 0 || row >= model->rowCount() || column < 0 ||
        column >= model->columnCount())
        return QString();
    return model->index(row, column).data(Qt::DisplayRole).toString();
}

double number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

double num(const QAbstractItemModel *model, int row, int column)
{
    if (const BillLedger *ledger = BillLedger::of(model))
        return ledger->number(row, column);
    return number(text(model, row, column));
}

double listPrice(const QAbstractItemModel *model, int row)
{
    if (const BillLedger *ledger = BillLedger::of(model)) {
        double exact = 0;
        return ledger->exactPrice(row, &exact) ? exact : ledger->number(row, Col::Price);
    }
    const QString shown = text(model, row, Col::Price);
    const QModelIndex cell = model ? model->index(row, Col::Price) : QModelIndex();
    // Kept only while the price shown is the one it was kept with: a price written
    // since then is the line's price.
    const QVariant exact = cell.data(ExactPriceRole);
    if (exact.isValid() && !shown.isEmpty() && cell.data(ExactPriceRole + 1).toString() == shown)
        return exact.toDouble();
    return num(model, row, Col::Price);
}

bool flag(const QAbstractItemModel *model, int row, int column)
{
    const QString t = text(model, row, column).trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

namespace {

QStandardItem *newCell(int column, const QString &value)
{
    auto *item = new QStandardItem(value);
    switch (column) {
    case Col::Ordinal:
    case Col::BarCode:
    case Col::Unit:
    case Col::Quantity:
    case Col::Price:
    case Col::DiscountRate:
    case Col::AfterDiscountPrice:
    case Col::Amount:
        item->setTextAlignment(Qt::AlignCenter);
        break;
    default:
        break;
    }
    return item;
}

void keepExact(QStandardItem *item, double price)
{
    const QString shown = item->text();
    item->setData(price, ExactPriceRole);
    item->setData(shown, ExactPriceRole + 1);
}

} // namespace

void set(QStandardItemModel *model, int row, int column, const QString &value)
{
    if (!model || row < 0 || column < 0 || column >= model->columnCount())
        return;
    if (QStandardItem *item = model->item(row, column)) {
        if (item->text() != value)
            item->setText(value);
        return;
    }
    model->setItem(row, column, newCell(column, value));
}

void setExactPrice(QStandardItemModel *model, int row, double shownPrice, double price)
{
    set(model, row, Col::Price, amount(shownPrice));
    if (QStandardItem *item = model->item(row, Col::Price))
        keepExact(item, price);
}

NewLine::NewLine()
{
    for (int c = 0; c < Col::ColumnCount; ++c)
        m_cells.append(nullptr);
}

NewLine::~NewLine()
{
    qDeleteAll(m_cells);
}

void NewLine::put(int column, const QString &value)
{
    if (column < 0 || column >= m_cells.size())
        return;
    delete m_cells.at(column);
    m_cells[column] = newCell(column, value);
}

QString NewLine::text(int column) const
{
    const QStandardItem *item = m_cells.value(column);
    return item ? item->text() : QString();
}

void NewLine::setExact(double price)
{
    if (QStandardItem *item = m_cells.value(Col::Price))
        keepExact(item, price);
}

void NewLine::place(QStandardItemModel *model, int row)
{
    if (!model || row < 0)
        return;
    const int columns = model->columnCount();
    // The model is as wide as the layout; a narrower one takes the cells it has room for.
    while (m_cells.size() > columns)
        delete m_cells.takeLast();
    while (m_cells.size() < columns)
        m_cells.append(nullptr);
    for (int c = 0; c < m_cells.size(); ++c) {
        if (!m_cells.at(c))
            m_cells[c] = newCell(c, QString());
    }
    if (row < model->rowCount()) {
        bool blank = true;
        for (int c = 0; c < columns && blank; ++c)
            blank = model->item(row, c) == nullptr;
        if (!blank) {
            for (int c = 0; c < columns; ++c) {
                const QStandardItem *cell = m_cells.at(c);
                set(model, row, c, cell->text());
                if (c == Col::Price && cell->data(ExactPriceRole).isValid())
                    keepExact(model->item(row, c), cell->data(ExactPriceRole).toDouble());
            }
            return;
        }
        model->removeRow(row);
    } else if (row > model->rowCount()) {
        model->insertRows(model->rowCount(), row - model->rowCount());
    }
    model->insertRow(row, m_cells);
    for (QStandardItem *&cell : m_cells)
        cell = nullptr; // the model's now
}

void edit(QStandardItemModel *model, const SaleState &state, int row, int column,
          const QString &value)
{
    const bool changed = text(model, row, column) != value;
    set(model, row, column, value);
    if (changed)
        recalcLine(model, state, row, column);
}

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
    return static_cast<int>(std::trunc(Json::number(o, key)));
}

bool recalcLine(QStandardItemModel *model, const SaleState &state, int row, int column,
                Notice *failure)
{
    if (text(model, row, Col::Amount).isEmpty() || row > state.saleRowCount)
        return false;
    if (column != Col::Quantity && column != Col::DiscountRate && column != Col::AfterDiscountPrice)
        return false;
    if (!checkLineData(model, row, failure))
        return false;

    const double count = num(model, row, Col::Quantity);
    const double price = listPrice(model, row);
    double after = num(model, row, Col::AfterDiscountPrice);
    if (column == Col::AfterDiscountPrice) {
        if (price != 0)
            set(model, row, Col::DiscountRate, amount(after / price * 100));
    } else if (column == Col::DiscountRate) {
        after = Common::roundTo(num(model, row, Col::DiscountRate) * price / 100, 2);
        if (row < state.saleRowCount)
            set(model, row, Col::AfterDiscountPrice, amount(after));
    }
    set(model, row, Col::Amount,
        lineAmount(count, price, num(model, row, Col::DiscountRate), after));

    // The mark tells a price changed by hand; a new count changes no price.
    if (column == Col::Quantity || row == state.saleRowCount)
        return true;
    const double rate = num(model, row, Col::DiscountRate);
    if (rate == 0)
        return true; // a gift line keeps its remark
    QString remark = text(model, row, Col::Remark);
    const double shownAfter = num(model, row, Col::AfterDiscountPrice);
    if (sameAmount(num(model, row, Col::Price), shownAfter)) {
        if (remark.contains(Mark::Changed))
            set(model, row, Col::Remark, remark.remove(Mark::Changed));
        return true;
    }
    if (remark.contains(Mark::Changed) || remark.contains(Mark::Gift))
        return true;
    if (state.clientDiscountRate > 0) {
        if (sameAmount(rate, state.clientDiscountRate))
            return true; // the member's discount
        if (sameAmount(num(model, row, Col::ClientPrice), shownAfter))
            return true; // the member's price
    }
    set(model, row, Col::Remark, remark + Mark::Changed);
    return true;
}

QString foldedMark(double memberRate, double activityRate)
{
    return QStringLiteral("【会员折扣") + twoPlaces(memberRate) + QStringLiteral("%】") +
           QStringLiteral("【限时折扣") + twoPlaces(activityRate) + QStringLiteral("%】");
}

void giveMemberPrice(QStandardItemModel *model, const SaleState &state, int row)
{
    const double clientPrice = num(model, row, Col::ClientPrice);
    const double price = listPrice(model, row);
    edit(model, state, row, Col::AfterDiscountPrice, amount(clientPrice));
    if (price != 0)
        edit(model, state, row, Col::DiscountRate, amount(clientPrice / price * 100));
}

void insertLineRow(QStandardItemModel *model, const SaleState &state, int row)
{
    model->insertRow(row);
    const int last = model->rowCount() - 1;
    // Lines now reach row saleRowCount (one is being made); a blank row below that may go.
    if (last > state.saleRowCount && text(model, last, Col::ProductId).isEmpty() &&
        text(model, last, Col::Amount).isEmpty())
        model->removeRow(last);
}

void removeLineRow(QStandardItemModel *model, SaleState &state, int row)
{
    if (row < 0 || row >= model->rowCount())
        return;
    model->removeRow(row);
    if (row < state.saleRowCount)
        --state.saleRowCount;
    model->insertRow(model->rowCount());
}

void finish(QStandardItemModel *model, SaleState &state, Outcome *out)
{
    const Outcome totals = calTotalAmt(model, state);
    out->totals = totals.totals;
    for (const Notice &n : totals.notices) {
        if (!out->notices.contains(n))
            out->notices.append(n);
    }
}

} // namespace detail

using namespace detail;

void renumberRows(QStandardItemModel *model, const SaleState &state)
{
    BusyScope busy(model);
    for (int row = 0; row < state.saleRowCount && row < model->rowCount(); ++row)
        set(model, row, Col::Ordinal, QString::number(row + 1));
}

void clearLines(QStandardItemModel *model, SaleState &state)
{
    BusyScope busy(model);
    const int rows = model->rowCount();
    model->removeRows(0, rows);
    model->insertRows(0, rows);
    state.clearBill();
}

bool checkLineData(const QAbstractItemModel *model, int row, Notice *failure)
{
    QString reason;
    if (text(model, row, Col::Quantity).trimmed().isEmpty()) {
        reason = QStringLiteral("数量不能为空");
    } else if (text(model, row, Col::DiscountRate).trimmed().isEmpty()) {
        reason = QStringLiteral("折扣不能为空");
    } else if (text(model, row, Col::AfterDiscountPrice).trimmed().isEmpty()) {
        reason = QStringLiteral("折后单价不能为空");
    } else {
        const double count = num(model, row, Col::Quantity);
        if (!(count > 0) || !(count < 1000000000.0))
            reason = QStringLiteral("数量必须大于0小于10亿");
    }
    if (reason.isEmpty())
        return true;
    if (failure)
        *failure = Notice{2, reason};
    return false;
}

QString calBillPoints(const QAbstractItemModel *model, const SaleState &state)
{
    double earning = 0;
    double shares = 0;
    double total = 0;
    if (const BillLedger *ledger = BillLedger::of(model)) {
        total = ledger->amountSum(state.saleRowCount);
        earning = ledger->pointAmountSum(state.saleRowCount);
        shares = ledger->pointShareSum(state.saleRowCount);
    } else {
        for (int row = 0; row < state.saleRowCount; ++row) {
            total += num(model, row, Col::Amount);
            if (!flag(model, row, Col::CanPoint))
                continue;
            earning += num(model, row, Col::Amount);
            shares += num(model, row, Col::fullProporAmt);
        }
    }
    if (shares > 0)
        earning -= shares;

    const QString input = state.billDiscountText.trimmed();
    const bool amountMode = state.billDiscountType == 1;
    const double d = input.isEmpty() ? (amountMode ? 0 : 100) : input.toDouble();
    double base = 0;
    if (!amountMode) {
        base = d * earning / 100;
    } else {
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

Outcome discountChange(QStandardItemModel *model, SaleState &state, const QString &text)
{
    Outcome out;
    state.billDiscountText = text;
    double total = 0;
    double count = 0;
    if (const BillLedger *ledger = BillLedger::of(model)) {
        total = ledger->amountSum(state.saleRowCount);
        count = ledger->quantitySum(state.saleRowCount);
    } else {
        for (int row = 0; row < state.saleRowCount; ++row) {
            total += num(model, row, Col::Amount);
            count += num(model, row, Col::Quantity);
        }
    }
    out.totals.totalAmt = amount(total);
    out.totals.totalCount = countText(count);
    out.totals.fullReduAmt = state.fullReduAmt;
    if (state.fullReduAmt > 0)
        out.totals.reductionBadge =
            QStringLiteral("已减") + amount(state.fullReduAmt) + QStringLiteral("元");

    const double t = out.totals.totalAmt.toDouble() - state.fullReduAmt;
    const QString input = text.trimmed();
    const double d = input.toDouble();
    const bool amountMode = state.billDiscountType == 1;
    if (amountMode && t < d)
        out.notices.append(Notice{2, DiscountOverText});
    double due = t;
    if (!input.isEmpty())
        due = amountMode ? t - d : d * t / 100;
    out.totals.fareceAmt = Common::formatNumberByDigit(due, AppProperty::PriceDecimalDigits);
    if (state.saleRowCount > 0 && state.memberBound()) {
        out.totals.pointsChanged = true;
        out.totals.integral = calBillPoints(model, state);
    } else if (state.saleRowCount == 0) {
        // An empty bill earns nothing: the last bill's points do not stay behind.
        out.totals.pointsChanged = true;
        out.totals.integral.clear();
    }
    out.applied = true;
    return out;
}

Outcome calTotalAmt(QStandardItemModel *model, SaleState &state)
{
    BusyScope busy(model);
    calFullReduAmt(model, state);
    return discountChange(model, state, state.billDiscountText);
}

} // namespace SalePricing
