#pragma once

// The lines of a return as data: one ReturnLine per row of the return table, kept in a
// ReturnBill that knows, after every change, what the lines add up to (amount, count, the
// base the member's points are taken back from) and where each product already has a
// line, so that neither a new line nor a rescan needs a pass over the bill.

#include "money.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace Returns {

// One line of a return: either a line of the original sale (what of it is still
// returnable, what it was sold for and charged) or a product taken back without one.
struct ReturnLine
{
    bool ofSale = false; // a line of the loaded original sale

    QString barCode;
    QString productName;
    QString unit; // the unit shown
    QString remark;
    QString productId;
    QString unitId;
    QString saleDetailId; // the original sale's line ("Id")

    Quantity count;    // returned
    UnitPrice price;   // the list price it was sold at, at the shop's price digits
    Rate discountRate; // in percent
    Money afterDiscountPrice;
    Money amount;            // what the line refunds
    Money originalSalePrice; // the unit price it was charged
    UnitPrice afterPrice;    // a sold line's price before its discount
    Money discountAmt;
    Quantity sold; // the count it was sold in (a free line: its count)
    // What may still be returned of it; a line without a sale has no limit (-1).
    Quantity left = Quantity::units(-1);
    // Yuan per point: the sold line's rule, or the shop's for a free line that earns.
    double pointRule = 0;
    bool ticked = false;
    bool allowDiscount = false;
    bool canPoint = false; // a free line earns points
    int favType = 0;       // a sold line's kind of offer (5: full reduction)
    double unitRatio = 0;  // of the unit to the main unit, 0 when the product has none
    QString mainUnitName;
    QString unitName;
    // A sold line: what it was charged, and what of that is not refunded yet.
    Money charged;
    Money unrefunded;

    bool hasLimit() const { return left.milli() >= 0; }
    // The key of the index: a product scanned again is the same line when both its id
    // and its barcode match (a unit of its own has a barcode of its own).
    QString key() const { return keyOf(productId, barCode); }
    static QString keyOf(const QString &productId, const QString &barCode);
};

// Told of every change of a return's lines, around it, in the order a table model
// announces its own: a view of the lines (the return table) follows every write, whoever
// makes it.
class ReturnBillObserver
{
public:
    virtual ~ReturnBillObserver() = default;
    virtual void lineAboutToBeAdded(int row) = 0;
    virtual void lineAdded(int row) = 0;
    virtual void lineReplaced(int row) = 0;
    virtual void lineAboutToBeRemoved(int row) = 0;
    virtual void lineRemoved(int row) = 0;
    // A line's tick was set (told even when it already was so).
    virtual void tickSet(int row) = 0;
    virtual void aboutToClear() = 0;
    virtual void cleared() = 0;
    // The bill is going (its return with it): the observer must not reach it any more.
    virtual void billGone() {}
};

class ReturnBill
{
public:
    ReturnBill() = default;
    ReturnBill(const ReturnBill &) = default;
    ReturnBill &operator=(const ReturnBill &) = default;
    ~ReturnBill();

    // The one observer of the bill (null for none). Listening changes no line.
    void setObserver(ReturnBillObserver *observer) const { m_observer.to = observer; }

    int size() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const ReturnLine &line(int row) const { return m_lines.at(row); }
    const QVector<ReturnLine> &lines() const { return m_lines; }

    // Appends `line`; returns its row.
    int add(const ReturnLine &line);
    // Puts `line` in place of row `row`: the sums and the index follow.
    void replace(int row, const ReturnLine &line);
    // Removes row `row`; the rows below move up.
    void remove(int row);
    void clear();
    void setTicked(int row, bool ticked);

    // The first row of the product with that id and barcode, or -1.
    int find(const QString &productId, const QString &barCode) const;

    bool anyTicked() const { return m_ticked > 0; }
    bool allTicked() const { return m_ticked == m_lines.size(); }

    // The sums of the lines.
    Money total() const { return m_total; }
    Quantity count() const { return m_count; }
    // The sold lines that earn points (rule above 0): their discounted price times their
    // count, not rounded (exact in thousandths of a fen).
    double salePointsBase() const { return m_salePointsBase / 100000.0; }
    // The same lines at what they refund (their shares of what they were charged).
    Money saleRefundPointsBase() const { return m_saleRefundPointsBase; }
    // The free lines that earn points: their amounts.
    Money freePointsBase() const { return m_freePointsBase; }
    // The rule of the last line that has one above 0, or 0.
    double lastPointRule() const;

private:
    void tally(const ReturnLine &line, int sign);

    // Each bill keeps its own observer: a copy starts without one, and an assignment keeps
    // the one the bill had.
    struct Observer
    {
        ReturnBillObserver *to = nullptr;
        Observer() = default;
        Observer(const Observer &) {}
        Observer &operator=(const Observer &) { return *this; }
        ReturnBillObserver *operator->() const { return to; }
        explicit operator bool() const { return to != nullptr; }
    };
    mutable Observer m_observer;
    QVector<ReturnLine> m_lines;
    QHash<QString, QVector<int>> m_index; // key -> rows, in order
    Money m_total;
    Quantity m_count;
    qint64 m_salePointsBase = 0; // in 1/100000 yuan: fen times thousandths
    Money m_freePointsBase;
    Money m_saleRefundPointsBase;
    int m_ticked = 0;
};

} // namespace Returns
