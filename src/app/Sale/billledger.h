#pragma once

// The numbers of the bill kept beside the sale table. The pricing reads cells by the
// thousand on every scan of a long bill (totals, points, stock, offers); reading them
// back from the model's items as text and parsing them each time made a scan cost grow
// with the bill. The ledger follows the model's own change signals, so every write is
// seen whoever makes it (the pricing, the cashier's edits, a test), and keeps:
//   - each cell's text, and its number once asked for,
//   - per line, what it adds to the bill's sums (amount, quantity, points, stock per
//     product, whether it takes part in a full-reduction offer),
//   - the sums themselves, so that a total costs the same at 2000 lines as at one,
//   - which lines changed since the line prices were last brought in step.
// Sums are kept in millionths as whole numbers: adding and taking away never drifts, and
// amounts of two decimals add up exactly.

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class QAbstractItemModel;
class QStandardItemModel;

namespace SalePricing {

class BillLedger : public QObject
{
public:
    // The ledger of `model`, made on first call (a child of the model). Made with the
    // model: a listener connected before it would read the lines before it heard of a
    // change.
    static BillLedger *attach(QStandardItemModel *model);
    // The ledger of `model` when it has one on this thread, else null.
    static BillLedger *of(const QAbstractItemModel *model);

    ~BillLedger() override;

    int rows() const { return static_cast<int>(m_rows.size()); }
    // The cell's text (the model's display text).
    const QString &text(int row, int column) const;
    // The cell read as a number; text that is not a finite number reads 0.
    double number(int row, int column) const;
    // The exact list price kept behind a shown price, when the price shown is still the
    // one it was kept with.
    bool exactPrice(int row, double *price) const;

    // Sums over the lines, rows 0 .. lines - 1.
    double amountSum(int lines) const;
    double quantitySum(int lines) const;
    // The amounts and full-reduction shares of the lines that earn points.
    double pointAmountSum(int lines) const;
    double pointShareSum(int lines) const;
    // The product's quantity on the bill in main units, and its number of lines.
    double mainUnitsOf(const QString &productId, int lines) const;
    int linesOf(const QString &productId, int lines) const;
    // Lines of a full-reduction offer (favourable type 5), and lines holding a share of
    // a reduction (a non-empty fullProporAmt).
    int offerLines(int lines) const;
    int shareLines(int lines) const;

    // Lines whose prices, rate, count or subtotal changed since takeChanged last saw
    // them; they are forgotten as they are handed out.
    std::vector<int> takeChanged(int lines);
    void markDone(int row);

private:
    struct Contribution
    {
        qint64 amount = 0;
        qint64 quantity = 0;
        qint64 pointAmount = 0;
        qint64 pointShare = 0;
        qint64 mainUnits = 0;
        QString productId;
        bool offer = false;
        bool share = false;
    };
    struct Row
    {
        std::vector<QString> cells;
        mutable std::vector<double> numbers;
        mutable std::vector<bool> parsed;
        bool hasExact = false;
        double exact = 0;
        QString exactShown;
        bool changed = true;
        Contribution sums;
    };
    struct ProductSums
    {
        qint64 mainUnits = 0;
        int lines = 0;
    };

    explicit BillLedger(QStandardItemModel *model);

    void rebuild();
    void readCells(int row, int firstColumn, int lastColumn);
    Contribution contributionOf(const Row &row) const;
    void add(const Contribution &c, int sign);
    void recount(int row);
    void onDataChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void onRowsInserted(int first, int last);
    void onRowsAboutToBeRemoved(int first, int last);
    void onRowsRemoved(int first, int last);

    // What rows lines .. rows() - 1 add (normally blank rows, nothing).
    template <typename F> qint64 tail(int lines, F field) const;

    QStandardItemModel *m_model;
    int m_columns = 0;
    std::vector<Row> m_rows;
    Contribution m_total;
    QHash<QString, ProductSums> m_products;
    int m_offerRows = 0;
    int m_shareRows = 0;
};

} // namespace SalePricing
