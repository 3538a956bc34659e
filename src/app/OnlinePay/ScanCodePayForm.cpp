#include "ScanCodePayForm.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "FileDownlader.h"
#include "LoadingForm.h"
#include "Logics.h"
#include "OrderJournal.h"
#include "Session.h"
#include "StringUtil.h"
#include "SysDataDBHelper.h"
#include "clock.h"
#include "onlinepayrules.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>

using OnlinePay::Operation;
using OnlinePay::ReplyKind;

namespace {

// How often an open order is asked after.
int pollMs()
{
    return Clock::interval(2000);
}
const QString kNetworkLost =
    QStringLiteral("网络出现异常，无法使用移动支付，请使用其他支付方式或检查网络。");
const QString kPaidUnknown =
    QStringLiteral("网络出现异常，系统无法知晓顾客是否已支付该订单，请确认后手动选择。");
const QString kSilentQueryError = QStringLiteral("查询订单出错，微信未返回正确数据。");

// Replies carry no key; written after a line of dashes, as every reply is.
void logReply(const OnlinePay::Reply &reply)
{
    qInfo().noquote() << QString(45, QLatin1Char('-'));
    qInfo().noquote() << "online pay reply:" << reply.text;
}

void label(const QString &css, QWidget *parent, QLabel **out, const char *name,
           const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(css);
    *out = l;
}

// The two halves of the pay-way switch in the title bar.
QString tabStyle(bool selected, bool left)
{
    return QStringLiteral("QPushButton{background:%1;color:#ffffff;font-size:14px;"
                          "font-family:\"微软雅黑\",\"宋体\";border:1px solid #ffffff;%2}")
        .arg(selected ? QStringLiteral("#02C59B") : QStringLiteral("#2E7EC3"),
             left ? QStringLiteral("border-top-left-radius:6px;border-bottom-left-radius:6px;")
                  : QStringLiteral("border-top-right-radius:6px;border-bottom-right-radius:6px;"));
}

} // namespace

ScanCodePayForm::ScanCodePayForm(int payType_, Money money_, int payWay_, QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<OnlinePay::PayOutcome>();
    buildForm();
    frame.fitTo(this);
    initForm();
    lblPayAmt->setText(QStringLiteral("￥") + money_.text());
    payType = payType_;
    money = money_;
    pollTimer = new ClockTimer(this);
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    pollTimer->setInterval(pollMs());
    connect(pollTimer, &ClockTimer::timeout, this, &ScanCodePayForm::slot_PayResultTimer);
    if (payWay_ == OnlinePay::QrCode) {
        payWay = OnlinePay::QrCode;
        exChangePayWay();
        requestQrCode();
    } else {
        payWay = OnlinePay::PayCode;
        exChangePayWay();
        le_scanbarcode->setFocus();
    }
}

ScanCodePayForm::~ScanCodePayForm()
{
    if (loadingForm)
        loadingForm->deleteLater();
}

void ScanCodePayForm::focusCodeInput()
{
    le_scanbarcode->setFocus(Qt::OtherFocusReason);
}

