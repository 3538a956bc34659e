#pragma once

// The sale table: a view of the bill (sale/bill.h). Its 37 columns are the fields of a
// line (BillField); a cell shows the text made from the typed field when it is asked for
// (BillLine::text), a field without a value and a blank row below the lines show nothing. The
// bill is the sale's (SaleOrder::bill), handed to the model, which observes it: every write to
// the bill, the pricing's or a cashier's edit (setData), is announced by dataChanged (or by the
// row signals), which the view and the sale screen's change handler answer.

#include "sale/bill.h"

#include <QAbstractTableModel>
#include <QStringList>

class SaleTableModel : public QAbstractTableModel, private BillObserver
{
    Q_OBJECT

public:
    // A view of `bill`, which must outlive the model; the bill gets blank rows up to `rows`.
    SaleTableModel(const QStringList &headers, Bill &bill, int rows, QObject *parent = nullptr);
    ~SaleTableModel() override;

    Bill &bill() { return m_bill; }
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

private:
    void fieldChanged(int row, int field) override;
    void rowsAboutToBeInserted(int row, int count) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int row, int count) override;
    void rowsRemoved() override;

    QStringList m_headers;
    Bill &m_bill;
};
