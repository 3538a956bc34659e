#pragma once

// The member card, kept minimal until the members' windows are built: the bound
// member's name, card number, phone, rank, discount, points and balance as the server
// has them, with "重新选择" (emits signal_rechose) and a close button. The card does not
// edit the member yet; signal_updateClientInfo is there for the sale screen to connect.

#include <QJsonObject>
#include <QWidget>

class QLabel;

class ClientInfo : public QWidget
{
    Q_OBJECT
public:
    ClientInfo(const QString &clientId, QWidget *parent = nullptr);

signals:
    void signal_rechose();
    // After the member was edited: at least ClientName, ClientCode and Rate.
    void signal_updateClientInfo(QJsonObject member);

public slots:
    void on_pb_rechose_clicked();
    void on_pb_close_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_clientId;
    QLabel *m_details = nullptr;
};
