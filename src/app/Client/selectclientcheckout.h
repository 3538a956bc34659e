#pragma once

// The member picker of the checkout, kept minimal until the members' windows are built:
// a search line "tx_search" over the server's member query and a plain list of what it
// found. It covers its parent, emits the chosen member and deletes itself; Escape or the
// close button give the parent the focus, emit cancelSelectClient() and delete it.

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

class SelectClientCheckOut : public QWidget
{
    Q_OBJECT
public:
    explicit SelectClientCheckOut(QWidget *parent);

    // A member record of the server (lower-case keys) under the names the till uses.
    static QJsonObject clientRecord(const QJsonObject &serverMember);

signals:
    // Valid only during the call.
    void sendClientInfo(QJsonObject *member);
    void cancelSelectClient();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void search();
    void choose(int index);
    void cancel();

    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QJsonArray m_found;
    QJsonObject m_chosen;
};