void ScanCodePayForm::buildForm()
{
    setObjectName(QStringLiteral("ScanCodePayForm"));
    setFocusPolicy(Qt::StrongFocus);
    frame.build(this, QSize(682, 461));
    QWidget *panel = frame.content_area;

    pb_qrcode = new QPushButton(QStringLiteral("扫码支付"), frame.top_widget);
    pb_qrcode->setObjectName(QStringLiteral("pb_qrcode"));
    pb_qrcode->setGeometry(241, 8, 100, 30);
    pb_barcode = new QPushButton(QStringLiteral("条码支付"), frame.top_widget);
    pb_barcode->setObjectName(QStringLiteral("pb_barcode"));
    pb_barcode->setGeometry(341, 8, 100, 30);
    for (QPushButton *b : {pb_qrcode, pb_barcode}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
    }

    label(QStringLiteral("padding-bottom:30px;background-color:#fff;border:1px solid #d7d7d7;"
                         "font-size:14px;color:#7d7d7d;"),
          panel, &lbl_src, "lbl_src", QStringLiteral("正在获取二维码"));
    lbl_src->setGeometry(60, 115, 241, 231);
    lbl_src->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    label(QStringLiteral("background:transparent;"), panel, &lbl_movie, "lbl_movie");
    lbl_movie->setGeometry(60 + (241 - 64) / 2, 115 + (231 - 64) / 2 - 10, 64, 64);
    lbl_movie->setAlignment(Qt::AlignCenter);

    const QString font = QStringLiteral("font-family:\"微软雅黑\",\"宋体\";");
    label(font + QStringLiteral("font-size:28px;color:#42434e;"), panel, &label_6, "label_6");
    label_6->setGeometry(350, 105, 300, 44);
    label(font + QStringLiteral("font-size:14px;color:#7d7d7d;"), panel, &label_8, "label_8");
    label_8->setGeometry(350, 155, 300, 24);
    label(QStringLiteral("background:transparent;"), panel, &lbl_movie_2, "lbl_movie_2");
    lbl_movie_2->setGeometry(350, 192, 20, 20);
    lbl_movie_2->setScaledContents(true);
    label(font + QStringLiteral("font-size:14px;color:#0087ef;"), panel, &lbltips, "lbltips",
          QStringLiteral("正在查询支付状态..."));
    lbltips->setGeometry(376, 190, 250, 24);
    label(font + QStringLiteral("font-size:18px;color:#22C399;"), panel, &label_9, "label_9",
          QStringLiteral("待支付"));
    label_9->setGeometry(350, 250, 200, 28);
    label(font + QStringLiteral("font-size:34px;color:#22C399;"), panel, &lblPayAmt, "lblPayAmt");
    lblPayAmt->setGeometry(350, 282, 320, 50);

    // The scanner types into this input; it is kept out of sight but holds the focus.
    le_scanbarcode = new QLineEdit(panel);
    le_scanbarcode->setObjectName(QStringLiteral("le_scanbarcode"));
    le_scanbarcode->setGeometry(0, 460, 1, 1);
    le_scanbarcode->setStyleSheet(QStringLiteral("border:none;background:transparent;"));

    pb_openwebquest = new QPushButton(QStringLiteral("支付遇到问题？"), panel);
    pb_openwebquest->setObjectName(QStringLiteral("pb_openwebquest"));
    pb_openwebquest->setGeometry(350, 380, 160, 30);
    pb_openwebquest->setFocusPolicy(Qt::NoFocus);
    pb_openwebquest->setCursor(Qt::PointingHandCursor);
    pb_openwebquest->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;"
                                                  "color:#3D9DEA;font-size:14px;text-align:left;") +
                                   font + QStringLiteral("}"));

    connect(frame.pb_close, &QPushButton::clicked, this, &ScanCodePayForm::on_pb_close_clicked);
    connect(pb_qrcode, &QPushButton::clicked, this, &ScanCodePayForm::on_pb_qrcode_clicked);
    connect(pb_barcode, &QPushButton::clicked, this, &ScanCodePayForm::on_pb_barcode_clicked);
    connect(pb_openwebquest, &QPushButton::clicked, this,
            &ScanCodePayForm::on_pb_openwebquest_clicked);
    connect(le_scanbarcode, &QLineEdit::returnPressed, this,
            &ScanCodePayForm::on_le_scanbarcode_returnPressed);
}

void ScanCodePayForm::initForm()
{
    orderId.clear();
    qrCodePath.clear();
    dbHelper = new SysDataDBHelper(this);
    // The window's requests end with it: a reply that comes after it closed does nothing.
    payLogic = new OnlinePayLogic(this);
    connect(payLogic, &OnlinePayLogic::answered, this, &ScanCodePayForm::slot_PayResult);
    loadingMovie = payLoadingMovie(this);
    lbl_movie->setMovie(loadingMovie);
    lbl_movie->hide();
    lbltips->hide();
    lbl_movie_2->hide();
    lbl_src->setText(QString());
    isClosing = false;
    isBarcodePaying = false;
    isQuerying = false;
    orderUnconfirmed = false;
}

bool ScanCodePayForm::pollRunning() const
{
    return pollTimer && pollTimer->isActive();
}

// ---------------------------------------------------------------- screen

