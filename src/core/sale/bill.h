#pragma once

// The sale screen's bill as data: its lines, typed, and the sums the pricing asks for on
// every scan (amount, quantity, points, stock per product, offer lines), kept up to date
// line by line as lines change, so that a total costs the same at 2000 lines as at one.
//
// A line holds each field typed; the text the table shows is made from it when asked
// (BillLine::text). A text enters a field only through BillLine::set (what the cashier
// typed, or a test), read into the typed field at once.

#include "money.h"

#include <QHash>
#include <QString>

#include <array>

#include <vector>

// The fields of a line, in the order of the sale table's columns.
namespace BillField {
enum : int
{
    Ordinal = 0,
    BarCode,
    ProductName,
    Unit,
    Quantity,
    Price,
    DiscountRate,
    AfterDiscountPrice,
    Amount,
    Remark,
    ProductId,
    UnitId,
    CanPoint,
    CurStoreCount,
    IsAllowDiscount,
    InitDiscount,
    ActivityGroup,
    ActivityId,
    ActivityPriceType,
    HidePrice,
    HideDiscountRate,
    HideRemark,
    FullAmt,
    DisAmt,
    FavType,
    ActivityDiscountRate,
    ClientPrice,
    CouponId,
    RelateActivityId,
    FcrIsDouble,
    IsHaveClientPrice,
    ActivityIsEffect,
    IsMeetActivity,
    FullProporAmt,
    MainUnitName,
    UnitName,
    UnitRatio,
    Count
};
} // namespace BillField

class BillLine
{
public:
    // ---- what the line means
    int ordinal = 0;
    QString barCode;
    QString productName;
    QString unit; // the sale unit's name
    ::Quantity quantity;
    // The list price shown, with the shop's price digits (12.345 with three): a price is
    // never held as money, only a count of it is.
    UnitPrice price;
    Rate discountRate;
    Money afterDiscountPrice;
    Money amount;
    QString remark;
    QString productId;
    QString unitId;
    bool canPoint = false;
    double curStoreCount = 0; // the product's stock in main units, -1 when not tracked
    bool isAllowDiscount = false;
    Rate initDiscount;
    QString activityGroup;
    QString activityId;
    QString activityPriceType;
    Money hidePrice;
    Rate hideDiscountRate;
    QString hideRemark;
    Money fullAmt;
    Money disAmt;
    int favType = 0;
    Rate activityDiscountRate;
    Money clientPrice;
    QString couponId;
    QString relateActivityId;
    int fcrIsDouble = 0;
    bool isHaveClientPrice = false;
    bool activityIsEffect = false;
    bool isMeetActivity = false;
    Money fullProporAmt;
    QString mainUnitName;
    QString unitName;
    double unitRatio = 0; // sale units to main units
    // The exact list price behind the one shown (a scale label's amount over its count: a
    // unit price to the fraction of a cent), valid while the price shown is still the
    // one it was kept with.
    bool hasExactPrice = false;
    UnitPrice exactPrice;

    // ---- the line as written

    // True while the field holds a value: a number field written with a blank text, or
    // cleared, holds none (and shows nothing).
    bool isWritten(int field) const;
    // The text the table shows for the field, made from the typed field: amounts and
    // prices "12.50", rates "90.00", flags "1" or "0", the count with its places, a stock
    // or a unit ratio as its shortest text, whole numbers and words as they are; empty
    // for a field without a value.
    QString text(int field) const;
    // Reads `text` into the field: what the cashier typed, or a test writes. A number
    // field reads a blank text as no value and anything else that is no number as 0; a
    // count, an amount or a rate shows as many decimals as it was typed with (up to its
    // own: three of a count, six of a list price, two of the others). False when the field
    // already showed that.
    bool set(int field, const QString &text);

    // Typed writes; false when the field already showed that value. An amount or a rate
    // shows two decimals.
    bool setMoney(int field, Money value);
    // The list price, shown with `places` decimals (the shop's price digits).
    bool setPrice(UnitPrice value, int places);
    bool setRate(int field, Rate value);
    // The count, shown with `places` decimals (at most three).
    bool setQuantity(::Quantity value, int places);
    // The decimals the field is shown with (a count, an amount, a rate).
    int places(int field) const;
    bool setFlag(int field, bool value);
    // A whole number (ordinal, favourable type, repeat flag of an offer).
    bool setInt(int field, int value);
    // A stock or a unit ratio.
    bool setNumber(int field, double value);
    // A field of words (names, ids, remarks, the activity's group record).
    bool setString(int field, const QString &value);
    // The field holds no value any more; false when it held none.
    bool clear(int field);

    // Keeps `price` behind the list price shown now.
    void keepExactPrice(UnitPrice price);
    // The list price to the fraction of a cent: the one kept, else the one shown. A unit
    // price of a scale label (its amount over its count) is finer than a fen, so it stays
    // a UnitPrice until it is multiplied by the count and rounded once.
    UnitPrice listPrice() const;

    // The quantity in main units (the count times the unit ratio when a main unit is
    // named, the count alone otherwise): the unit of stock.
    double mainUnits() const;
    static double mainUnits(double count, double unitRatio, const QString &mainUnitName);

private:
    Money *moneyField(int field);
    Rate *rateField(int field);
    bool *flagField(int field);
    int *intField(int field);
    double *numberField(int field);
    QString *stringField(int field);
    const Money *moneyField(int field) const
    {
        return const_cast<BillLine *>(this)->moneyField(field);
    }
    const Rate *rateField(int field) const
    {
        return const_cast<BillLine *>(this)->rateField(field);
    }
    const bool *flagField(int field) const
    {
        return const_cast<BillLine *>(this)->flagField(field);
    }
    const int *intField(int field) const { return const_cast<BillLine *>(this)->intField(field); }
    const double *numberField(int field) const
    {
        return const_cast<BillLine *>(this)->numberField(field);
    }
    const QString *stringField(int field) const
    {
        return const_cast<BillLine *>(this)->stringField(field);
    }
    // Marks the field written; true when it held no value before.
    bool markWritten(int field);
    template <typename T> bool write(int field, T *slot, const T &value, int places = 0);

