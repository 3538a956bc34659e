/*
 * Works out the smallest set of row operations and lines that brings the display's table in step
 * with the sale table. LineFeed gives table rows ids and changed flags as the row reports come in;
 * take() compares the ids last shown with those of now. The reports must therefore be complete
 * before take() runs, since it finds rows that came or went by id alone. ListTotals is independent
 * of this and keeps a running list-price total by applying differences.
 */
#include "display/displayfeed.h"

#include "sale/bill.h"

#include <QtGlobal>

#include <algorithm>
#include <unordered_set>

namespace DisplayMessage {

bool operator==(const RowOp &a, const RowOp &b)
{
    return a.at == b.at && a.remove == b.remove && a.insert == b.insert;
}

void ListTotals::clear()
{
    m_rows.clear();
    m_total = Money();
}

void ListTotals::resize(int rows)
{
    rows = qMax(0, rows);
    // Subtracted while the rows still exist: `m_total` has to stay the sum of `m_rows`.
    for (size_t row = size_t(rows); row < m_rows.size(); ++row)
        m_total -= m_rows[row];
    m_rows.resize(size_t(rows));
}

void ListTotals::insert(int at, int count)
{
    if (count <= 0 || at < 0 || at > int(m_rows.size()))
        return;
    // New rows hold zero money, so the total needs no change. `at` equal to the size appends.
    m_rows.insert(m_rows.begin() + at, size_t(count), Money());
}

void ListTotals::remove(int at, int count)
{
    // A range past the end is cut: at 3, count 5 in a table of 6 takes rows 3 to 5.
    const int end = qMin(at + count, int(m_rows.size()));
    if (at < 0 || at >= end)
        return;
    for (int row = at; row < end; ++row)
        m_total -= m_rows[size_t(row)];
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + end);
}

void ListTotals::set(const Line &line)
{
    if (line.row < 0 || line.row >= int(m_rows.size()))
        return;
    const Money list = line.price.times(line.count);
    Money &kept = m_rows[size_t(line.row)];
    // Only the difference is added: a row going from 10.00 to 12.50 adds 2.50, and setting the
    // same line again adds nothing.
    m_total += list - kept;
    kept = list;
}

Line lineOf(const Bill &bill, int row)
{
    const BillLine &line = bill.line(row);
    Line shown;
    shown.row = row;
    shown.productName = line.productName;
    shown.unitName = line.unit;
    shown.count = line.quantity;
    shown.price = line.price;
    shown.discount = line.discountRate;
    shown.afterPrice = line.afterDiscountPrice;
    shown.amount = line.amount;
    return shown;
}

void LineFeed::reset(int rows)
{
    m_rows.clear();
    m_changed.clear();
    m_shown.clear();
    m_known = false;
    // `m_next` runs on instead of restarting, so rows from before the reset are not mistaken for
    // the new ones.
    rowsInserted(0, rows);
}

void LineFeed::rowsInserted(int row, int count)
{
    if (count <= 0)
        return;
    row = qBound(0, row, int(m_rows.size()));
    std::vector<unsigned> ids(static_cast<size_t>(count));
    for (unsigned &id : ids)
        id = m_next++;
    m_rows.insert(m_rows.begin() + row, ids.begin(), ids.end());
    // Kept parallel to `m_rows`. A new row starts as changed so that its contents are sent.
    m_changed.insert(m_changed.begin() + row, size_t(count), char(1));
}

void LineFeed::rowsRemoved(int row, int count)
{
    const int end = qMin(row + count, int(m_rows.size()));
    if (row < 0 || row >= end)
        return;
    // `m_shown` is left alone; the missing id is how take() notices the removal.
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + end);
    m_changed.erase(m_changed.begin() + row, m_changed.begin() + end);
}

void LineFeed::rowsChanged(int first, int last)
{
    first = qMax(0, first);
    last = qMin(last, int(m_rows.size()) - 1);
    for (int row = first; row <= last; ++row)
        m_changed[size_t(row)] = 1;
}

