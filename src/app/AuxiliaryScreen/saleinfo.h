#pragma once

// The customer display's bill view, kept minimal until the display's own windows are
// built: the bill's lines and totals with the member's masked name, and over them the
// settlement, payment, top-up and goodbye views. It keeps every message handed to it,
// and asks to be closed (signal_return) when the bill is at rest with no view up and
// one second after the goodbye of a saved sale.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QTableWidget;
class QTimer;

class SaleInfo : public QWidget
{
    Q_OBJECT

public:
    explicit SaleInfo(QWidget *parent = nullptr);

    // Every message handed over, in order.
    const QList<QJsonObject> &messages() const { return m_messages; }

public slots:
    void loadData(QJsonObject message);
    // A bill summary.
    void refresh(QJsonObject message);
    // The bill was cleared.
    void clear(QJsonObject message);
    // The member top-up card, its result or its end.
    void card(QJsonObject message);

signals:
    void signal_return();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Flash
    {
        None,
        Goodbye,
        TopUpDone,
        TopUpFailed
    };

    QLabel *makeView(const char *name);
    void emptyTable();
    void drawBill();
    void showViews();
    void flash(Flash what, int ms);
    void flashEnded();

    QList<QJsonObject> m_messages;
    QJsonObject m_summary; // the last bill drawn
    QString m_clientName;
    QString m_clientCode;
    bool m_settling = false; // the settlement view is up
    bool m_cardOpen = false;
    int m_payView = 0; // 1 waiting for a payment, 2 its QR picture
    Flash m_flash = Flash::None;

    QLabel *m_member = nullptr;
    QLabel *m_totals = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_settlement = nullptr;
    QLabel *m_card = nullptr;
    QLabel *m_pay = nullptr;
    QLabel *m_code2d = nullptr;
    QLabel *m_flashView = nullptr;
    QTimer *m_flashTimer = nullptr;
};
