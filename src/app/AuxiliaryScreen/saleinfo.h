#pragma once

// The customer display's bill view: the bill's lines, the member, the item count and the
// total, and over them the amount-due overlay, the payment QR and pay-code overlays, the
// top-up band and the farewells. The sale screen hands it every display message through
// loadData; it asks to be closed (signal_return) when the bill is at rest with nothing
// over it, and one second after the farewell of a saved sale.

#include "money.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class Code2D;
class PayCode;
class QLabel;
class QTableWidget;
class QTimer;
class goodbye;
class settlement;
class topup;
class topupfailed;

class SaleInfo : public QWidget
{
    Q_OBJECT

public:
    // Takes `parent`'s size (the display window's).
    explicit SaleInfo(QWidget *parent = nullptr);
    ~SaleInfo() override;

    // Every message handed over, in order.
    const QList<QJsonObject> &messages() const { return m_messages; }

    // The farewells last this long (ms).
    static constexpr int saleFarewellMs = 1000;
    static constexpr int topUpFarewellMs = 3000;

public slots:
    void loadData(QJsonObject message);
    // The farewell of a sale is over.
    void slot_over();

signals:
    void signal_return();

private:
    void initTable();
    void refresh(const QJsonObject &message);
    void clear(const QJsonObject &message);
    void card(const QJsonObject &message);
    void mobilePay(const QJsonObject &message);
    void code2dPath(const QJsonObject &message);
    void checkoutquit();
    void showSettlement();
    void closeSettlement();
    void closePayViews();
    void closeTopUp();
    // A guest's bill without lines and nothing over it (`leaving`, a farewell on its way
    // out, counts as gone): the display goes back to its welcome.
    bool atRest(const QWidget *leaving = nullptr) const;
    void returnIfAtRest(const QWidget *leaving = nullptr);
    // The farewell `view` goes after `ms`, by its own single-shot timer.
    QTimer *startFarewell(QWidget *view, int ms);
    void showOverlay(QWidget *overlay);

    int viewWidth = 0;
    int viewHeight = 0;
    QJsonObject lastMessage;
    QList<QJsonObject> m_messages;
    UnitPrice totalAmount; // the amount due, at the shop's price digits
    double totalCount = 0;
    Money discountTotal;
    QString memberName;
    QString memberCode;
    bool isMemberBound = false;
    QString qrPath; // the QR picture of the payment under way

    QPointer<settlement> settlementView;
    QPointer<topup> topupView;
    QPointer<Code2D> qrView;
    QPointer<PayCode> payCodeView;
    QPointer<goodbye> goodbyeView;
    QPointer<topupfailed> topupFailedView;

    QTableWidget *tableWidget = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *countLabel = nullptr;
    QLabel *totalLabel = nullptr;
};