void ScanCodePayForm::paintTabs()
{
    pb_qrcode->setStyleSheet(tabStyle(payWay == OnlinePay::QrCode, true));
    pb_barcode->setStyleSheet(tabStyle(payWay == OnlinePay::PayCode, false));
}

void ScanCodePayForm::showPicture(const QString &path)
{
    showPayPicture(lbl_src, path);
    lbl_movie->hide();
}

void ScanCodePayForm::showWaitingForPicture()
{
    lbl_src->setText(QStringLiteral("正在查询二维码"));
    lbl_src->setStyleSheet(
        QStringLiteral("padding-bottom:30px;background-color:#fff;border:1px solid #d7d7d7;"
                       "font-size:14px;color:#7d7d7d;"));
    lbl_movie->setMovie(loadingMovie);
    lbl_movie->show();
    loadingMovie->start();
}

void ScanCodePayForm::showBusyTip()
{
    lbltips->show();
    lbl_movie_2->show();
    lbl_movie_2->setMovie(loadingMovie);
    loadingMovie->start();
}

void ScanCodePayForm::hideBusyTip()
{
    lbltips->hide();
    loadingMovie->stop();
    lbl_movie_2->hide();
}

void ScanCodePayForm::exChangePayWay()
{
    qInfo().noquote() << "online pay: type" << payType << "way" << payWay << "amount"
                      << money.text();
    emit signal_send(OnlinePay::payStarted(payType, payWay, money));
    if (payWay == OnlinePay::QrCode) {
        label_6->setText(QStringLiteral("扫码支付"));
        label_8->setText(QStringLiteral("请出示左侧二维码给顾客扫描"));
        showPicture(qrCodePath);
    } else {
        label_6->setText(QStringLiteral("条码支付"));
        label_8->setText(QStringLiteral("请扫描顾客出示的付款码"));
        showPicture(QStringLiteral(":/images/resource/images/pay_scanbarcode2.png"));
        le_scanbarcode->setFocus();
    }
    paintTabs();
}

// ---------------------------------------------------------------- requests

void ScanCodePayForm::send(const OnlinePay::Request &request)
{
    if (!request.tillOrderId.isEmpty())
        ordersBeingMade << request.tillOrderId;
    // The request's body holds the payment key: it is never written out.
    payLogic->ask(request);
}

void ScanCodePayForm::requestQrCode()
{
    if (!qrCodePath.isEmpty()) {
        // The QR order is still the current one (a newer order drops the picture): its
        // picture is shown again and its polling resumes.
        showPicture(qrCodePath);
        showBusyTip();
        if (!isBarcodePaying) {
            requestState = 3;
            startPolling();
        }
        return;
    }
    requestState = 1;
    showWaitingForPicture();
    send(OnlinePay::qrCodeRequest(payType, money, OnlinePay::newTillOrderId()));
}

void ScanCodePayForm::startPolling()
{
    pollTimer->start(pollMs());
    slot_PayResultTimer();
}

void ScanCodePayForm::stopPolling()
{
    if (pollTimer->isActive())
        pollTimer->stop();
}

void ScanCodePayForm::slot_PayResultTimer()
{
    if (isQuerying || isFinished)
        return;
    isQuerying = true;
    send(OnlinePay::orderRequest(payType, Operation::GetOrderDetails, orderId));
}

void ScanCodePayForm::cancelOrder()
{
    send(OnlinePay::orderRequest(payType, Operation::Cancel, orderId));
    requestState = 4;
}

void ScanCodePayForm::dropReplacedOrder(const QString &replacedId)
{
    if (replacedId.isEmpty())
        return;
    // The old order may have been paid meanwhile; its cancel is followed on its own, also
    // once this window has gone. Its picture is not shown any more.
    OrderFollower::follow(payType, replacedId, money, parentWidget());
    if (!qrCodePath.isEmpty()) {
        removeQrCode();
        qrCodePath.clear();
    }
}

// ---------------------------------------------------------------- replies

