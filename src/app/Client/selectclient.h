#pragma once

// The member picker: when a member search matches several members, the opener lays
// this over itself with the matches (stopped members are never listed). The cashier may
// search again inside it and picks a row; the picker hands the member to its opener
// with sendClientInfo, read back from the row's cells, and goes.

#include "KeyBoard/tablemodelfactory.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class SelectClient : public QWidget
{
    Q_OBJECT
public:
    // `members`: member records of the opener's member query; `text`: what was searched
    // for (marked in the card numbers, names and phones), "" for a list of everyone.
    SelectClient(const QJsonArray &members, const QString &text, QWidget *parent = nullptr);

    // A search inside the picker for `key`, as typed.
    void queryClient(const QString &key);
    // The member query: {IsSuccess: "true"/"false", Message, Data: member records}.
    QJsonObject queryClientByKey(const QString &key);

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
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void setUpTable();
    void fill(const QJsonArray &members);

    QString m_searchText;
    int m_memberStore = 0; // "IsMemberStore": 0 shows points, anything else the balance
    bool m_done = false;   // a member was handed over or the picker was closed
    TableModelFactory m_factory;
    QStandardItemModel *m_model = nullptr;

    QWidget *m_mainForm = nullptr;
    QWidget *m_content = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_cancel = nullptr;
};
