/*
 * Keeps a copy of a sale model's top-level cells with running sums, adjusted by difference as the
 * model signals changes. Each row remembers what it last added, and that amount is taken back
 * before the row is counted anew or removed, which keeps rows and sums in agreement. A query for
 * the first few lines subtracts what the rows after them add from the whole total. When a change
 * does not fit the copy, rebuild() reads the model from the start.
 */
#include "Sale/billledger.h"

#include "Sale/salecells.h"

#include <QStandardItem>
#include <QStandardItemModel>

#include <cmath>

namespace SalePricing {

namespace {

// The ledgers of this thread's models: the pricing runs on the GUI thread, and a reader
// on another thread simply reads the model.
thread_local QHash<const QAbstractItemModel *, BillLedger *> ledgers;

// text() returns a reference, so a cell outside the table needs a string that outlives the call.
const QString kEmpty;

// Turns 12.34 into 12340000, rounding halves away from zero. Rounding each value before adding
// removes the binary error: 0.1 and 0.2 become 100000 and 200000, which add up to exactly 300000.
// The bound of 9e18 stays just inside the range of qint64; infinity and NaN count as 0.
qint64 millionths(double x)
{
    const double scaled = x * 1e6;
    if (!std::isfinite(scaled))
        return 0;
    // Far beyond any amount or count the till accepts: held at a bound, never wrapped.
    if (std::fabs(scaled) > 9e18)
        return scaled > 0 ? Q_INT64_C(9000000000000000000) : -Q_INT64_C(9000000000000000000);
    return std::llround(scaled);
}

double fromMillionths(qint64 x)
{
    return static_cast<double>(x) / 1e6;
}

double parse(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

} // namespace

// Calling this again for the same model returns the same ledger, so the sums are not kept twice.
// The new object needs no other owner, as the constructor makes it a child of the model and
// registers it.
BillLedger *BillLedger::attach(QStandardItemModel *model)
{
    if (!model)
        return nullptr;
    if (BillLedger *ledger = of(model))
        return ledger;
    return new BillLedger(model);
}

BillLedger *BillLedger::of(const QAbstractItemModel *model)
{
    return model ? ledgers.value(model, nullptr) : nullptr;
}

// The handlers look at top-level rows only; changes below a child item are ignored.
BillLedger::BillLedger(QStandardItemModel *model) : QObject(model), m_model(model)
{
    ledgers.insert(model, this);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (topLeft.isValid() && bottomRight.isValid() && !topLeft.parent().isValid())
                    onDataChanged(topLeft.row(), bottomRight.row(), topLeft.column(),
                                  bottomRight.column());
            });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid())
                    onRowsInserted(first, last);
            });
    // Removal takes two steps: the sums are taken back while the copied rows still exist, and the
    // rows are erased once the model has dropped its own.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid())
                    onRowsAboutToBeRemoved(first, last);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid())
                    onRowsRemoved(first, last);
            });
    // Anything that moves cells about as a whole (a column more, a sort, an item set in
    // place of another, a reset) is read again from the model.
    const auto again = [this] { rebuild(); };
    connect(model, &QAbstractItemModel::modelReset, this, again);
    connect(model, &QAbstractItemModel::layoutChanged, this, again);
    connect(model, &QAbstractItemModel::rowsMoved, this, again);
    connect(model, &QAbstractItemModel::columnsInserted, this, again);
    connect(model, &QAbstractItemModel::columnsRemoved, this, again);
    connect(model, &QAbstractItemModel::columnsMoved, this, again);
    // Reads the lines the model already held before the connections were made.
    rebuild();
}

// As a child, the ledger is deleted from the model's QObject destructor, when the rest of the
// model is already gone. The pointer serves only as a key here and must not be used to call the
// model.
BillLedger::~BillLedger()
{
    ledgers.remove(m_model);
}

const QString &BillLedger::text(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns)
        return kEmpty;
    return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

// Parses on first request and keeps the result; readCells() clears the flag when the cell is read
// again. The two caches are mutable so that this can stay const.
double BillLedger::number(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns)
        return 0;
    const Row &r = m_rows[static_cast<size_t>(row)];
    const size_t c = static_cast<size_t>(column);
    if (!r.parsed[c]) {
        r.numbers[c] = parse(r.cells[c]);
        r.parsed[c] = true;
    }
    return r.numbers[c];
}

// The exact price counts only while the cell shows the text it was stored with. If 3.3333 was kept
// behind "3.33" and the cell now reads "3.50", the result is false. On false, *price is left
// untouched.
bool BillLedger::exactPrice(int row, double *price) const
{
    if (row < 0 || row >= rows())
        return false;
    const Row &r = m_rows[static_cast<size_t>(row)];
    const QString &shown = r.cells.size() > size_t(Col::Price) ? r.cells[Col::Price] : kEmpty;
    if (!r.hasExact || shown.isEmpty() || r.exactShown != shown)
        return false;
    *price = r.exact;
    return true;
}