    UnitPrice m_exactShown; // the list price shown when the exact price was kept
    quint64 m_written = 0;
    std::array<quint8, BillField::Count> m_places{};
};

// Told of every change of a bill, in the order a table model announces its own: a view
// of the bill (the sale table) follows every write, whoever makes it.
class BillObserver
{
public:
    virtual ~BillObserver() = default;
    virtual void fieldChanged(int row, int field) = 0;
    virtual void rowsAboutToBeInserted(int row, int count) = 0;
    virtual void rowsInserted() = 0;
    virtual void rowsAboutToBeRemoved(int row, int count) = 0;
    virtual void rowsRemoved() = 0;
    // Every line goes at once (Bill::clear), told around it. By default that is a removal
    // of them all; a view that keeps its height may leave its empty rows where they stood.
    virtual void aboutToClear(int count) { rowsAboutToBeRemoved(0, count); }
    virtual void cleared() { rowsRemoved(); }
    // The bill is going (its sale with it): the observer must not reach it any more.
    virtual void billGone() {}
};

class Bill
{
public:
    Bill() = default;
    ~Bill();
    Bill(const Bill &) = delete;
    Bill &operator=(const Bill &) = delete;

    // The one observer of the bill (null for none). A view that only reads the bill
    // listens to it too: listening changes no line.
    void setObserver(BillObserver *observer) const { m_observer = observer; }

    // True while the pricing writes the bill: a handler of its changes then leaves them
    // to the pricing.
    bool isBusy() const { return m_busy > 0; }
    // Marks the bill busy for its lifetime (nests).
    class BusyScope
    {
    public:
        explicit BusyScope(Bill &bill) : m_bill(bill) { ++m_bill.m_busy; }
        ~BusyScope() { --m_bill.m_busy; }
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        Bill &m_bill;
    };

    // The bill holds its lines only: the empty rows a table shows below them are the
    // table's own (the sale table model).
    int rows() const { return static_cast<int>(m_lines.size()); }
    // The line at `row`; an empty line for a row that holds none.
    const BillLine &line(int row) const;
    QString text(int row, int field) const { return line(row).text(field); }

    // Reads a text into one field of the line at `row` (BillLine::set): the one road of
    // the cashier's typing. False when nothing changed, or when no line is at `row`.
    bool set(int row, int field, const QString &text);
    // Typed writes (BillLine's); false when nothing changed.
    bool setMoney(int row, int field, Money value);
    bool setPrice(int row, UnitPrice value, int places);
    bool setRate(int row, int field, Rate value);
    bool setQuantity(int row, ::Quantity value, int places);
    bool setFlag(int row, int field, bool value);
    bool setInt(int row, int field, int value);
    bool setNumber(int row, int field, double value);
    bool setString(int row, int field, const QString &value);
    bool clear(int row, int field);
    void keepExactPrice(int row, UnitPrice price);
    // Puts `line` at `row` in place of the one there.
    void replace(int row, const BillLine &line);
    // Puts a finished line at `row` (past the end: after the last line); the lines from
    // there move down.
    void insertLine(int row, const BillLine &line);
    // Removes `count` lines from `row` (as many as there are).
    void remove(int row, int count);
    // Removes every line: the bill is done with (a sale stored, a bill held, cleared).
    void clear();

    // ---- sums over the lines 0 .. lines - 1
    Money amountSum(int lines) const;
    ::Quantity quantitySum(int lines) const;
    // The amounts and full-reduction shares of the lines that earn points.
    Money pointAmountSum(int lines) const;
    Money pointShareSum(int lines) const;
    // The product's quantity on the bill in main units, and its number of lines.
    double mainUnitsOf(const QString &productId, int lines) const;
    int linesOf(const QString &productId, int lines) const;
    // Lines of a full-reduction offer (favourable type 5), and lines holding a share of
    // a reduction.
    int offerLines(int lines) const;
    int shareLines(int lines) const;

    // Lines whose prices, rate, count or subtotal changed since they were last marked
    // done, among the first `lines`.
    std::vector<int> changedLines(int lines) const;
    void markDone(int row);

private:
    struct Contribution
    {
        Money amount;
        ::Quantity quantity;
        Money pointAmount;
        Money pointShare;
        qint64 mainUnits = 0; // millionths
        QString productId;
        bool offer = false;
        bool share = false;
    };
    struct Row
    {
        BillLine line;
        Contribution sums;
        bool changed = true;
    };
    struct ProductSums
    {
        qint64 mainUnits = 0;
        int lines = 0;
    };

    static Contribution contributionOf(const BillLine &line);
    void add(const Contribution &c, int sign);
    void recount(Row &row);
    // What the lines from `lines` on add: a sum over the first `lines` leaves it out.
    template <typename F> qint64 tail(int lines, F field) const;

    void insertRows(int row, std::vector<Row> &&rows);
    // Takes the lines row .. end - 1 out of the sums and the bill.
    void erase(int row, int end);
    // Runs `write` on the line at `row` and, when it changed the field, keeps the sums and
    // tells the observer.
    template <typename W> bool write(int row, int field, W write);

    mutable BillObserver *m_observer = nullptr;
    int m_busy = 0;
    std::vector<Row> m_lines;
    Contribution m_total;
    QHash<QString, ProductSums> m_products;
    int m_offerLines = 0;
    int m_shareLines = 0;
};
