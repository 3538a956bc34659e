/*
 * Turns JSON rows into small facts and files each row's position under the texts and times it can
 * be looked up by. Changes to single rows go through link and unlink, which both take their keys
 * from the kept facts, so the facts must match what was filed until the row is unlinked. The
 * position lists stay ascending and free of repeats, which the binary searches and first() depend
 * on. A position is a row's place in its list, so added() expects the place right after the last
 * one held.
 */
#include "indexes.h"

#include "backoffice.h"
#include "request.h"

#include <QDateTime>

namespace backoffice {

namespace {

const QString kSecondUnit = QStringLiteral("SecondUnit");

// A sorted list of positions without repeats.
void insertSorted(QVector<int> &list, int pos)
{
    const auto at = std::lower_bound(list.begin(), list.end(), pos);
    if (at == list.end() || *at != pos)
        list.insert(at, pos);
}

} // namespace

// ---------------------------------------------------------------- positions by text

void PositionsByText::add(const QString &text, int pos)
{
    // operator[] creates an empty list for a text not seen before.
    QVector<int> &list = m_rows[text];
    // Rows are mostly added at the end of their list.
    if (list.isEmpty() || list.last() < pos)
        list.append(pos);
    else
        insertSorted(list, pos);
}

void PositionsByText::remove(const QString &text, int pos)
{
    auto it = m_rows.find(text);
    if (it == m_rows.end())
        return;
    // Only an entry equal to pos is erased, so removing a position that is not filed, or removing
    // it twice, changes nothing.
    const auto at = std::lower_bound(it->begin(), it->end(), pos);
    if (at != it->end() && *at == pos)
        it->erase(at);
    // A text that lost its last position gives up its key, so texts no longer in use do not pile
    // up in the hash.
    if (it->isEmpty())
        m_rows.erase(it);
}

int PositionsByText::first(const QString &text) const
{
    const auto it = m_rows.constFind(text);
    return it == m_rows.constEnd() || it->isEmpty() ? -1 : it->first();
}

// ---------------------------------------------------------------- bills

qint64 billMs(const QJsonObject &bill)
{
    const QJsonValue ms = bill.value(QStringLiteral("_ms"));
    // An "_ms" that is not a JSON number is passed over, and the bill is dated by its text
    // instead.
    if (ms.isDouble())
        return qint64(ms.toDouble());
    const QDateTime d =
        QDateTime::fromString(text(bill, QStringLiteral("CreateDate")), stampFormat());
    // Without a readable date the time is 0, which files the bill at the epoch instead of leaving
    // it out.
    return d.isValid() ? d.toMSecsSinceEpoch() : 0;
}

BillFacts billFacts(const QJsonObject &bill, const QString &userKey)
{
    BillFacts f;
    f.ms = billMs(bill);
    f.postedMs = bill.contains(QStringLiteral("_ms"));
    f.shift = text(bill, QStringLiteral("_shift"));
    f.deviceId = text(bill, QStringLiteral("DeviceId"));
    f.userId = text(bill, userKey);
    return f;
}

void BillIndex::rebuild(const QJsonArray &rows)
{
    m_facts.clear();
    m_ids.clear();
    m_byTime.clear();
    m_byShift.clear();
    m_byId.clear();
    m_facts.reserve(rows.size());
    m_ids.reserve(rows.size());
    m_byTime.reserve(size_t(rows.size()));
    for (int pos = 0; pos < rows.size(); ++pos) {
        const QJsonObject row = rows.at(pos).toObject();
        m_facts.append(billFacts(row, QStringLiteral("UserId")));
        m_ids.append(text(row, m_idKey));
        m_byTime.push_back(Entry{m_facts.at(pos).ms, pos});
        if (!m_facts.at(pos).shift.isEmpty())
            m_byShift.add(m_facts.at(pos).shift, pos);
        m_byId.add(m_ids.at(pos), pos);
    }
    // Appending everything and sorting once spares the shifting of entries that an ordered insert
    // for each row would cost.
    std::sort(m_byTime.begin(), m_byTime.end());
}

void BillIndex::added(int pos, const QJsonObject &row)
{
    // Makes room for exactly one more row; a pos below the current end would cut off the facts of
    // later rows.
    m_facts.resize(pos + 1);
    m_ids.resize(pos + 1);
    link(pos, row);
}

void BillIndex::replaced(int pos, const QJsonObject &row)
{
    // Must come first: unlink finds the old entries by the facts and id that link is about to
    // overwrite.
    unlink(pos);
    link(pos, row);
}

void BillIndex::link(int pos, const QJsonObject &row)
{
    const BillFacts &f = m_facts[pos] = billFacts(row, QStringLiteral("UserId"));
    m_ids[pos] = text(row, m_idKey);
    const Entry e{f.ms, pos};
    // Entries compare by ms, then by position. With (100, 0) and (200, 1) held, a new (100, 2)
    // goes between them, so time order holds even when a bill arrives late.
    m_byTime.insert(std::upper_bound(m_byTime.begin(), m_byTime.end(), e), e);
    if (!f.shift.isEmpty())
        m_byShift.add(f.shift, pos);
    m_byId.add(m_ids.at(pos), pos);
}

void BillIndex::unlink(int pos)
{
    const BillFacts &f = m_facts.at(pos);
    const auto at = std::lower_bound(m_byTime.begin(), m_byTime.end(), Entry{f.ms, pos});
    if (at != m_byTime.end() && at->pos == pos)
        m_byTime.erase(at);
    if (!f.shift.isEmpty())
        m_byShift.remove(f.shift, pos);
    m_byId.remove(m_ids.at(pos), pos);
}

// Only the id key is indexed. kNotKept differs from the -1 of a search that found nothing, so the
// caller can tell "no such row" from "not answered here".
int BillIndex::firstWhere(const QString &key, const QString &value) const
{
    return key == m_idKey ? m_byId.first(value) : kNotKept;
}

// ---------------------------------------------------------------- products

ProductFacts productFacts(const QJsonObject &p)
{
    ProductFacts f;
    f.active = number(p, QStringLiteral("ProductState"), 1) == 1;
    f.noCode = p.value(QStringLiteral("IsNoCode")).toBool();
    f.twoUnits = p.value(kSecondUnit).isObject();
    f.productId = text(p, QStringLiteral("ProductId"));
    f.code = text(p, QStringLiteral("ProductCode"));
    f.name = text(p, QStringLiteral("ProductName"));
    f.classId = text(p, QStringLiteral("ClassId"));
    f.barCode = text(p, QStringLiteral("BarCode"));
    if (f.twoUnits)
        f.secondBarCode = text(p.value(kSecondUnit).toObject(), QStringLiteral("BarCode"));
    return f;
}

void ProductIndex::rebuild(const QJsonArray &rows)
{
    m_facts.clear();
    m_byCode.clear();
    m_byId.clear();
    m_facts.reserve(rows.size());
    for (int pos = 0; pos < rows.size(); ++pos) {
        m_facts.append(productFacts(rows.at(pos).toObject()));
        link(pos);
    }
}

void ProductIndex::added(int pos, const QJsonObject &row)
{
    m_facts.resize(pos + 1);
    m_facts[pos] = productFacts(row);
    link(pos);
}

void ProductIndex::replaced(int pos, const QJsonObject &row)
{
    unlink(pos);
    m_facts[pos] = productFacts(row);
    link(pos);
}

// An empty code is never looked up: a scan of nothing is a search for everything.
void ProductIndex::link(int pos)
{
    const ProductFacts &f = m_facts.at(pos);
    // When two of the three fields hold the same text, add() keeps the position once, so a product
    // is not listed twice under one code.
    for (const QString *code : {&f.barCode, &f.secondBarCode, &f.code}) {
        if (!code->isEmpty())
            m_byCode.add(*code, pos);
    }
    m_byId.add(f.productId, pos);
}

void ProductIndex::unlink(int pos)
{
    const ProductFacts &f = m_facts.at(pos);
    // Mirrors link. A text shared by two fields is removed on the first pass, and the second pass
    // finds nothing to do.
    for (const QString *code : {&f.barCode, &f.secondBarCode, &f.code}) {
        if (!code->isEmpty())
            m_byCode.remove(*code, pos);
    }
    m_byId.remove(f.productId, pos);
}

int ProductIndex::firstWhere(const QString &key, const QString &value) const
{
    return key == QLatin1String("ProductId") ? m_byId.first(value) : kNotKept;
}

} // namespace backoffice
