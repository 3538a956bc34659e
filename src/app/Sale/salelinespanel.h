#pragma once

// The lines of the sale screen: the sale table, a view of the sale controller's bill with
// the blank rows that keep its height, in the columns the edition shows and at widths
// shared out of the window's, and the button that removes the current line (it stands in
// the screen's totals bar). A click on a line picks the field the line editor starts on;
// a second click on the same line opens the editor, whose change or removal the
// controller prices, as it prices a count, rate or price typed into a cell. What the
// cashier is told, what the customer display is told and where the keys go are the
// screen's: the panel says what became of the lines.

#include "sale/salepricing.h"

#include <QPointer>
#include <QWidget>

#include <functional>

struct EditedLine;
class QModelIndex;
class QPushButton;
class QTableView;
class QVBoxLayout;
class SaleController;
class SaleTableModel;

class SaleLinesPanel : public QWidget
{
    Q_OBJECT

public:
    // The field the line editor starts on: the editor's own choice, the count, the rate or
    // the price after the discount.
    enum EditField
    {
        DefaultField = 0,
        CountField = 1,
        RateField = 2,
        PriceField = 3
    };

    explicit SaleLinesPanel(QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    QPushButton *deleteButton() const { return m_delete; }

    // Shows `controller`'s bill, ten rows high, the columns shared out of `windowWidth`.
    void showBill(SaleController *controller, double windowWidth);
    // The table's model; null before the bill is shown.
    SaleTableModel *model() const;
    // From now on a count, rate or price written into a cell prices the bill. Whoever
    // follows the cells as they are written (the customer display) is connected before:
    // the pricing writes more cells and tells the screen, which tells the display.
    void priceCellEdits();

    // Asked before a line is edited or removed: true refuses (and has told the cashier
    // why).
    void setGuard(std::function<bool()> refuses) { m_refuses = std::move(refuses); }

    // The visible columns as shares of `windowWidth`.
    void setColumnWidths(double windowWidth);
    // The window is being maximised with the table `tableHeight` high: blank rows are
    // added until the rows fill it.
    void fillBlankRows(double tableHeight);
    // The window is being restored: a bill of fewer than ten lines goes back to ten rows.
    void restBlankRows();

    // The delete button, pressable in the edition's colours or grey.
    void setDeleteButtonEnabled(bool enabled);
    // A line came: the delete button is pressable (its look is set only when it changes).
    void enableDelete();

    // The line at `row` is current (-1: none is).
    void setCurrentLine(int row);

    // Opens the line editor on the line at `index`, on the field the last click chose
    // (which it uses up); a blank row opens nothing.
    void editLine(const QModelIndex &index);
    // Opens the line editor on the current line, on `field`.
    void editCurrentLine(EditField field);
    // Removes the line whose row number `row` gives; any other text removes nothing.
    void removeLine(const QString &row);

signals:
    // The second click in a row fell on a blank row: the cashier asks for a product.
    void blankRowClicked();
    // The editor's change is confirmed and about to be priced.
    void lineEditConfirmed();
    // The editor's change was priced.
    void lineEdited(const SalePricing::Outcome &outcome);
    // A count, rate or price typed into a cell was priced.
    void cellPriced(const SalePricing::Outcome &outcome);
    // The line at `row` went (billEmptied: it was the last).
    void lineRemoved(int row, const SalePricing::Outcome &outcome);

private slots:
    void click(const QModelIndex &index);
    void tableDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void removeCurrentLine();
    void applyEdit(const EditedLine &edit);

private:
    bool refused() const { return m_refuses && m_refuses(); }

    QVBoxLayout *m_layout = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_delete = nullptr;
    SaleController *m_controller = nullptr;
    QPointer<SaleTableModel> m_model;
    std::function<bool()> m_refuses;

    int editSelectMode = DefaultField; // the field the next editor starts on
    int clickedRow = -1;
    int prevClickedRow = -1;
};
