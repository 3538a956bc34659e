#pragma once

// The return screen's lines: the table of the return's lines with its blank rows, the
// check boxes of a sale's lines with select-all and batch removal, the remove button of
// a return without a sale, the count and total beneath them, and the line editor that a
// second click on a line opens. A product scanned or picked for a return without a sale
// becomes a line here. What the lines are and what a change of one comes to is the
// ReturnController's; what a removal takes with it (the bill reduction, the member, the
// tips about the sale's reductions) is the screen's, which hears of it by the signals.

#include "SaleReturn/returncontroller.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

struct EditedLine;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class ReturnTableModel;

class ReturnLinesPanel : public QWidget
{
    Q_OBJECT

public:
    // `screen`: the screen the panel lies in; the line editor and the product pickers
    // cover it and the panel's refusals show on it.
    explicit ReturnLinesPanel(QWidget *screen, QWidget *parent = nullptr);

    // Shows the lines of `controller`'s return; the table writes them from now on.
    void showLinesOf(ReturnController *controller);
    // The scan input: the keys go back to it after a change of the lines, and the
    // product pickers start from its text.
    void setScanInput(QLineEdit *scanInput);
    // Asked before a click changes the lines: true refuses the click (and says why).
    void setGuard(std::function<bool()> refused);

    QTableView *view() const { return selectedProduct; }
    ReturnTableModel *model() const { return m_model; }

    // ---- looks
    // The table's sheet: the program's base sheet, the screen's `editionSheet` and the
    // alternating rows.
    void setLook(const QString &editionSheet);
    // The columns as fractions of the screen's width `screenWidth`.
    void fitColumns(int screenWidth);
    // On a maximised window the grid is filled with blank rows down to its bottom, as
    // the screen's layout sizes the table before it first shows.
    void fillHeight();
    // Against a sale: the check boxes, select-all, batch removal and the hint to take
    // off what is not returned; without one: the remove button.
    void setRelate(bool relate);

    // ---- the lines shown
    // Line `row` is new: it becomes current and its removal may start.
    void showNewLine(int row);
    // What a change of a line came to: a refused count is told, priced lines sum again.
    void showLineChange(const ReturnController::LineChange &change);
    // The cashier's change of one column (count, price, rate or amount) of line `row`:
    // `changed` is the line with the new value. A value the table already shows changes
    // nothing; a line that passes the count check is priced again (a new rate sets its
    // after-discount price first) and the totals follow; one that fails keeps the value
    // and its old amount, and the reason is shown. Any other column changes nothing.
    void changeColumn(int row, int column, const Returns::ReturnLine &changed);
    void showSums(const QString &count, const QString &total);
    // Every line goes: the blank grid, no line button on and the first row current.
    void clearLines();
    // No line is left to act on: the line buttons go off.
    void showNoLines();
    // Line `row` of `lines` lines is about to go: the line after it (for the last, the
    // one before) becomes current.
    void stepOffLine(int row, int lines);

    // ---- the line editor
    // The editor of the current line, at its count.
    void openCurrentLine();

    // ---- lines without a sale
    // Looks the scanned `text` up and takes the product it finds, the one picked from
    // several, or the one chosen beside a scale label's product.
    void scanProduct(const QString &text);

signals:
    // The lines were priced again: the figures follow.
    void linesPriced();
    // The line editor's answer is in line `row`.
    void lineEdited(int row);
    // Line `row` is to go (the editor's remove, the remove button).
    void removeAsked(const QString &row);
    // The batch removal button: the ticked lines are to go.
    void batchRemoveClicked();

private:
    bool refused() const { return m_refused && m_refused(); }
    void focusScan();
    void setLineButton(QWidget *button, bool enabled);
    void click(const QModelIndex &index);
    void selectAll();
    void removeCurrent();
    void openLine(const QModelIndex &index);
    void takeEdit(const EditedLine &edit);
    void showScan(const ReturnController::ProductScan &scan);
    void takeProduct(const Returns::LineRecord &found);

    QWidget *m_screen;
    ReturnController *m_controller = nullptr;
    ReturnTableModel *m_model = nullptr;
    QPointer<QLineEdit> m_scanInput;
    std::function<bool()> m_refused;
    QString m_tableSheet; // the table's sheet before a tick changes its selection colour
    bool m_restoreHighlight = false;
    // The rows of the last two clicks: a second click on the same line opens it.
    int m_lastClickedRow = -1;
    int m_prevClickedRow = -1;
    // The field the editor opens at, as the last click chose it: 1 the count, 2 the
    // rate, 3 the after-discount price.
    int m_editField = 0;

    QTableView *selectedProduct = nullptr;
    QWidget *totalBar = nullptr;
    QHBoxLayout *totalLayout = nullptr;
    QPushButton *deleteSelectBtn = nullptr;
    QPushButton *allSelect = nullptr;
    QPushButton *batchRemove = nullptr;
    QLabel *tipMessage = nullptr;
    QLabel *count = nullptr;
    QLabel *totalCount = nullptr;
    QLabel *total = nullptr;
    QLabel *totalAmt = nullptr;
};