// With five rows and lines = 3 this adds up rows 3 and 4. A negative count is taken as 0, so the
// callers get an empty sum; a count past the end leaves nothing to subtract. The cost grows with
// the rows after `lines`, not with those before.
template <typename F> qint64 BillLedger::tail(int lines, F field) const
{
    qint64 sum = 0;
    for (size_t r = static_cast<size_t>(std::max(lines, 0)); r < m_rows.size(); ++r)
        sum += field(m_rows[r].sums);
    return sum;
}

// Rows of 10.00, 5.50 and 2.00 with lines = 2 give 17500000 - 2000000, returned as 15.5.
double BillLedger::amountSum(int lines) const
{
    return fromMillionths(m_total.amount -
                          tail(lines, [](const Contribution &c) { return c.amount; }));
}

double BillLedger::quantitySum(int lines) const
{
    return fromMillionths(m_total.quantity -
                          tail(lines, [](const Contribution &c) { return c.quantity; }));
}

double BillLedger::pointAmountSum(int lines) const
{
    return fromMillionths(m_total.pointAmount -
                          tail(lines, [](const Contribution &c) { return c.pointAmount; }));
}

double BillLedger::pointShareSum(int lines) const
{
    return fromMillionths(m_total.pointShare -
                          tail(lines, [](const Contribution &c) { return c.pointShare; }));
}

// An empty id or a product without a line gives 0. Only the tail rows of this same product are
// subtracted.
double BillLedger::mainUnitsOf(const QString &productId, int lines) const
{
    const auto found = m_products.constFind(productId);
    if (productId.isEmpty() || found == m_products.constEnd())
        return 0;
    const qint64 beyond = tail(lines, [&productId](const Contribution &c) {
        return c.productId == productId ? c.mainUnits : 0;
    });
    return fromMillionths(found->mainUnits - beyond);
}

int BillLedger::linesOf(const QString &productId, int lines) const
{
    const auto found = m_products.constFind(productId);
    if (productId.isEmpty() || found == m_products.constEnd())
        return 0;
    // The comparison adds 1 for each matching row, which turns the sum into a count.
    const qint64 beyond =
        tail(lines, [&productId](const Contribution &c) { return c.productId == productId; });
    return found->lines - static_cast<int>(beyond);
}

int BillLedger::offerLines(int lines) const
{
    return m_offerRows -
           static_cast<int>(tail(lines, [](const Contribution &c) { return c.offer; }));
}

int BillLedger::shareLines(int lines) const
{
    return m_shareRows -
           static_cast<int>(tail(lines, [](const Contribution &c) { return c.share; }));
}

// Lists the marked rows in ascending order and leaves their marks set; markDone() clears them one
// row at a time.
std::vector<int> BillLedger::takeChanged(int lines)
{
    std::vector<int> changed;
    const size_t end = std::min(static_cast<size_t>(std::max(lines, 0)), m_rows.size());
    for (size_t r = 0; r < end; ++r) {
        if (m_rows[r].changed)
            changed.push_back(static_cast<int>(r));
    }
    return changed;
}

void BillLedger::markDone(int row)
{
    if (row >= 0 && row < rows())
        m_rows[static_cast<size_t>(row)].changed = false;
}

// Totals and products are zeroed before the rows are added, or they would be counted twice.
// m_columns comes first because it sizes each row's vectors. Fresh rows start as changed, so
// takeChanged() reports every line after a rebuild.
void BillLedger::rebuild()
{
    m_columns = m_model->columnCount();
    m_rows.assign(static_cast<size_t>(m_model->rowCount()), Row());
    m_total = Contribution();
    m_products.clear();
    m_offerRows = 0;
    m_shareRows = 0;
    for (int r = 0; r < rows(); ++r) {
        Row &row = m_rows[static_cast<size_t>(r)];
        row.cells.assign(static_cast<size_t>(m_columns), QString());
        row.numbers.assign(static_cast<size_t>(m_columns), 0);
        row.parsed.assign(static_cast<size_t>(m_columns), false);
        readCells(r, 0, m_columns - 1);
        row.sums = contributionOf(row);
        add(row.sums, 1);
    }
}

// Copies the given columns and leaves the sums alone; the caller must recount the row afterwards.
// A cell without an item reads as empty text.
void BillLedger::readCells(int row, int firstColumn, int lastColumn)
{
    Row &r = m_rows[static_cast<size_t>(row)];
    for (int c = std::max(firstColumn, 0); c <= lastColumn && c < m_columns; ++c) {
        const QStandardItem *item = m_model->item(row, c);
        const size_t i = static_cast<size_t>(c);
        r.cells[i] = item ? item->text() : QString();
        r.parsed[i] = false;
        if (c == Col::Price) {
            // The role after ExactPriceRole holds the text shown when the exact price was stored,
            // which exactPrice() compares with the cell.
            const QVariant exact = item ? item->data(detail::ExactPriceRole) : QVariant();
            r.hasExact = exact.isValid();
            r.exact = r.hasExact ? exact.toDouble() : 0;
            r.exactShown =
                r.hasExact ? item->data(detail::ExactPriceRole + 1).toString() : QString();
        }
        // Raised without comparing old and new text, so rewriting the same price marks the line
        // again. Other columns, such as the product name, do not raise it.
        if (c == Col::Quantity || c == Col::Price || c == Col::DiscountRate ||
            c == Col::AfterDiscountPrice || c == Col::Amount)
            r.changed = true;
    }
}

