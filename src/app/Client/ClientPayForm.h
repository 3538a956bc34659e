#pragma once

// The member top-up form, kept minimal until the members' windows are built: a cash
// top-up of the amount typed into "tx_balance", saved with the server's top-up action.
// It stands over its parent; after a saved top-up it emits SaveOver with the member's
// new Balance and deletes itself. The close button or Escape delete it without a signal.

#include <QJsonObject>
#include <QWidget>

class QLineEdit;

class ClientPayForm : public QWidget
{
    Q_OBJECT
public:
    // `request`: ClientId, ClientCode, ClientName, Balance (text), IsOpenWeChat.
    ClientPayForm(const QJsonObject &request, QWidget *parent);

signals:
    void SaveOver(QJsonObject result);
    void signal_send(int type, QJsonObject message);

public slots:
    void on_Number_confirm_clicked();
    void on_pb_close_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QJsonObject m_request;
    QLineEdit *m_amount = nullptr;
    // The id of the top-up record, kept while the same amount is sent again after a
    // failure, so that the server stores it once.
    QString m_tillBillId;
    double m_sentAmount = 0;
};