void ScanCodePayForm::slot_PayResult(const OnlinePay::Reply &reply)
{
    logReply(reply);
    if (isFinished)
        return;
    const QString till = reply.tillOrderId;
    if (!till.isEmpty())
        ordersBeingMade.removeAll(till);
    const QString name = reply.tranName;
    Operation op = Operation::GetOrderDetails;
    const bool known = OnlinePay::operationOf(name, &op);
    if (known && op == Operation::Barcode)
        isBarcodePaying = false;

    switch (OnlinePay::sortReply(name, requestState)) {
    case ReplyKind::QrCode:
        qrCodeResultLogic(reply);
        return;
    case ReplyKind::PayCode:
        barCodeResultLogic(reply);
        return;
    case ReplyKind::Cancel:
        cancelResultLogic(reply);
        return;
    case ReplyKind::OrderDetails:
        break;
    }

    if (known && op != Operation::GetOrderDetails) {
        // A QR or pay-code reply that no longer fits: its order is not taken, and one it
        // made is cancelled so that nobody pays it. The outstanding query stays awaited.
        if (!reply.reachedService) {
            // Whether it made an order is not known: one it made is cancelled by the
            // till's number.
            OrderFollower::follow(payType, till, money, parentWidget());
            return;
        }
        if (!reply.succeeded)
            return;
        const QString stray = reply.orderId;
        if (stray.isEmpty() || stray == orderId)
            return;
        if (op == Operation::Barcode && !isClosing && reply.paid()) {
            // The customer's code was charged after the cashier had switched away: that is
            // the payment, and the order shown instead goes.
            const QString replaced = orderId;
            orderId = stray;
            orderUnconfirmed = false;
            dropReplacedOrder(replaced);
            send(OnlinePay::orderRequest(payType, Operation::GetOrderDetails, orderId));
            paidByService(OnlinePay::PayCode);
            return;
        }
        OrderFollower::follow(payType, stray, money, parentWidget());
        return;
    }
    isQuerying = false;
    if (isClosing)
        return; // the closing cancel decides now
    if (reply.succeeded) {
        orderUnconfirmed = false;
        queryResultLogic(reply);
        return;
    }
    if (!reply.reachedService) {
        stopPolling();
        settleByCashier();
        return;
    }
    if (orderUnconfirmed) {
        // The service made no order of the code whose answer was lost: the number is
        // closed for good, and the customer's code may be scanned again.
        stopPolling();
        hideBusyTip();
        orderUnconfirmed = false;
        requestState = 0;
        OrderFollower::follow(payType, orderId, money, parentWidget());
        orderId.clear();
        le_scanbarcode->setFocus();
        Common::alert(QStringLiteral("付款码未扣款，请重新扫码。"), this);
        return;
    }
    const QString message = reply.message;
    if (message != kSilentQueryError)
        Common::alert(message, this);
}

void ScanCodePayForm::qrCodeResultLogic(const OnlinePay::Reply &reply)
{
    if (reply.succeeded) {
        const QString replaced = orderId;
        orderId = reply.orderId;
        orderUnconfirmed = false;
        dropReplacedOrder(replaced);
        auto *downloader = new FileDownlader;
        downloader->setUrl(reply.pictureUrl);
        downloader->setLocalPath(OnlinePay::qrPicturePath(AppProperty::HomeDir, orderId));
        connect(downloader, &FileDownlader::Completed, this, &ScanCodePayForm::slot_showQrCode);
        connect(downloader, &QThread::finished, downloader, &QObject::deleteLater);
        downloader->start(QThread::InheritPriority);
        requestState = 3;
        startPolling();
        return;
    }
    if (!reply.reachedService) {
        // The order may have been made although its answer was lost: it is never shown,
        // so it is cancelled by the till's number.
        OrderFollower::follow(payType, reply.tillOrderId, money, parentWidget());
        stopPolling();
        if (Common::alert(kNetworkLost, this) != 0) {
            // The window gives up: an order it had (a code waiting for the customer's
            // confirmation) is cancelled and followed too.
            dropReplacedOrder(orderId);
            finish(false);
        }
        return;
    }
    Common::alert(reply.message, this);
}

void ScanCodePayForm::slot_showQrCode(QString path)
{
    if (isFinished)
        return;
    emit signal_send(DisplayEvent::PayPicture{path});
    // Only the current order's picture is shown: one of a replaced order is stale.
    if (payWay != OnlinePay::QrCode || orderId.isEmpty() ||
        path != OnlinePay::qrPicturePath(AppProperty::HomeDir, orderId))
        return;
    qInfo().noquote() << "online pay picture shown:" << path;
    qrCodePath = path;
    showPicture(qrCodePath);
    showBusyTip();
}

