/*
 * Keeps a return's lines together with their running sums and an index from product key to rows,
 * so totals and lookups need no pass over the lines. Each change to the lines goes through tally,
 * which takes a line out with -1 exactly as it was counted in with 1. The row lists in the index
 * stay ascending, which find relies on. An observer is told before and after rows come or go.
 */
#include "returns/returnlines.h"

#include <algorithm>

namespace Returns {

QString ReturnLine::keyOf(const QString &productId, const QString &barCode)
{
    // The control character between the parts keeps "1" + "23" apart from "12" + "3".
    return productId + QChar(0x1f) + barCode;
}

int ReturnBill::add(const ReturnLine &line)
{
    const int row = m_lines.size();
    if (m_observer)
        m_observer->lineAboutToBeAdded(row);
    m_lines.append(line);
    m_index[line.key()].append(row);
    tally(line, 1);
    if (m_observer)
        m_observer->lineAdded(row);
    return row;
}

void ReturnBill::replace(int row, const ReturnLine &line)
{
    if (row < 0 || row >= m_lines.size())
        return;
    ReturnLine &old = m_lines[row];
    // Must run before the overwrite below, while the old amounts and tick can still be subtracted.
    tally(old, -1);
    if (old.key() != line.key()) {
        QVector<int> &rows = m_index[old.key()];
        rows.removeOne(row);
        if (rows.isEmpty())
            m_index.remove(old.key());
        QVector<int> &to = m_index[line.key()];
        // Inserted in sorted place, not appended: row 1 joining rows 0 and 4 gives 0, 1, 4.
        to.insert(std::lower_bound(to.begin(), to.end(), row), row);
    }
    old = line;
    tally(old, 1);
    if (m_observer)
        m_observer->lineReplaced(row);
}

void ReturnBill::remove(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    if (m_observer)
        m_observer->lineAboutToBeRemoved(row);
    tally(m_lines.at(row), -1);
    const auto it = m_index.find(m_lines.at(row).key());
    if (it != m_index.end()) {
        it->removeOne(row);
        if (it->isEmpty())
            m_index.erase(it);
    }
    m_lines.remove(row);
    // The rows below moved up: their numbers in the index follow, without building it
    // again. The last line going (the common case) leaves nothing to renumber.
    if (row < m_lines.size()) {
        // With row 1 removed, an index list of 0, 3 becomes 0, 2.
        for (QVector<int> &rows : m_index) {
            for (int &r : rows) {
                if (r > row)
                    --r;
            }
        }
    }
    if (m_observer)
        m_observer->lineRemoved(row);
}

ReturnBill::~ReturnBill()
{
    if (m_observer)
        m_observer->billGone();
}

void ReturnBill::clear()
{
    // The temporary assigned below has no observer, so its destructor announces nothing.
    if (m_observer)
        m_observer->aboutToClear();
    *this = ReturnBill(); // keeps the observer
    if (m_observer)
        m_observer->cleared();
}

void ReturnBill::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= m_lines.size())
        return;
    if (m_lines.at(row).ticked != ticked) {
        m_lines[row].ticked = ticked;
        m_ticked += ticked ? 1 : -1;
    }
    if (m_observer)
        m_observer->tickSet(row);
}

int ReturnBill::find(const QString &productId, const QString &barCode) const
{
    const auto it = m_index.constFind(ReturnLine::keyOf(productId, barCode));
    return it == m_index.constEnd() || it->isEmpty() ? -1 : it->first();
}

double ReturnBill::lastPointRule() const
{
    for (int row = m_lines.size() - 1; row >= 0; --row) {
        if (m_lines.at(row).pointRule > 0)
            return m_lines.at(row).pointRule;
    }
    return 0;
}

void ReturnBill::tally(const ReturnLine &line, int sign)
{
    m_total += sign < 0 ? -line.amount : line.amount;
    m_count += Quantity::fromMilli(sign * line.count.milli());
    if (line.ofSale && line.pointRule > 0) {
        // Fen times thousandths stays an exact integer: 12.50 yuan times 2 units adds 1250 * 2000
        // = 2500000, read back as 25.
        m_salePointsBase += sign * line.afterDiscountPrice.fen() * line.count.milli();
        m_saleRefundPointsBase += sign < 0 ? -line.amount : line.amount;
    }
    if (!line.ofSale && line.canPoint)
        m_freePointsBase += sign < 0 ? -line.amount : line.amount;
    if (line.ticked)
        m_ticked += sign;
}

} // namespace Returns
