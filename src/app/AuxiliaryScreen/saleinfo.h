#pragma once

// The customer display's bill view: the bill's lines, the member, the item count and the
// total, and over them the amount-due overlay, the payment QR and pay-code overlays, the
// top-up band and the farewells. The sale screen hands it every display message through
// loadData; it asks to be closed (signal_return) when the bill is at rest with nothing
// over it, and one second after the farewell of a saved sale.

#include "display/displayfeed.h"
#include "money.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class Code2D;
class PayCode;
class QLabel;
class LineTableView;
class QStandardItemModel;
class ClockTimer;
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

    // The last messages handed over, in order: at most `keptMessages`, the oldest going
    // first. The view keeps nothing else of them.
    const QList<DisplayMessage::Message> &messages() const { return m_messages; }
    static constexpr int keptMessages = 32;

    // The farewells last this long (ms).
    static constexpr int saleFarewellMs = 1000;
    static constexpr int topUpFarewellMs = 3000;

public slots:
    void loadData(const DisplayMessage::Message &message);
    // The farewell of a sale is over.
    void slot_over();

signals:
    void signal_return();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initTable();
    void refresh(const DisplayMessage::Summary &bill);
    // The table as the message tells it: every line anew, or the rows it removes and
    // inserts and the lines it adds or changes.
    void showWholeBill(const DisplayMessage::Summary &bill);
    void showChanges(const DisplayMessage::Summary &bill);
    void setLine(const DisplayMessage::Line &line);
    void emptyTable();
    void clear(const DisplayMessage::Message &message);
    void card(const DisplayMessage::Message &message);
    void mobilePay(const DisplayMessage::Message &message);
    void code2dPath(const DisplayMessage::Message &message);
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
    ClockTimer *startFarewell(QWidget *view, int ms);
    void showOverlay(QWidget *overlay);

    int viewWidth = 0;
    int viewHeight = 0;
    QList<DisplayMessage::Message> m_messages;
    // The lines at their list prices: the bill view and every overlay show the one saving
    // worked out from them.
    DisplayMessage::ListTotals listed;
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

    LineTableView *tableWidget = nullptr;
    QStandardItemModel *lines = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *countLabel = nullptr;
    QLabel *totalLabel = nullptr;
};
