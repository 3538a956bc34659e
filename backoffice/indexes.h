#pragma once

// What the store keeps beside its largest lists so that a query does not read every
// record: the bills ("sales", "salereturns") in the order of their time, the products by
// barcode and product code, and of each record the few facts the queries filter on.
// The store keeps them in step with every change of those lists (a record added or
// replaced, a list set or reset), always under the store's write lock; queries read them
// under the read lock beside each other.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <algorithm>
#include <vector>

namespace backoffice {

// The time of a bill in ms: kept in "_ms" when the till posted it, read from its
// "CreateDate" for bills that came with the seed.
qint64 billMs(const QJsonObject &bill);

// What the period of a sales query is decided on.
struct BillFacts
{
    qint64 ms = 0;         // billMs()
    bool postedMs = false; // the bill holds "_ms" (else it is dated to the second)
    QString shift;         // "_shift": the shift open when it was saved
    QString deviceId;
    QString userId; // the employee under the key the query names
};

BillFacts billFacts(const QJsonObject &bill, const QString &userKey);

// Every list the store indexes follows the same changes.
class ListIndex
{
public:
    virtual ~ListIndex() = default;
    virtual void rebuild(const QJsonArray &rows) = 0;
    // `row` was added at the end, at `pos`.
    virtual void added(int pos, const QJsonObject &row) = 0;
    // The row at `pos` was replaced by `row`.
    virtual void replaced(int pos, const QJsonObject &row) = 0;
    // The position of the first row whose `key` reads `value` (as text()); -1 when there is
    // none, kNotKept when this index does not keep that key.
    virtual int firstWhere(const QString &key, const QString &value) const = 0;
    static constexpr int kNotKept = -2;
};

// Positions of rows by the text of one key, each list in the order of the rows.
class PositionsByText
{
public:
    void clear() { m_rows.clear(); }
    void add(const QString &text, int pos);
    void remove(const QString &text, int pos);
    QVector<int> of(const QString &text) const { return m_rows.value(text); }
    int first(const QString &text) const;

private:
    QHash<QString, QVector<int>> m_rows;
};

// The bills of one list by time, each with its facts; a position is the bill's place in
// the list. `idKey` names the bill's own id ("SaleId"), by which it is found.
class BillIndex : public ListIndex
{
public:
    explicit BillIndex(const QString &idKey) : m_idKey(idKey) {}
    void rebuild(const QJsonArray &rows) override;
    void added(int pos, const QJsonObject &row) override;
    void replaced(int pos, const QJsonObject &row) override;
    int firstWhere(const QString &key, const QString &value) const override;

    int size() const { return m_facts.size(); }
    const BillFacts &facts(int pos) const { return m_facts.at(pos); }
    // Positions of the bills at `fromMs` or later, in the order of time (and of the list
    // among bills of the same ms), as `fn(pos)`.
    template <typename Fn> void since(qint64 fromMs, Fn fn) const
    {
        auto it = std::lower_bound(m_byTime.begin(), m_byTime.end(), Entry{fromMs, -1});
        for (; it != m_byTime.end(); ++it)
            fn(it->pos);
    }
    // Positions of the bills saved during `shift`, in the order of the list.
    QVector<int> ofShift(const QString &shift) const { return m_byShift.of(shift); }

private:
    struct Entry
    {
        qint64 ms;
        int pos;
        bool operator<(const Entry &o) const { return ms != o.ms ? ms < o.ms : pos < o.pos; }
    };
    void link(int pos, const QJsonObject &row);
    void unlink(int pos);

    const QString m_idKey;
    QVector<BillFacts> m_facts;
    QVector<QString> m_ids;
    std::vector<Entry> m_byTime;
    PositionsByText m_byShift; // bills with a shift only
    PositionsByText m_byId;
};

// What the product queries filter on, read once from each product.
struct ProductFacts
{
    bool active = true; // "ProductState" 1
    bool noCode = false;
    bool twoUnits = false; // has a "SecondUnit" object
    QString productId;
    QString code;
    QString name;
    QString classId;
    QString barCode;       // of the main unit
    QString secondBarCode; // of the second unit, when there is one
};

ProductFacts productFacts(const QJsonObject &product);

class ProductIndex : public ListIndex
{
public:
    void rebuild(const QJsonArray &rows) override;
    void added(int pos, const QJsonObject &row) override;
    void replaced(int pos, const QJsonObject &row) override;
    int firstWhere(const QString &key, const QString &value) const override;

    int size() const { return m_facts.size(); }
    const ProductFacts &facts(int pos) const { return m_facts.at(pos); }
    // Positions, in the order of the list, of the products one of whose units has the
    // barcode `code` or whose product code is `code`.
    QVector<int> withCode(const QString &code) const { return m_byCode.of(code); }

private:
    void link(int pos);
    void unlink(int pos);

    QVector<ProductFacts> m_facts;
    PositionsByText m_byCode; // barcodes of both units and product codes
    PositionsByText m_byId;
};

} // namespace backoffice