void ScanCodePayForm::on_le_scanbarcode_returnPressed()
{
    if (isFinished)
        return;
    if (isBarcodePaying) {
        Common::banner(2, QStringLiteral("订单生成中，请稍后再试！"), parentWidget());
        return;
    }
    isBarcodePaying = true;
    codeTillOrderId = OnlinePay::newTillOrderId();
    send(OnlinePay::payCodeRequest(payType, money, le_scanbarcode->text(), codeTillOrderId));
    // The code is on its way; the next scan starts afresh.
    le_scanbarcode->clear();
    requestState = 2;
    showBusyTip();
}

void ScanCodePayForm::barCodeResultLogic(const OnlinePay::Reply &reply)
{
    if (isClosing) {
        // Closed while the code was out: whatever order it made is cancelled now, by the
        // till's number when the answer was lost.
        if (!reply.succeeded && !reply.reachedService) {
            dropReplacedOrder(orderId);
            orderId = codeTillOrderId;
            cancelOrder();
            return;
        }
        if (reply.succeeded) {
            const QString replaced = orderId;
            orderId = reply.orderId;
            dropReplacedOrder(replaced);
        }
        if (orderId.isEmpty())
            finish(false);
        else
            cancelOrder();
        return;
    }
    if (!reply.succeeded) {
        hideBusyTip();
        le_scanbarcode->clear();
        if (!reply.reachedService) {
            // The code may have been charged although no answer came back (or none the
            // till could read): the order is asked for by the till's number before another
            // code is taken.
            stopPolling();
            const QString replaced = orderId;
            orderId = codeTillOrderId;
            dropReplacedOrder(replaced);
            orderUnconfirmed = true;
            requestState = 3;
            showBusyTip();
            startPolling();
            return;
        }
        Common::alert(reply.message, this);
        return;
    }
    const QString replaced = orderId;
    orderId = reply.orderId;
    orderUnconfirmed = false;
    dropReplacedOrder(replaced);
    const QString status = reply.payStatus;
    if (status == QLatin1String("1")) {
        // Paid at once. One query tells the service the till has seen it; its answer is
        // not awaited.
        send(OnlinePay::orderRequest(payType, Operation::GetOrderDetails, orderId));
        paidByService(payWay);
        return;
    }
    if (status == QLatin1String("0")) {
        requestState = 3;
        startPolling();
        return;
    }
    // Nothing has happened yet: the window waits for another pay code.
    hideBusyTip();
}

void ScanCodePayForm::queryResultLogic(const OnlinePay::Reply &reply)
{
    if (requestState != 3)
        return;
    const QString status = reply.payStatus;
    if (status == QLatin1String("1")) {
        stopPolling();
        paidByService(payWay);
    } else if (status == QLatin1String("2")) {
        Common::banner(2, QStringLiteral("支付失败，请重新付款"), this);
    }
}

void ScanCodePayForm::cancelResultLogic(const OnlinePay::Reply &reply)
{
    const bool stopped = reply.cancelReturnedMoney();
    if (reply.succeeded) {
        if (stopped)
            removeQrCode();
        else if (reply.payStatus == QLatin1String("2"))
            Common::banner(3, QStringLiteral("撤销订单失败"), parentWidget());
    } else if (reply.reachedService) {
        Common::alert(reply.message, this);
    }
    if (!isClosing)
        return;
    if (stopped) {
        finish(false);
        return;
    }
    // The order was not stopped: the customer may have paid it. Asked once before the
    // window reports.
    confirmAfterCancel();
}

void ScanCodePayForm::confirmAfterCancel()
{
    auto *query = new OnlinePayLogic(this);
    connect(query, &OnlinePayLogic::answered, this, [this](const OnlinePay::Reply &reply) {
        logReply(reply);
        if (isFinished)
            return;
        if (reply.succeeded && reply.paid()) {
            paidByService(payWay);
            return;
        }
        if (!reply.reachedService) {
            settleByCashier();
            return;
        }
        // Not stopped and not paid: the customer could still pay it.
        dropReplacedOrder(orderId);
        finish(false);
    });
    query->ask(OnlinePay::orderRequest(payType, Operation::GetOrderDetails, orderId));
}

