#pragma once

// Takes one Alipay or WeChat Pay payment of a fixed amount through the payment service,
// in one of two ways the cashier can switch between: a QR order whose picture the
// customer scans (polled every 2 s until paid), or the customer's pay code scanned into
// the window. It covers its opener, reports once with payOver (an OnlinePay::PayOutcome)
// and deletes itself; meanwhile it tells the customer display what it shows (types 9, 10, 11).
// After a payment the service confirmed, the way is remembered for the cashier.
//
// Money is never lost in silence: a cancel that did not stop an order is followed by an
// order query, so an order that was paid after all is settled (the window's own order)
// or reported for a refund (an order replaced, or given up on after the network failed:
// followed until its outcome is known, also after the window closed). Every order asked
// for carries the till's own number, so one whose answer never came can still be found:
// an order still being made when the window ends, or whose answer was lost, is cancelled
// by that number, although no window is left to read its answer.

#include "display/displayevent.h"
#include "money.h"
#include "onlinepayrules.h"
#include "payframe.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class LoadingForm;
class OnlinePayLogic;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class ClockTimer;
class SysDataDBHelper;

class ScanCodePayForm : public QWidget
{
    Q_OBJECT
public:
    // payType 1 Alipay, any other value WeChat Pay; payWay 1 starts with the QR code, any
    // other value with the pay code.
    ScanCodePayForm(int payType, Money money, int payWay, QWidget *parent);
    ~ScanCodePayForm() override;

    // The state tests read.
    int currentPayWay() const { return payWay; }
    int currentRequestState() const { return requestState; }
    QString currentOrderId() const { return orderId; }
    QString currentQrCodePath() const { return qrCodePath; }
    bool pollRunning() const;
    bool queryOutstanding() const { return isQuerying; }
    // Once shown: the pay-code input takes the keys (the scanner's).
    void focusCodeInput();

signals:
    void payOver(const OnlinePay::PayOutcome &result);
    void signal_send(const DisplayEvent::Event &event);

public slots:
    void on_pb_close_clicked();
    void slot_PayResultTimer();
    void slot_PayResult(const OnlinePay::Reply &reply);
    void on_pb_qrcode_clicked();
    void on_pb_barcode_clicked();
    void on_pb_openwebquest_clicked();
    void slot_showQrCode(QString path);
    void on_le_scanbarcode_returnPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void initForm();
    void exChangePayWay();
    void requestQrCode();
    void qrCodeResultLogic(const OnlinePay::Reply &reply);
    void barCodeResultLogic(const OnlinePay::Reply &reply);
    void queryResultLogic(const OnlinePay::Reply &reply);
    void cancelResultLogic(const OnlinePay::Reply &reply);
    void cancelOrder();
    void rememberPayWay(int way);
    void removeQrCode();

    void send(const OnlinePay::Request &request);
    void startPolling();
    void stopPolling();
    void showBusyTip();
    void hideBusyTip();
    void showPicture(const QString &path);
    void showWaitingForPicture();
    void paintTabs();
    // The order this window made before is replaced by a newer one: it is cancelled and
    // followed on its own, and its picture is no longer shown.
    void dropReplacedOrder(const QString &replacedId);
    // Paid as the service says: the way is remembered, the picture goes, the opener settles.
    void paidByService(int way);
    // Whether the order was paid is not known: the cashier checks and answers.
    bool askCustomerPaid();
    // After the closing cancel did not stop the order: one query decides.
    void confirmAfterCancel();
    // The network failed while the order was open: the cashier answers; "取消订单" lets the
    // order go to the follower.
    void settleByCashier();
    void finish(bool success);

    PayFrame frame;
    SysDataDBHelper *dbHelper = nullptr;
    OnlinePayLogic *payLogic = nullptr;
    QMovie *loadingMovie = nullptr;
    bool isBarcodePaying = false;
    int payType = 1;
    int payWay = 1;
    Money money;
    int requestState = 0;
    QString orderId;
    QString qrCodePath;
    bool isQuerying = false;
    ClockTimer *pollTimer = nullptr;
    bool isClosing = false;
    QPointer<LoadingForm> loadingForm;
    bool isFinished = false;
    // The till's number of the order the pay code out makes.
    QString codeTillOrderId;
    // orderId is the till's number of an order whose making was never confirmed.
    bool orderUnconfirmed = false;
    // The till's numbers of the orders asked for whose answer has not come. One the window
    // ends without is not taken: it is cancelled by that number, whenever it is made.
    QStringList ordersBeingMade;

    QPushButton *pb_qrcode = nullptr;
    QPushButton *pb_barcode = nullptr;
    QLabel *lbl_src = nullptr;
    QLabel *lbl_movie = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_8 = nullptr;
    QLabel *lbl_movie_2 = nullptr;
    QLabel *lbltips = nullptr;
    QLabel *label_9 = nullptr;
    QLabel *lblPayAmt = nullptr;
    QLineEdit *le_scanbarcode = nullptr;
    QPushButton *pb_openwebquest = nullptr;
};

// Follows an order that no window waits for any more (replaced by a newer one, given up
// on after the network failed, or paid but not kept) until its outcome is known: it is
// cancelled, and when the cancel did not stop it, queried; an order the service still
// holds open, or that could not be reached, is tried again after a growing pause. An
// order that turns out paid (or that the service no longer answers for) is shown to the
// cashier with its id and amount, for a refund. Its requests never block the GUI thread.
// Orders still open when the program ends are named in the log; they stay written down
// in the till's order journal and are followed again at the next start (OrderReplay).
class OrderFollower : public QObject
{
    Q_OBJECT
public:
    enum class Tell
    {
        OnlyRefunds, // silent when the order was stopped
        Outcome,     // the cashier also hears that the order was cancelled
    };
    static void follow(int payType, const QString &orderId, Money money, QWidget *promptOver,
                       Tell tell = Tell::OnlyRefunds);
    // The orders still followed, "<id> <amount>" each.
    static QStringList openOrders();
    // Ends every follow-up, each logged as still open (the program's end; tests).
    static void dropAll();
    // The first pause before a retry and its ceiling, in ms.
    static void setRetryPauses(int firstMs, int maxMs);

    ~OrderFollower() override;

private:
    OrderFollower(int payType, const QString &orderId, Money money, QWidget *promptOver, Tell tell);
    void sendCancel();
    void cancelAnswered(const OnlinePay::Reply &reply);
    void queryAnswered(const OnlinePay::Reply &reply);
    void retryLater();
    void report(bool paidForSure);
    void done();

    OnlinePayLogic *logic = nullptr;
    ClockTimer *retry = nullptr;
    int payType = 1;
    QString orderId;
    Money money;
    QPointer<QWidget> promptOver;
    Tell tell = Tell::OnlyRefunds;
    bool querying = false;
    bool known = false;
    int pauseMs = 0;
};