// Works out what a row adds from its copied text, without touching the totals. Columns the model
// lacks read as empty.
BillLedger::Contribution BillLedger::contributionOf(const Row &row) const
{
    Contribution c;
    const auto cell = [&row](int column) -> const QString & {
        return static_cast<size_t>(column) < row.cells.size()
                   ? row.cells[static_cast<size_t>(column)]
                   : kEmpty;
    };
    const double amount = parse(cell(Col::Amount));
    const double quantity = parse(cell(Col::Quantity));
    const double share = parse(cell(Col::fullProporAmt));
    const QString canPoint = cell(Col::CanPoint).trimmed();
    const bool earns = canPoint == QLatin1String("1") ||
                       canPoint.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    c.amount = millionths(amount);
    c.quantity = millionths(quantity);
    // A line that earns no points keeps 0 in both point fields but still counts in amount and
    // quantity.
    if (earns) {
        c.pointAmount = c.amount;
        c.pointShare = millionths(share);
    }
    c.productId = cell(Col::ProductId);
    if (!c.productId.isEmpty())
        c.mainUnits =
            millionths(mainUnits(quantity, parse(cell(Col::UnitRatio)), cell(Col::MainUnitName)));
    // Compared as a number, so "5.0" counts as well as "5".
    c.offer = static_cast<int>(parse(cell(Col::FavType))) == 5;
    // Any text makes this a share line, even "0".
    c.share = !cell(Col::fullProporAmt).isEmpty();
    return c;
}

// The sign is 1 to count a row and -1 to take it back. Taking back must use the very contribution
// that was added, or the totals keep a remainder.
void BillLedger::add(const Contribution &c, int sign)
{
    m_total.amount += sign * c.amount;
    m_total.quantity += sign * c.quantity;
    m_total.pointAmount += sign * c.pointAmount;
    m_total.pointShare += sign * c.pointShare;
    m_offerRows += c.offer ? sign : 0;
    m_shareRows += c.share ? sign : 0;
    if (c.productId.isEmpty())
        return;
    // Creates a zeroed entry for a product's first line; the entry goes again with its last line,
    // so m_products holds only products on the bill.
    ProductSums &p = m_products[c.productId];
    p.mainUnits += sign * c.mainUnits;
    p.lines += sign;
    if (p.lines == 0)
        m_products.remove(c.productId);
}

// The old contribution must be taken back before it is overwritten. An amount edited from 10.00 to
// 12.50 changes the total by -10000000 and then +12500000.
void BillLedger::recount(int row)
{
    Row &r = m_rows[static_cast<size_t>(row)];
    add(r.sums, -1);
    r.sums = contributionOf(r);
    add(r.sums, 1);
}

void BillLedger::onDataChanged(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // With another column count the row vectors no longer fit the model, so single cells cannot be
    // patched.
    if (m_model->columnCount() != m_columns) {
        rebuild();
        return;
    }
    for (int r = std::max(firstRow, 0); r <= lastRow && r < rows(); ++r) {
        readCells(r, firstColumn, lastColumn);
        recount(r);
    }
}

void BillLedger::onRowsInserted(int first, int last)
{
    // first == rows() is valid: it is a row appended at the end.
    if (first < 0 || first > rows() || last < first || m_model->columnCount() != m_columns) {
        rebuild();
        return;
    }
    // The vectors need their full width before readCells() writes into them by index.
    Row blank;
    blank.cells.assign(static_cast<size_t>(m_columns), QString());
    blank.numbers.assign(static_cast<size_t>(m_columns), 0);
    blank.parsed.assign(static_cast<size_t>(m_columns), false);
    m_rows.insert(m_rows.begin() + first, static_cast<size_t>(last - first + 1), blank);
    for (int r = first; r <= last; ++r) {
        readCells(r, 0, m_columns - 1);
        m_rows[static_cast<size_t>(r)].sums = contributionOf(m_rows[static_cast<size_t>(r)]);
        add(m_rows[static_cast<size_t>(r)].sums, 1);
    }
    // A row count that still differs means the copy is out of step with the model.
    if (rows() != m_model->rowCount())
        rebuild();
}

void BillLedger::onRowsAboutToBeRemoved(int first, int last)
{
    for (int r = std::max(first, 0); r <= last && r < rows(); ++r)
        add(m_rows[static_cast<size_t>(r)].sums, -1);
}

// The sums were already adjusted in onRowsAboutToBeRemoved(), so only the copies go here. A range
// outside the copy leads to a full rebuild, which also resets the sums.
void BillLedger::onRowsRemoved(int first, int last)
{
    if (first < 0 || last < first || last >= rows()) {
        rebuild();
        return;
    }
    // The end of erase() is exclusive, hence the + 1: removing 2 to 3 drops two rows.
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    if (rows() != m_model->rowCount())
        rebuild();
}

} // namespace SalePricing