bool ScanCodePayForm::askCustomerPaid()
{
    return Common::confirm(kPaidUnknown, QStringLiteral("顾客已支付"), QStringLiteral("取消订单"),
                           this) == 1;
}

void ScanCodePayForm::settleByCashier()
{
    const bool paid = askCustomerPaid();
    if (!paid)
        dropReplacedOrder(orderId); // "取消订单": cancelled and followed until known
    finish(paid);
}

void ScanCodePayForm::paidByService(int way)
{
    stopPolling();
    rememberPayWay(way);
    removeQrCode();
    Common::banner(1, QStringLiteral("支付成功"), parentWidget());
    finish(true);
}

void ScanCodePayForm::finish(bool success)
{
    if (isFinished)
        return;
    isFinished = true;
    stopPolling();
    // The orders still being made are not taken, and their answers will reach no window:
    // each is cancelled by the till's number now, and followed on its own.
    for (const QString &till : qAsConst(ordersBeingMade)) {
        if (till != orderId)
            OrderFollower::follow(payType, till, money, parentWidget());
    }
    ordersBeingMade.clear();
    if (loadingForm)
        loadingForm->deleteLater();
    deleteLater();
    emit payOver(OnlinePay::payOverResult(success, QString(), orderId));
}

// ---------------------------------------------------------------- switching and closing

void ScanCodePayForm::on_pb_qrcode_clicked()
{
    if (payWay != OnlinePay::PayCode || isFinished || isClosing)
        return;
    stopPolling();
    payWay = OnlinePay::QrCode;
    exChangePayWay();
    requestQrCode();
}

void ScanCodePayForm::on_pb_barcode_clicked()
{
    if (payWay != OnlinePay::QrCode || isFinished || isClosing)
        return;
    stopPolling();
    payWay = OnlinePay::PayCode;
    exChangePayWay();
    hideBusyTip();
    le_scanbarcode->setFocus();
}

void ScanCodePayForm::on_pb_close_clicked()
{
    if (isFinished || isClosing)
        return;
    qInfo().noquote() << "移动支付界面关闭";
    emit signal_send(DisplayEvent::PayClosed());
    stopPolling();
    isClosing = true;
    if (!orderId.isEmpty() || isBarcodePaying) {
        loadingForm = Common::loadding(QStringLiteral("正在撤销支付订单"), this);
        loadingForm->show();
        // A pay code still out may be charged: its answer is awaited, then its order
        // cancelled with the rest.
        if (!isBarcodePaying)
            cancelOrder();
        return;
    }
    finish(false);
}

void ScanCodePayForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        on_pb_close_clicked();
    event->accept(); // nothing reaches the checkout behind the window
}

void ScanCodePayForm::on_pb_openwebquest_clicked()
{
    // The browser comes to the front: the till steps aside, the payment stays open.
    Common::OpenWebAside(QUrl(ActionURL::PRODUCT_ACTION + QStringLiteral("payproblem.html")), this);
    // The click gave the focus to the window itself: the scanner's next code must still
    // land in the code entry.
    focusCodeInput();
}

// ---------------------------------------------------------------- local files

void ScanCodePayForm::rememberPayWay(int way)
{
    OnlinePay::rememberPayWay(*dbHelper, Session::current().login().getUserId(), way);
}

void ScanCodePayForm::removeQrCode()
{
    if (qrCodePath.isEmpty())
        return;
    qInfo().noquote() << "online pay picture removed:" << qrCodePath;
    QFile::remove(qrCodePath);
}

// ---------------------------------------------------------------- orders let go

namespace {

QList<OrderFollower *> &followed()
{
    static QList<OrderFollower *> list;
    return list;
}

int firstPauseMs = 1000;
int maxPauseMs = 30000;

} // namespace

void OrderFollower::follow(int payType, const QString &orderId, Money money, QWidget *promptOver,
                           Tell tell)
{
    if (orderId.isEmpty())
        return;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // What is still open when the program ends is written down before the log closes.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                QCoreApplication::instance(), [] { OrderFollower::dropAll(); });
    }
    for (OrderFollower *f : followed()) {
        if (f->orderId == orderId && f->payType == payType) {
            // Already followed: the stronger promise to the cashier holds.
            if (tell == Tell::Outcome)
                f->tell = tell;
            return;
        }
    }
    new OrderFollower(payType, orderId, money, promptOver, tell);
}