void LineFeed::take(const Bill &bill, int lines, Summary &summary)
{
    // Bounded by the bill and by the known rows, so both can be indexed below without further
    // checks.
    lines = qBound(0, qMin(lines, bill.rows()), int(m_rows.size()));
    if (!m_known) {
        summary.changesOnly = false;
        summary.ops.clear();
        summary.lines.clear();
        summary.lines.reserve(size_t(lines));
        for (int row = 0; row < lines; ++row) {
            summary.lines.push_back(lineOf(bill, row));
            m_changed[size_t(row)] = 0;
        }
        m_shown.assign(m_rows.begin(), m_rows.begin() + lines);
        m_known = true;
        return;
    }
    // The lines the display shows and the table's lines are alike but for a stretch in
    // the middle: lines come at the end, a line goes from the middle.
    const int shown = int(m_shown.size());
    int head = 0;
    while (head < shown && head < lines && m_shown[size_t(head)] == m_rows[size_t(head)])
        ++head;
    int tail = 0;
    // Taking `head` off both lengths keeps the tail from counting the same rows again when nothing
    // changed.
    while (tail < shown - head && tail < lines - head &&
           m_shown[size_t(shown - 1 - tail)] == m_rows[size_t(lines - 1 - tail)])
        ++tail;
    std::vector<RowOp> ops;
    const int shownEnd = shown - tail;
    const int linesEnd = lines - tail;
    if (head < shownEnd || head < linesEnd) {
        const std::unordered_set<unsigned> now(m_rows.begin() + head, m_rows.begin() + linesEnd);
        const std::unordered_set<unsigned> before(m_shown.begin() + head,
                                                  m_shown.begin() + shownEnd);
        // Example: shown ids 1 2 3 4, now 1 2 4 5. Head is 2, tail 0. Id 3 is gone, giving {2, 1,
        // 0}; id 4 matches; id 5 is new, giving {3, 0, 1}.
        int i = head;
        int j = head; // also where the display's table stands, the ops before done
        while (i < shownEnd || j < linesEnd) {
            if (i < shownEnd && j < linesEnd && m_shown[size_t(i)] == m_rows[size_t(j)]) {
                ++i;
                ++j;
                continue;
            }
            if (i < shownEnd && !now.count(m_shown[size_t(i)])) {
                int gone = 0;
                while (i < shownEnd && !now.count(m_shown[size_t(i)])) {
                    ++gone;
                    ++i;
                }
                ops.push_back(RowOp{j, gone, 0});
                continue;
            }
            // `j` is still inside the range: a shown id that is also in `now` is passed by `j`
            // only together with `i`.
            if (before.count(m_rows[size_t(j)])) {
                // A line the display shows elsewhere: rows that moved. The table never
                // moves rows; should it, the display is told the whole bill.
                m_known = false;
                // With `m_known` false this call takes the whole-bill branch, so it goes one level
                // deep, and the ops gathered so far are dropped.
                take(bill, lines, summary);
                return;
            }
            int came = 0;
            const int at = j;
            while (j < linesEnd && !before.count(m_rows[size_t(j)])) {
                // A row told earlier may have fallen out of a shorter `lines` and come back with
                // its flag cleared; it has to be sent again.
                m_changed[size_t(j)] = 1;
                ++came;
                ++j;
            }
            ops.push_back(RowOp{at, 0, came});
        }
    }
    summary.lines.clear();
    for (int row = 0; row < lines; ++row) {
        if (!m_changed[size_t(row)])
            continue;
        summary.lines.push_back(lineOf(bill, row));
        m_changed[size_t(row)] = 0;
    }
    m_shown.assign(m_rows.begin(), m_rows.begin() + lines);
    summary.changesOnly = true;
    summary.ops = std::move(ops);
}

} // namespace DisplayMessage
