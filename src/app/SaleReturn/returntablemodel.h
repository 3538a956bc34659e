#pragma once

// The return table as a view of the return's typed lines: a Returns::ReturnBill shown in
// the 27 columns of the return layout (TableModelFactory::ReturnCol), each cell formatted
// when it is read, with the texts, icons and alignments the return screen has always
// shown. The table keeps at least its filler rows (ten, or as many as the screen's height
// holds), the ones past the lines empty, so that the grid looks the same with no line.
//
// The model writes no line: the return's controller writes the bill, and the model hears
// every change (Returns::ReturnBillObserver) and tells its views.

#include "Widgets/tablemodelfactory.h"

#include "returns/linechanges.h"
#include "returns/returnlines.h"

#include <QAbstractTableModel>
#include <QStringList>

class ReturnTableModel : public QAbstractTableModel, private Returns::ReturnBillObserver
{
    Q_OBJECT

public:
    using Col = TableModelFactory::ReturnCol;

    // A view of `bill`, which stays the return's and must outlive the model.
    explicit ReturnTableModel(const Returns::ReturnBill &bill, QObject *parent = nullptr);
    ~ReturnTableModel() override;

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

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The bill's changes, told to the views.
    void lineAboutToBeAdded(int row) override;
    void lineAdded(int row) override;
    void lineReplaced(int row) override;
    void lineAboutToBeRemoved(int row) override;
    void lineRemoved(int row) override;
    void tickSet(int row) override;
    void aboutToClear() override;
    void cleared() override;
    void billGone() override { m_billGone = true; }

    int shownRows(int lines) const { return qMax(lines, m_fillerRows); }

    int m_fillerRows = 10;
    bool m_numbered = false;
    int m_numbersFrom = -1; // a row going: the lines from here show their former numbers
    bool m_inserting = false; // a line comes past the filler rows: a row is inserted
    int m_removingFrom = 0;   // the rows shown before a line goes
    bool m_billGone = false;  // the return went before its table (a closing window)

    const Returns::ReturnBill &m_bill;
    QStringList m_headers;
};
