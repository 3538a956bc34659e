#pragma once

// The member picker of the sale screen, kept minimal until the members' windows are
// built: the members it is given, in a table "clientTableView" over its parent. A double
// click, Enter or the confirm button emits the chosen member and closes the picker;
// Escape or the close button close it and give the opener's "scanBarcode" the focus.

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QTableView;
class QStandardItemModel;

class SelectClient : public QWidget
{
    Q_OBJECT
public:
    // `members`: member records (ClientCode, ClientName, ClientTel, TotalPoints, PreAmt,
    // RankName, ...); `text`: what the cashier searched for.
    SelectClient(const QJsonArray &members, const QString &text, QWidget *parent = nullptr);

signals:
    // The record is valid only during the call.
    void sendClientInfo(QJsonObject *member);

public slots:
    void confirmChoice();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int row);

    QJsonArray m_members;
    QJsonObject m_chosen;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
};
