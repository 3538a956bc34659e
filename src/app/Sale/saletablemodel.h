#pragma once

// The sale table: a read-only view of the bill (sale/bill.h). Its 37 columns are the
// fields of a line (BillField); a cell shows the text made from the typed field when it
// is asked for (BillLine::text), a field without a value shows nothing. The bill is the
// sale's (SaleOrder::bill), handed to the model, which observes it: only the sale's
// controller writes the bill (its verbs: a scan, the line editor, a removal), and every
// write is announced by dataChanged (or by the row signals), which the view and the sale
// screen's change handler answer. The model writes no line.
//
// The bill holds its lines only. The empty rows below them, which keep the grid's height
// on a short bill, are the model's: the table shows at least as many rows as it was given
// (and grown or trimmed to by insertRows and removeRows below the lines), and never fewer
// than it had when a line goes. A line that comes where an empty row was takes that row's
// place: the empty row is removed and the line inserted, as the view and the customer
// display are told; a line that comes in among the lines pushes one empty row off the end.
// A line that goes leaves an empty row at the end; a bill cleared whole leaves its empty
// rows where its lines stood.

#include "sale/bill.h"

#include <QAbstractTableModel>
#include <QStringList>

class SaleTableModel : public QAbstractTableModel, private BillObserver
{
    Q_OBJECT

public:
    // A view of `bill`, which must outlive the model, showing at least `rows` rows.
    SaleTableModel(const QStringList &headers, const Bill &bill, int rows,
                   QObject *parent = nullptr);
    ~SaleTableModel() override;

    const Bill &bill() const { return m_bill; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Nothing for an empty row below the lines.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // No cell takes an edit: a line changes through the sale's controller.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Empty rows, only below the lines (from the first row past them to the end).
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // Empty rows go, only below the lines: a line leaves through the sale's controller.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    void fieldChanged(int row, int field) override;
    void rowsAboutToBeInserted(int row, int count) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int row, int count) override;
    void rowsRemoved() override;
    void aboutToClear(int count) override;
    void cleared() override;
    void billGone() override { m_billGone = true; }

    QStringList m_headers;
    const Bill &m_bill;
    int m_rows = 0;         // the rows shown: the bill's lines and the empty rows below them
    int m_pending = 0;      // the rows the bill is inserting or removing
    int m_trim = 0;         // empty rows to drop at the end once the bill's insert is done
    bool m_billGone = false; // the sale went before its table (a closing window)
};
