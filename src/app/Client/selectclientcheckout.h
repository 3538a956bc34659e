#pragma once

// The member picker of the two settlement dialogs (the checkout's and the refund's
// stored-value buttons): it lies over the dialog, lists what the server answers to an
// empty search at once, searches by card number, phone or name, and hands the chosen
// member back with sendClientInfo, or tells the dialog that the cashier gave up with
// cancelSelectClient. Exactly one of the two goes out, once; then the picker deletes
// itself. Stopped members are never listed.

#include "Widgets/tablemodelfactory.h"
#include "Widgets/listpicker.h"
#include "api/clientrecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QModelIndex>
#include <QVector>

class QStandardItemModel;

class SelectClientCheckOut : public ListPicker
{
    Q_OBJECT
public:
    explicit SelectClientCheckOut(QWidget *parent);

    void queryClient(const QString &key);
    void fillClientTable(const QVector<ClientRecord::Listed> &members);
    void fillBlankRows(int firstRow);

signals:
    // Valid only during the call.
    void sendClientInfo(QJsonObject *member);
    void cancelSelectClient();

public slots:
    void tableDoubleClick(QModelIndex index);
    void on_addClient_clicked();
    void on_cancle_btn_clicked();
    void on_close_clicked();
    void on_pb_Search_clicked();
    void noClientTip();

protected:
    void chooseCurrent() override { on_addClient_clicked(); }
    void giveUp() override { on_cancle_btn_clicked(); }
    void searchAgain() override { on_pb_Search_clicked(); }

private:
    bool m_done = false; // a member was handed over or the picker was cancelled
    TableModelFactory m_factory;
    QStandardItemModel *m_model = nullptr;
    QVector<ClientRecord::Listed> m_members; // the members of the table's first rows, in their order
};
