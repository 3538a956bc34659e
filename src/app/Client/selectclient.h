#pragma once

// The member picker: when a member search matches several members, the opener lays
// this over itself with the matches (stopped members are never listed). The cashier may
// search again inside it and picks a row; the picker hands the member to its opener
// with sendClientInfo, read back from the row's cells, and goes.

#include "Widgets/tablemodelfactory.h"
#include "Widgets/listpicker.h"
#include "api/clientrecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QModelIndex>
#include <QString>
#include <QVector>

class QStandardItemModel;

class SelectClient : public ListPicker
{
    Q_OBJECT
public:
    // `members`: member records of the opener's member query; `text`: what was searched
    // for (marked in the card numbers, names and phones), "" for a list of everyone.
    SelectClient(const QJsonArray &members, const QString &text, QWidget *parent = nullptr);

    // A search inside the picker for `key`, as typed.
    void queryClient(const QString &key);

signals:
    // Once, with the chosen member; the record lives only during the call.
    void sendClientInfo(QJsonObject *member);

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
    void buildForm();
    void setUpTable();
    void fill(const QVector<ClientRecord::Listed> &members);

    QString m_searchText;
    int m_memberStore = 0; // "IsMemberStore": 0 shows points, anything else the balance
    bool m_done = false;   // a member was handed over or the picker was closed
    TableModelFactory m_factory;
    QStandardItemModel *m_model = nullptr;
    QVector<ClientRecord::Listed> m_members; // the members of the table's rows, in their order
};
