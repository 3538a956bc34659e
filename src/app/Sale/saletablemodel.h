#pragma once

// The sale table: a view of the bill (sale/bill.h). Its 37 columns are the fields of a
// line in the order of TableModelFactory::SaleCol; a cell shows the field's text, a blank
// row below the lines shows nothing. A cashier's edit (setData) writes the line's field
// and is announced by dataChanged, which the sale screen's change handler answers.

#include "sale/bill.h"

#include <QAbstractTableModel>
#include <QStringList>

class SaleTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    SaleTableModel(const QStringList &headers, int rows, QObject *parent = nullptr);

    const Bill &bill() const { return m_bill; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // A plain write of one field of line `row` (a row past the end is added blank first);
    // announced when the text changed.
    void setCell(int row, int column, const QString &text);
    // Keeps `price` behind the list price line `row` shows now.
    void keepExactPrice(int row, double price);
    // Puts a finished line at `row`: a blank row there is replaced in one insert, a row
    // past the end is added, a line already there is written over field by field.
    void placeLine(int row, const BillLine &line);
    // The pricing has brought line `row`'s prices in step (Bill::changedLines).
    void markDone(int row) { m_bill.markDone(row); }

private:
    QStringList m_headers;
    Bill m_bill;
};