QStringList OrderFollower::openOrders()
{
    QStringList out;
    for (const OrderFollower *f : followed())
        out << f->orderId + QLatin1Char(' ') + f->money.text();
    return out;
}

void OrderFollower::dropAll()
{
    const QList<OrderFollower *> all = followed();
    for (OrderFollower *f : all)
        delete f;
}

void OrderFollower::setRetryPauses(int firstMs, int maxMs)
{
    firstPauseMs = firstMs;
    maxPauseMs = maxMs;
}

OrderFollower::OrderFollower(int payType_, const QString &orderId_, Money money_,
                             QWidget *promptOver_, Tell tell_)
    : QObject(QCoreApplication::instance()), payType(payType_), orderId(orderId_), money(money_),
      promptOver(promptOver_), tell(tell_), pauseMs(firstPauseMs)
{
    followed().append(this);
    qInfo().noquote() << "online pay: following order" << orderId << money.text();
    logic = new OnlinePayLogic(this);
    connect(logic, &OnlinePayLogic::answered, this, [this](const OnlinePay::Reply &reply) {
        logReply(reply);
        if (known)
            return;
        if (querying)
            queryAnswered(reply);
        else
            cancelAnswered(reply);
    });
    retry = new ClockTimer(this);
    retry->setSingleShot(true);
    connect(retry, &ClockTimer::timeout, this, &OrderFollower::sendCancel);
    sendCancel();
}

OrderFollower::~OrderFollower()
{
    followed().removeAll(this);
    if (!known)
        qWarning().noquote() << "online pay: order still open, outcome unknown:" << orderId
                             << "amount" << money.text();
}

void OrderFollower::sendCancel()
{
    querying = false;
    logic->ask(OnlinePay::orderRequest(payType, Operation::Cancel, orderId));
}

void OrderFollower::cancelAnswered(const OnlinePay::Reply &reply)
{
    if (reply.cancelReturnedMoney()) {
        QFile::remove(OnlinePay::qrPicturePath(AppProperty::HomeDir, orderId));
        if (tell == Tell::Outcome)
            Common::alert(
                QStringLiteral("支付订单已撤销\n订单号：%1\n金额：￥%2\n款项将原路退回顾客。")
                    .arg(orderId, money.text()),
                promptOver ? promptOver.data() : nullptr);
        done();
        return;
    }
    querying = true;
    logic->ask(OnlinePay::orderRequest(payType, Operation::GetOrderDetails, orderId));
}

void OrderFollower::queryAnswered(const OnlinePay::Reply &reply)
{
    if (reply.succeeded) {
        if (reply.paid()) {
            report(true);
            done();
            return;
        }
        retryLater(); // still open: the customer could pay it yet
        return;
    }
    if (reply.reachedService) {
        // The service answers for no such order any more: the cashier checks by hand.
        report(false);
        done();
        return;
    }
    retryLater();
}

void OrderFollower::retryLater()
{
    qInfo().noquote() << "online pay: order" << orderId << "still open, tried again in" << pauseMs
                      << "ms";
    retry->start(pauseMs);
    pauseMs = qMin(pauseMs * 2, maxPauseMs);
}

void OrderFollower::done()
{
    known = true;
    followed().removeAll(this);
    deleteLater();
}

void OrderFollower::report(bool paidForSure)
{
    known = true; // nothing more is taken while the cashier reads
    const QString text =
        QStringLiteral("撤销订单失败\n订单号：%1\n金额：￥%2\n").arg(orderId, money.text()) +
        (paidForSure ? QStringLiteral("顾客已支付该订单，请为顾客退款。")
                     : QStringLiteral("无法确认顾客是否已支付该订单，请核实后为顾客退款。"));
    qWarning().noquote() << "online pay: order not cancelled" << orderId << money.text();
    Common::alert(text, promptOver ? promptOver.data() : nullptr);
    // The cashier has it in hand now: a later start does not tell it again.
    OrderJournal::close(orderId);
}
