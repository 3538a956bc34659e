#pragma once

// The return table as a view of the return's typed lines: a Returns::ReturnBill shown in
// the 27 columns of the return layout (TableModelFactory::ReturnCol), each cell formatted
// when it is read, with the texts, icons and alignments the return screen has always
// shown. The table keeps at least its filler rows (ten, or as many as the screen's height
// holds), the ones past the lines empty, so that the grid looks the same with no line.

#include "Widgets/tablemodelfactory.h"

#include "returns/linechanges.h"
#include "returns/returnlines.h"

#include <QAbstractTableModel>
#include <QStringList>

class ReturnTableModel : public QAbstractTableModel, public Returns::LineWriter
{
    Q_OBJECT

public:
    using Col = TableModelFactory::ReturnCol;

    // A view of `bill`, which stays the return's: the model writes it through the calls
    // below and tells the views.
    explicit ReturnTableModel(Returns::ReturnBill &bill, QObject *parent = nullptr);

    // The text of one cell of `line`, shown at `row`, as the table shows it.
    static QString cellText(const Returns::ReturnLine &line, int row, int column);
    // The alignment a cell of `line` is shown with, or an invalid variant.
    static QVariant cellAlignment(const Returns::ReturnLine &line, int column);
    // The check box of a line of the original sale (ticked or not).
    static QString checkBoxIcon(bool ticked);

    const Returns::ReturnBill &bill() const { return m_bill; }
    const Returns::ReturnLine &line(int row) const { return m_bill.line(row); }

    // The empty rows the grid shows at least.
    void setFillerRows(int rows);
    // Every line shows its number, a line of the sale too (after a line was taken out),
    // until the table is emptied.
    void numberLines();

    // The bill's changes, told to the views.
    int addLine(const Returns::ReturnLine &line) override;
    void replaceLine(int row, const Returns::ReturnLine &line) override;
    void removeLine(int row) override;
    void setTicked(int row, bool ticked);
    void clearLines();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The cashier's edit of a line's count, price, rate or remark: the value is read as
    // it is typed and put into the line; text that is no number changes nothing.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // A line's cells are editable; the empty rows below the lines are not.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int shownRows(int lines) const { return qMax(lines, m_fillerRows); }

    int m_fillerRows = 10;
    bool m_numbered = false;
    int m_numbersFrom = -1; // a row going: the lines from here show their former numbers

    Returns::ReturnBill &m_bill;
    QStringList m_headers;
};
