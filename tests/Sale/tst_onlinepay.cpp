// The online-payment windows over an opener, against the local back office's payment
// service: the pay-way chooser, the integrated window in both ways (its requests, reply
// sorting, polling, switching, closing and the orders it must never lose) and the fixed
// QR-code window with its stored picture.

#include "CustomerDisplayParts.h"
#include "salewindow.h"

#include "OnlinePay/NoBindScanCodePayForm.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/choosepaytypeform.h"
#include "OnlinePay/onlinepayrules.h"

#include "ActionURL.h"
#include "Logics.h"
#include "Session.h"
#include "clock.h"
#include "os/BrowserOpener.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace salewindow;

namespace {

const QString kPaidAtOnce = QStringLiteral("134567890123456789");
const QString kPaidAtFirstQuery = QStringLiteral("334567890123456789");
const QString kFailing = QStringLiteral("434567890123456789");
const QString kWaiting = QStringLiteral("534567890123456789");

// What a payment window reported in its `at`th payOver.
OnlinePay::PayOutcome outcomeOf(const QSignalSpy &spy, int at = 0)
{
    return spy.at(at).first().value<OnlinePay::PayOutcome>();
}

// The opener: keeps the keys that reach it.
class Opener : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};

} // namespace

class TestOnlinePay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // chooser
    void chooserClickAnywhereOnATile_data();
    void chooserClickAnywhereOnATile();
    void chooserEscapeAndTexts();

    // integrated window
    void emptyPayCodeIsSentAndRefused();
    void closingWithNoOrderFailsAtOnce();
    void payCodePaidAtOnce();
    void keyInEveryRequestNeverInTheLog();
    void secondEnterWhileACodeIsOut();
    void waitingPayCodePolledUntilPaid();
    void failedOrderKeepsPolling();
    void qrOrderShownPolledAndPaid();
    void qrReplyFailures_data();
    void qrReplyFailures();
    void payCodeAfterQrOrderCancelsIt();
    void lateQrReplyIsNotTaken();
    void codeChargedAfterSwitchingAway();
    void orderStillBeingMadeIsCancelled_data();
    void orderStillBeingMadeIsCancelled();
    void lostCodeAnswerAfterSwitchingAwayIsCancelled();
    void queryRefusals_data();
    void queryRefusals();
    void networkFailureQuestion_data();
    void networkFailureQuestion();
    void delayedQueryIsNeverDoubled();
    void pollComesEveryTwoSeconds();
    void orderIdNeverLeavesTemp();
    void closingCancels_data();
    void closingCancels();
    void replacedOrderPaidIsReportedForRefund();
    void keysAndHelpPage();
    void payCodeAnswerLost_data();
    void payCodeAnswerLost();
    void closingWhileACodeIsOut();

    // fixed QR-code window
    void fixedOfflineShowsStoredPicture();
    void fixedOnlineDownloadsAnew();
    void fixedWithoutAnyPictureFails();
    void fixedButtons_data();
    void fixedButtons();

private:
    ScanCodePayForm *openScan(int payType, Money money, int way);
    int count(const QString &tran) const
    {
        return fx->office().requests(QStringLiteral("OnlinePay/") + tran).size();
    }
    int onlineRequests() const
    {
        int n = 0;
        for (const backoffice::RecordedRequest &r : fx->office().requests())
            n += r.action.startsWith(QLatin1String("OnlinePay/")) ? 1 : 0;
        return n;
    }
    QJsonObject order(const QString &id) const;
    QJsonArray orders() const;
    // The answers to `action` are held until letGo(), instead of for a time the test must
    // outlast.
    void holdAnswers(const QString &action)
    {
        fx->office().setDelay(QStringLiteral("OnlinePay/") + action, 60000);
    }
    // Lets the one held answer go, once its request has come.
    void letGo()
    {
        QTRY_COMPARE(fx->office().held(), 1);
        fx->office().releaseHeld();
    }
    QString remembered() const;
    // The orders the customer could still pay (or has paid) that were not cancelled.
    QStringList uncancelledOrders() const;
    QString temp() const { return fx->home() + QStringLiteral("/temp"); }

    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<Opener> opener;
    std::unique_ptr<QSignalSpy> overSpy;
    std::unique_ptr<QSignalSpy> sendSpy;
};

void TestOnlinePay::init()
{
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    logIn();
    AppProperty::HomeDir = fx->home();
    QDir(fx->home()).mkpath(QStringLiteral("temp"));
    BrowserOpener::setRecording(true);
    BrowserOpener::clear();
    opener = std::make_unique<Opener>();
    opener->resize(1024, 768);
    opener->show();
}

void TestOnlinePay::cleanup()
{
    OrderFollower::dropAll(); // nothing of this test follows its server into the next one
    overSpy.reset();
    sendSpy.reset();
    opener.reset();
    prompter.reset();
    fx.reset();
}

ScanCodePayForm *TestOnlinePay::openScan(int payType, Money money, int way)
{
    auto *form = new ScanCodePayForm(payType, money, way, opener.get());
    overSpy = std::make_unique<QSignalSpy>(form, &ScanCodePayForm::payOver);
    sendSpy = std::make_unique<QSignalSpy>(form, &ScanCodePayForm::signal_send);
    form->show();
    return form;
}

QJsonArray TestOnlinePay::orders() const
{
    QJsonArray all;
    fx->office().withStore([&all](backoffice::Store &s) { all = backoffice::onlinePayOrders(s); });
    return all;
}

QJsonObject TestOnlinePay::order(const QString &id) const
{
    for (const QJsonValue &v : orders()) {
        if (v.toObject().value(QStringLiteral("orderid")).toString() == id)
            return v.toObject();
    }
    return QJsonObject();
}

QStringList TestOnlinePay::uncancelledOrders() const
{
    QStringList ids;
    for (const QJsonValue &v : orders()) {
        if (!v.toObject().value(QStringLiteral("cancelled")).toBool())
            ids << v.toObject().value(QStringLiteral("orderid")).toString();
    }
    return ids;
}

QString TestOnlinePay::remembered() const
{
    SysDataDBHelper db;
    const auto rows = db.query(
        QStringLiteral("select value from z_ProductState where ID = ? and name = ?"),
        {Session::current().login().getUserId(), QStringLiteral("isrememberonlinepaytype")});
    return rows.isEmpty() ? QStringLiteral("none") : rows.first().value(QStringLiteral("value"));
}

// ---------------------------------------------------------------- chooser

void TestOnlinePay::chooserClickAnywhereOnATile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("way");
    for (const char *suffix : {"", "2", "3", "4"}) {
        QTest::newRow(qPrintable(QStringLiteral("pay code ") + QLatin1String(suffix)))
            << QStringLiteral("pb_barcodepay") + QLatin1String(suffix) << 2;
        QTest::newRow(qPrintable(QStringLiteral("qr code ") + QLatin1String(suffix)))
            << QStringLiteral("pb_qrcodepay") + QLatin1String(suffix) << 1;
    }
}

void TestOnlinePay::chooserClickAnywhereOnATile()
{
    QFETCH(QString, button);
    QFETCH(int, way);
    QPointer<ChoosePayTypeForm> chooser =
        new ChoosePayTypeForm(1, Money::fromFen(3650), opener.get());
    QStringList order;
    QJsonObject message;
    connect(chooser, &ChoosePayTypeForm::choosePayOver, this,
            [&order](int w) { order << QStringLiteral("over %1").arg(w); });
    connect(chooser, &ChoosePayTypeForm::signal_send, this,
            [&order, &message](const DisplayEvent::Event &m) {
                order << QStringLiteral("display");
                message = customerdisplay::eventJson(m);
            });
    chooser->show();
    QTest::mouseClick(child<QPushButton>(chooser, qPrintable(button)), Qt::LeftButton);
    // The choice first, then the customer display.
    QCOMPARE(order, (QStringList{QStringLiteral("over %1").arg(way), QStringLiteral("display")}));
    QCOMPARE(message, (QJsonObject{{QStringLiteral("type"), 9},
                                   {QStringLiteral("Paytype"), 1},
                                   {QStringLiteral("Payway"), way},
                                   {QStringLiteral("amt"), 36.5}}));
    QTRY_VERIFY(!chooser);
}

void TestOnlinePay::chooserEscapeAndTexts()
{
    QPointer<ChoosePayTypeForm> alipay =
        new ChoosePayTypeForm(1, Money::fromFen(1000), opener.get());
    QCOMPARE(textOf(alipay, "label_712111"), QStringLiteral("请选择支付宝支付方式"));
    QVERIFY(textOf(alipay, "pb_barcodepay4").contains(QStringLiteral("支付宝")));
    QVERIFY(textOf(alipay, "pb_qrcodepay4").contains(QStringLiteral("支付宝")));
    QCOMPARE(child<QWidget>(alipay, "content_area")->pos(),
             QPoint((1024 - 684) / 2, (768 - 461) / 2));
    // The backdrop covers the whole opener; the close button never takes the keys.
    QCOMPARE(alipay->size(), QSize(1024, 768));
    QCOMPARE(child<QWidget>(alipay, "mainForm")->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(child<QPushButton>(alipay, "pb_close")->focusPolicy(), Qt::NoFocus);
    delete alipay;

    QPointer<ChoosePayTypeForm> wechat =
        new ChoosePayTypeForm(2, Money::fromFen(1000), opener.get());
    QCOMPARE(textOf(wechat, "label_712111"), QStringLiteral("请选择微信支付方式"));
    QCOMPARE(textOf(wechat, "pb_barcodepay4"),
             QStringLiteral("用户打开微信钱包的刷卡界面\n商户扫码后提交完成支付"));
    QCOMPARE(textOf(wechat, "pb_qrcodepay4"),
             QStringLiteral("用户打开微信的扫一扫\n扫描商户的二维码后完成支付"));
    QSignalSpy over(wechat.data(), &ChoosePayTypeForm::choosePayOver);
    QSignalSpy display(wechat.data(), &ChoosePayTypeForm::signal_send);
    wechat->show();
    wechat->setFocus();
    QTest::keyClick(wechat, Qt::Key_Space); // ignored
    QCOMPARE(over.size(), 0);
    QTest::keyClick(wechat, Qt::Key_Escape);
    QCOMPARE(over.size(), 1);
    QCOMPARE(over.first().first().toInt(), 0);
    QCOMPARE(display.size(), 0);
    QVERIFY(opener->keys.isEmpty());
    QTRY_VERIFY(!wechat);
}

// ---------------------------------------------------------------- integrated window

void TestOnlinePay::emptyPayCodeIsSentAndRefused()
{
    ScanCodePayForm *form = openScan(1, Money::fromFen(2000), 2);
    QCOMPARE(onlineRequests(), 0); // the pay-code way sends nothing by itself
    QTest::keyClick(child<QLineEdit>(form, "le_scanbarcode"), Qt::Key_Return);
    QTRY_VERIFY(prompter->saw(QStringLiteral("付款码不能为空")));
    const QJsonObject body =
        fx->office().lastRequest(QStringLiteral("OnlinePay/alipayBarcode")).json;
    QCOMPARE(body.value(QStringLiteral("dynamic_id")), QJsonValue(QString()));
    QCOMPARE(body.value(QStringLiteral("money")).toDouble(), 20.0);
    QCOMPARE(body.value(QStringLiteral("key")).toString(), Session::current().payKey);
    QVERIFY(!Session::current().payKey.isEmpty());
    QCOMPARE(overSpy->size(), 0);
}

void TestOnlinePay::closingWithNoOrderFailsAtOnce()
{
    ScanCodePayForm *form = openScan(2, Money::fromFen(2000), 2);
    child<QPushButton>(form, "pb_close")->click();
    QCOMPARE(overSpy->size(), 1);
    QVERIFY(!outcomeOf(*overSpy).paid);
    QCOMPARE(outcomeOf(*overSpy).message, QString());
    QCOMPARE(outcomeOf(*overSpy).orderId, QString());
    QCOMPARE(customerdisplay::eventJson(sendSpy->last().first()),
             (QJsonObject{{QStringLiteral("type"), 11}}));
    QCOMPARE(onlineRequests(), 0);
}

void TestOnlinePay::payCodePaidAtOnce()
{
    QPointer<ScanCodePayForm> form = openScan(1, Money::fromFen(1880), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(overSpy->size(), 1);
    QVERIFY(outcomeOf(*overSpy).paid);
    QVERIFY(prompter->saw(QStringLiteral("支付成功")));
    QCOMPARE(remembered(), QStringLiteral("2"));
    QTRY_VERIFY(!form);
    // One query of the paid order, sent and not awaited.
    QTRY_COMPARE(count(QStringLiteral("alipayGetOrderDetails")), 1);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("OnlinePay/alipayGetOrderDetails"))
                 .json.value(QStringLiteral("orderid")),
             orders().last().toObject().value(QStringLiteral("orderid")));
    QCOMPARE(overSpy->size(), 1);
}

namespace {
QStringList *logLines = nullptr;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (logLines)
        logLines->append(text);
}
} // namespace

void TestOnlinePay::keyInEveryRequestNeverInTheLog()
{
    QStringList lines;
    logLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    ScanCodePayForm *form = openScan(2, Money::fromFen(1250), 1);
    QTRY_VERIFY(!form->currentOrderId().isEmpty());
    QTRY_VERIFY(!form->queryOutstanding());
    child<QPushButton>(form, "pb_close")->click();
    QTRY_COMPARE(overSpy->size(), 1);
    qInstallMessageHandler(previous);
    logLines = nullptr;
    int sent = 0;
    for (const backoffice::RecordedRequest &r : fx->office().requests()) {
        if (!r.action.startsWith(QLatin1String("OnlinePay/")))
            continue;
        ++sent;
        QCOMPARE(r.json.value(QStringLiteral("key")).toString(), Session::current().payKey);
    }
    QCOMPARE(sent, 3); // the QR order, one query, the cancel
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines)
        QVERIFY2(!line.contains(Session::current().payKey), qPrintable(line));

    // Another key opens nothing.
    OnlinePayLogic logic;
    QSignalSpy reply(&logic, &OnlinePayLogic::getOnlinePayResult);
    logic.getOnlinePay({{QStringLiteral("TranName"), QStringLiteral("wxpayQrcode")},
                        {QStringLiteral("money"), 3},
                        {QStringLiteral("key"), QStringLiteral("not-the-key")}});
    QTRY_COMPARE(reply.size(), 1);
    QCOMPARE(reply.first().first().toJsonObject().value(QStringLiteral("Message")).toString(),
             QStringLiteral("支付密钥无效"));
}

void TestOnlinePay::secondEnterWhileACodeIsOut()
{
    holdAnswers(QStringLiteral("wxpayBarcode"));
    ScanCodePayForm *form = openScan(2, Money::fromFen(990), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kWaiting);
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(prompter->saw(QStringLiteral("订单生成中，请稍后再试！")));
    QCOMPARE(prompter->last().severity, 2);
    letGo();
    // The waiting order is polled; a new code is taken again and replaces it.
    QTRY_COMPARE(form->currentRequestState(), 3);
    QCOMPARE(count(QStringLiteral("wxpayBarcode")), 1);
    const QString waitingId = form->currentOrderId();
    fx->office().clearOverride(QStringLiteral("OnlinePay/wxpayBarcode"));
    input->clear();
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(overSpy->size(), 1);
    QCOMPARE(count(QStringLiteral("wxpayBarcode")), 2);
    QTRY_VERIFY(order(waitingId).value(QStringLiteral("cancelled")).toBool());
}

void TestOnlinePay::waitingPayCodePolledUntilPaid()
{
    ScanCodePayForm *form = openScan(1, Money::fromFen(3000), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtFirstQuery);
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(child<QLabel>(form, "lbltips")->isVisible());
    QTRY_COMPARE(overSpy->size(), 1);
    QVERIFY(outcomeOf(*overSpy).paid);
    QCOMPARE(count(QStringLiteral("alipayGetOrderDetails")), 1);
    QCOMPARE(remembered(), QStringLiteral("2"));
}

void TestOnlinePay::failedOrderKeepsPolling()
{
    Clock::Timers timers;
    QPointer<ScanCodePayForm> form = openScan(1, Money::fromFen(3000), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kFailing);
    QTest::keyClick(input, Qt::Key_Return);
    const auto failures = [this] {
        return prompter->texts(Prompter::Banner).count(QStringLiteral("支付失败，请重新付款"));
    };
    QTRY_COMPARE(failures(), 1);
    QTRY_VERIFY(!form->queryOutstanding());
    // Asked again two seconds later, and failed again.
    const int queries = count(QStringLiteral("alipayGetOrderDetails"));
    timers.advance(1999);
    QCOMPARE(count(QStringLiteral("alipayGetOrderDetails")), queries);
    timers.advance(1);
    QTRY_COMPARE(failures(), 2);
    QCOMPARE(count(QStringLiteral("alipayGetOrderDetails")), queries + 1);
    QVERIFY(form->pollRunning());
    QCOMPARE(overSpy->size(), 0);
    // Closing cancels the open order and reports failure after its answer.
    const QString id = form->currentOrderId();
    child<QPushButton>(form, "pb_close")->click();
    QVERIFY(prompter->saw(QStringLiteral("正在撤销支付订单")));
    QCOMPARE(overSpy->size(), 0);
    QTRY_COMPARE(overSpy->size(), 1);
    QVERIFY(!outcomeOf(*overSpy).paid);
    QVERIFY(order(id).value(QStringLiteral("cancelled")).toBool());
    QTRY_VERIFY(!form);
}

void TestOnlinePay::qrOrderShownPolledAndPaid()
{
    Clock::Timers timers;
    QPointer<ScanCodePayForm> form = openScan(1, Money::fromFen(1250), 1);
    QCOMPARE(textOf(form, "lblPayAmt"), QStringLiteral("￥12.50"));
    QCOMPARE(textOf(form, "lbl_src"), QStringLiteral("正在查询二维码"));
    QTRY_COMPARE(count(QStringLiteral("alipayQrcode")), 1);
    // The picture lies in temp under the order's id and goes to the customer display.
    QTRY_VERIFY(!form->currentQrCodePath().isEmpty());
    const QString id = form->currentOrderId();
    const QString path = temp() + QLatin1Char('/') + id + QStringLiteral(".png");
    QCOMPARE(form->currentQrCodePath(), path);
    QVERIFY(QFile::exists(path));
    QVERIFY(child<QLabel>(form, "lbl_src")->styleSheet().contains(path));
    bool sentPicture = false;
    for (const QList<QVariant> &args : *sendSpy)
        sentPicture |= customerdisplay::eventJson(args.first()) ==
                       QJsonObject{{QStringLiteral("type"), 10}, {QStringLiteral("Path"), path}};
    QVERIFY(sentPicture);
    QVERIFY(child<QLabel>(form, "lbltips")->isVisible());
    // Paid at the third query: the first as the picture is shown, one at each tick of two
    // seconds after it.
    QTRY_VERIFY(!form->queryOutstanding());
    QCOMPARE(count(QStringLiteral("alipayGetOrderDetails")), 1);
    timers.advance(2000);
    QTRY_VERIFY(!form->queryOutstanding());
    QCOMPARE(count(QStringLiteral("alipayGetOrderDetails")), 2);
    QCOMPARE(overSpy->size(), 0);
    timers.advance(2000);
    QTRY_COMPARE(overSpy->size(), 1);
    QVERIFY(outcomeOf(*overSpy).paid);
    QCOMPARE(count(QStringLiteral("alipayGetOrderDetails")), 3);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(remembered(), QStringLiteral("1"));
}

void TestOnlinePay::qrReplyFailures_data()
{
    QTest::addColumn<int>("kind"); // 0 no answer, 1 refused by the service, 2 picture missing
    QTest::addColumn<int>("alertAnswer");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<bool>("closed");
    const QString network =
        QStringLiteral("网络出现异常，无法使用移动支付，请使用其他支付方式或检查网络。");
    QTest::newRow("no answer, alert acknowledged") << 0 << 1 << network << true;
    QTest::newRow("no answer, alert dismissed") << 0 << 0 << network << false;
    QTest::newRow("refused by the service") << 1 << 1 << QStringLiteral("超出单笔限额") << false;
    QTest::newRow("picture missing") << 2 << 1 << QString() << false;
}

void TestOnlinePay::qrReplyFailures()
{
    QFETCH(int, kind);
    QFETCH(int, alertAnswer);
    QFETCH(QString, alert);
    QFETCH(bool, closed);
    const QString action = QStringLiteral("OnlinePay/alipayQrcode");
    if (kind == 0)
        fx->office().setRefusal(action);
    else if (kind == 1)
        fx->office().setReply(
            action, QJsonObject{{QStringLiteral("IsSuccess"), false},
                                {QStringLiteral("Message"), alert},
                                {QStringLiteral("TranName"), QStringLiteral("alipayQrcode")}});
    else
        fx->office().setReply(
            action, QJsonObject{{QStringLiteral("IsSuccess"), true},
                                {QStringLiteral("TranName"), QStringLiteral("alipayQrcode")},
                                {QStringLiteral("Data"),
                                 QJsonObject{{QStringLiteral("orderid"), QStringLiteral("ALI-1")},
                                             {QStringLiteral("pic_url"),
                                              fx->office().fileUrl(QStringLiteral("none.png"))}}}});
    prompter->answer(alertAnswer);
    QPointer<ScanCodePayForm> form = openScan(1, Money::fromFen(800), 1);
    if (kind == 2) {
        // No picture: the grey text and the animation stay, the order is polled.
        QTRY_COMPARE(count(QStringLiteral("alipayGetOrderDetails")), 1);
        QTRY_VERIFY(!form->queryOutstanding());
        QVERIFY(prompter->texts(Prompter::Alert).size() == 1); // the unknown order's refusal
        QCOMPARE(textOf(form, "lbl_src"), QStringLiteral("正在查询二维码"));
        QVERIFY(child<QLabel>(form, "lbl_movie")->isVisible());
        QVERIFY(form->pollRunning());
        QCOMPARE(overSpy->size(), 0);
        return;
    }
    QTRY_VERIFY(prompter->saw(alert));
    QCoreApplication::processEvents();
    QCOMPARE(overSpy->size(), closed ? 1 : 0);
    if (closed)
        QVERIFY(!outcomeOf(*overSpy).paid);
    else
        QVERIFY(form);
}

void TestOnlinePay::payCodeAfterQrOrderCancelsIt()
{
    ScanCodePayForm *form = openScan(1, Money::fromFen(1299), 1);
    QTRY_VERIFY(!form->currentQrCodePath().isEmpty());
    const QString qrOrder = form->currentOrderId();
    sendSpy->clear();
    child<QPushButton>(form, "pb_barcode")->click();
    QCOMPARE(form->currentPayWay(), 2);
    QVERIFY(!form->pollRunning());
    QCOMPARE(customerdisplay::eventJson(sendSpy->first().first())
                 .value(QStringLiteral("Payway"))
                 .toInt(),
             2);
    QCOMPARE(textOf(form, "label_6"), QStringLiteral("条码支付"));
    // The tab of the way shown does nothing.
    child<QPushButton>(form, "pb_barcode")->click();
    QCOMPARE(sendSpy->size(), 1);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(overSpy->size(), 1);
    QTRY_VERIFY(order(qrOrder).value(QStringLiteral("cancelled")).toBool());
    QCOMPARE(count(QStringLiteral("alipayCancel")), 1);
    QVERIFY(!prompter->saw(QStringLiteral("撤销订单失败")));
}

void TestOnlinePay::lateQrReplyIsNotTaken()
{
    holdAnswers(QStringLiteral("alipayQrcode"));
    ScanCodePayForm *form = openScan(1, Money::fromFen(1250), 1);
    child<QPushButton>(form, "pb_barcode")->click();
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kWaiting);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(form->currentRequestState(), 3);
    const QString payCodeOrder = form->currentOrderId();
    // The QR order arrives late: neither taken nor left open for the customer.
    letGo();
    QTRY_COMPARE(orders().size(), 2);
    QString qrOrder;
    for (const QJsonValue &v : orders()) {
        if (v.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("qrcode"))
            qrOrder = v.toObject().value(QStringLiteral("orderid")).toString();
    }
    QTRY_VERIFY(order(qrOrder).value(QStringLiteral("cancelled")).toBool());
    QCOMPARE(form->currentOrderId(), payCodeOrder);
    QCOMPARE(form->currentQrCodePath(), QString());
    QVERIFY(!order(payCodeOrder).value(QStringLiteral("cancelled")).toBool());
    QCOMPARE(overSpy->size(), 0);
}

// The cashier switched to the QR code while the customer's code was out; the code was
// charged: that is the payment, and the QR order goes.
void TestOnlinePay::codeChargedAfterSwitchingAway()
{
    holdAnswers(QStringLiteral("alipayBarcode"));
    QPointer<ScanCodePayForm> form = openScan(1, Money::fromFen(1250), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    child<QPushButton>(form, "pb_qrcode")->click();
    QCOMPARE(form->currentRequestState(), 1);
    // The QR order is made and shown while the code is still out; then the code's answer
    // comes.
    QTRY_COMPARE(form->currentRequestState(), 3);
    letGo();
    QTRY_COMPARE(overSpy->size(), 1);
    QVERIFY(outcomeOf(*overSpy).paid);
    QCOMPARE(remembered(), QStringLiteral("2"));
    QString qrOrder;
    QTRY_COMPARE(orders().size(), 2);
    for (const QJsonValue &v : orders()) {
        if (v.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("qrcode"))
            qrOrder = v.toObject().value(QStringLiteral("orderid")).toString();
    }
    QTRY_VERIFY(order(qrOrder).value(QStringLiteral("cancelled")).toBool());
}

// An order whose answer has not come when the window ends is not taken: it is cancelled
// by the till's number, although the window is gone when the answer comes.
void TestOnlinePay::orderStillBeingMadeIsCancelled_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("made"); // orders the back office made or closed
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<bool>("held"); // an answer comes only after the window is gone
    const QStringList networkLost{
        QStringLiteral("网络出现异常，无法使用移动支付，请使用其他支付方式或检查网络。")};
    // 0: the code is charged while the QR order asked for after it is still being made
    QTest::newRow("code charged, QR order being made") << 0 << true << 2 << QStringList() << true;
    // 1: the cashier closes while the QR order is being made
    QTest::newRow("closed while the QR order is made") << 1 << false << 1 << QStringList() << true;
    // 2: a code is out, the QR order's answer is lost and the cashier gives up
    QTest::newRow("QR answer lost while a code is out") << 2 << false << 2 << networkLost << true;
    // 3: the code's order waits for the customer, the QR order's answer is lost and the
    // cashier gives up
    QTest::newRow("QR answer lost while a code's order waits")
        << 3 << false << 2 << networkLost << false;
}

void TestOnlinePay::orderStillBeingMadeIsCancelled()
{
    QFETCH(int, road);
    QFETCH(bool, success);
    QFETCH(int, made);
    QFETCH(QStringList, alerts);
    QFETCH(bool, held);
    QPointer<ScanCodePayForm> form;
    if (road == 0) {
        // The QR order is made when asked for; its answer is held back.
        fx->office().setLateReply(QStringLiteral("OnlinePay/alipayQrcode"), 60000);
        form = openScan(1, Money::fromFen(1250), 2);
        auto *input = child<QLineEdit>(form, "le_scanbarcode");
        QTest::keyClicks(input, kPaidAtOnce);
        QTest::keyClick(input, Qt::Key_Return);
        // No event has been handled since: the code's answer is still unread.
        child<QPushButton>(form, "pb_qrcode")->click();
        QCOMPARE(form->currentRequestState(), 1);
    } else if (road == 1) {
        fx->office().setLateReply(QStringLiteral("OnlinePay/alipayQrcode"), 60000);
        form = openScan(1, Money::fromFen(1250), 1);
        QTRY_COMPARE(fx->office().held(), 1); // made, its answer held back
        child<QPushButton>(form, "pb_close")->click();
        QCOMPARE(overSpy->size(), 1); // at once: the window had no order yet
    } else {
        if (road == 2)
            fx->office().setLateReply(QStringLiteral("OnlinePay/alipayBarcode"), 60000);
        fx->office().setGarbageAfterWork(QStringLiteral("OnlinePay/alipayQrcode"));
        prompter->answer(1); // the network alert acknowledged: the window gives up
        form = openScan(1, Money::fromFen(1250), 2);
        auto *input = child<QLineEdit>(form, "le_scanbarcode");
        QTest::keyClicks(input, road == 2 ? kPaidAtOnce : kWaiting);
        QTest::keyClick(input, Qt::Key_Return);
        if (road == 2)
            QTRY_COMPARE(fx->office().held(), 1); // charged, its answer held back
        else
            QTRY_COMPARE(form->currentRequestState(), 3); // the customer is to confirm
        child<QPushButton>(form, "pb_qrcode")->click();
    }
    QTRY_COMPARE(overSpy->size(), 1);
    const OnlinePay::PayOutcome result = outcomeOf(*overSpy);
    QCOMPARE(result.paid, success);
    // The window is gone before the held answer comes.
    QTRY_VERIFY(!form);
    if (held)
        letGo();
    QTRY_COMPARE(orders().size(), made);
    // Only the order the payment was taken by is left; the customer pays nothing twice.
    const QString taken = result.orderId;
    QTRY_COMPARE(uncancelledOrders(), taken.isEmpty() ? QStringList() : QStringList{taken});
    QCOMPARE(order(taken).value(QStringLiteral("paystatus")).toString(),
             taken.isEmpty() ? QString() : QStringLiteral("1"));
    QTRY_COMPARE(OrderFollower::openOrders(), QStringList());
    QCOMPARE(overSpy->size(), 1);
    QCOMPARE(prompter->texts(Prompter::Alert), alerts);
    QCOMPARE(prompter->texts(Prompter::Confirm), QStringList());
}

// The customer's code is charged but its answer is lost, and read only after the cashier
// switched to the QR code: the window does not take that order, so it is cancelled by the
// till's number and the customer pays by the QR code alone.
void TestOnlinePay::lostCodeAnswerAfterSwitchingAwayIsCancelled()
{
    fx->office().setGarbageAfterWork(QStringLiteral("OnlinePay/alipayBarcode"));
    ScanCodePayForm *form = openScan(1, Money::fromFen(1299), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    // No event has been handled since: the code's answer is read after the switch.
    child<QPushButton>(form, "pb_qrcode")->click();
    QTRY_VERIFY(!form->currentQrCodePath().isEmpty());
    const QString qrOrder = form->currentOrderId();
    QTRY_COMPARE(uncancelledOrders(), QStringList{qrOrder});
    QCOMPARE(orders().size(), 2);
    // The two requests go at once: the back office may take the QR order first.
    QJsonObject codeOrder;
    for (const QJsonValue &v : orders()) {
        if (v.toObject().value(QStringLiteral("orderid")).toString() != qrOrder)
            codeOrder = v.toObject();
    }
    QCOMPARE(codeOrder.value(QStringLiteral("paystatus")).toString(),
             QStringLiteral("4")); // the code's charge went back
    QTRY_COMPARE(OrderFollower::openOrders(), QStringList());
    QVERIFY(form->pollRunning());
    QCOMPARE(overSpy->size(), 0);
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList());
}

void TestOnlinePay::queryRefusals_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");
    QTest::newRow("silent") << QStringLiteral("查询订单出错，微信未返回正确数据。") << false;
    QTest::newRow("other") << QStringLiteral("订单查询失败") << true;
}

void TestOnlinePay::queryRefusals()
{
    QFETCH(QString, message);
    QFETCH(bool, shown);
    Clock::Timers timers;
    fx->office().setReply(
        QStringLiteral("OnlinePay/wxpayGetOrderDetails"),
        QJsonObject{{QStringLiteral("IsSuccess"), false},
                    {QStringLiteral("Message"), message},
                    {QStringLiteral("TranName"), QStringLiteral("wxpayGetOrderDetails")}});
    ScanCodePayForm *form = openScan(2, Money::fromFen(500), 1);
    QTRY_COMPARE(count(QStringLiteral("wxpayGetOrderDetails")), 1);
    QTRY_VERIFY(!form->queryOutstanding());
    timers.advance(2000);
    QTRY_COMPARE(count(QStringLiteral("wxpayGetOrderDetails")), 2);
    QTRY_VERIFY(!form->queryOutstanding());
    QCOMPARE(prompter->saw(message), shown);
    QVERIFY(form->pollRunning());
    QCOMPARE(overSpy->size(), 0);
}

void TestOnlinePay::networkFailureQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("customer paid") << 1;
    QTest::newRow("cancel order") << 0;
}

void TestOnlinePay::networkFailureQuestion()
{
    QFETCH(int, answer);
    fx->office().setRefusal(QStringLiteral("OnlinePay/alipayGetOrderDetails"));
    prompter->answer(answer);
    QCOMPARE(remembered(), QStringLiteral("none"));
    ScanCodePayForm *form = openScan(1, Money::fromFen(1250), 1);
    QTRY_COMPARE(overSpy->size(), 1);
    QVERIFY(prompter->saw(
        QStringLiteral("网络出现异常，系统无法知晓顾客是否已支付该订单，请确认后手动选择。")));
    QCOMPARE(outcomeOf(*overSpy).paid, answer == 1);
    Q_UNUSED(form);
    // "取消订单" cancels the order the customer saw; "顾客已支付" keeps it. Nothing remembered.
    QTRY_COMPARE(count(QStringLiteral("alipayCancel")), answer == 1 ? 0 : 1);
    QCOMPARE(remembered(), QStringLiteral("none"));
}

void TestOnlinePay::delayedQueryIsNeverDoubled()
{
    HttpClient::setTimeoutMs(15000); // the layer's own time-out, past the wait
    Clock::Timers timers;
    // The first query is held back until the test lets it go.
    holdAnswers(QStringLiteral("alipayGetOrderDetails"));
    ScanCodePayForm *form = openScan(1, Money::fromFen(1299), 1);
    auto *poll = form->findChild<ClockTimer *>(QStringLiteral("pollTimer"));
    QVERIFY(poll);
    QSignalSpy ticks(poll, &ClockTimer::timeout);
    QTRY_COMPARE(fx->office().held(), 1);
    QVERIFY(form->queryOutstanding());
    // Two ticks fall while the first query is out: they ask nothing.
    timers.advance(4000);
    QCOMPARE(ticks.count(), 2);
    QCOMPARE(fx->office().held(), 1);
    fx->office().clearOverrides();
    letGo();
    QTRY_VERIFY(!form->queryOutstanding());
    QCOMPARE(count(QStringLiteral("alipayGetOrderDetails")), 1);
    // The next tick asks again, after the first was answered.
    timers.advance(2000);
    QTRY_COMPARE(count(QStringLiteral("alipayGetOrderDetails")), 2);
    const QList<backoffice::RecordedRequest> queries =
        fx->office().requests(QStringLiteral("OnlinePay/alipayGetOrderDetails"));
    QVERIFY(queries.at(1).startedMs >= queries.at(0).finishedMs);
    QVERIFY(form->pollRunning());
}

// Outside a test's quick poll the order is asked after every two seconds.
void TestOnlinePay::pollComesEveryTwoSeconds()
{
    ScanCodePayForm *form = openScan(1, Money::fromFen(1299), 1);
    QTRY_VERIFY(form->pollRunning());
    auto *poll = form->findChild<ClockTimer *>(QStringLiteral("pollTimer"));
    QVERIFY(poll);
    QCOMPARE(poll->interval(), 2000);
    QVERIFY(poll->isActive());
}

void TestOnlinePay::orderIdNeverLeavesTemp()
{
    QImage qr(40, 40, QImage::Format_RGB32);
    qr.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    qr.save(&buffer, "PNG");
    fx->office().setFile(QStringLiteral("qr.png"), png);
    fx->office().setReply(
        QStringLiteral("OnlinePay/alipayQrcode"),
        QJsonObject{{QStringLiteral("IsSuccess"), true},
                    {QStringLiteral("TranName"), QStringLiteral("alipayQrcode")},
                    {QStringLiteral("Data"),
                     QJsonObject{{QStringLiteral("orderid"), QStringLiteral("../x")},
                                 {QStringLiteral("pic_url"),
                                  fx->office().fileUrl(QStringLiteral("qr.png"))}}}});
    ScanCodePayForm *form = openScan(1, Money::fromFen(300), 1);
    QTRY_VERIFY(!form->currentQrCodePath().isEmpty());
    const QFileInfo picture(form->currentQrCodePath());
    QCOMPARE(picture.absolutePath(), QFileInfo(temp()).absoluteFilePath());
    QVERIFY(picture.exists());
    QVERIFY(!QFile::exists(fx->home() + QStringLiteral("/x.png")));
}

void TestOnlinePay::closingCancels_data()
{
    QTest::addColumn<int>("cancel");         // 0 real, 1 refused by the service
    QTest::addColumn<bool>("paidMeanwhile"); // the customer paid before the cancel
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("seen");
    QTest::newRow("waiting order cancelled") << 0 << false << false << QString();
    QTest::newRow("cancel fails, order paid")
        << 0 << true << true << QStringLiteral("撤销订单失败");
    QTest::newRow("cancel refused, order waiting")
        << 1 << false << false << QStringLiteral("撤销失败");
    QTest::newRow("cancel refused, order paid") << 1 << true << true << QStringLiteral("撤销失败");
}

void TestOnlinePay::closingCancels()
{
    QFETCH(int, cancel);
    QFETCH(bool, paidMeanwhile);
    QFETCH(bool, success);
    QFETCH(QString, seen);
    fx->office().withStore(
        [](backoffice::Store &s) { backoffice::setCancelFailsWhenPaid(s, true); });
    if (cancel == 1)
        fx->office().setReply(
            QStringLiteral("OnlinePay/alipayCancel"),
            QJsonObject{{QStringLiteral("IsSuccess"), false},
                        {QStringLiteral("Message"), QStringLiteral("撤销失败")},
                        {QStringLiteral("TranName"), QStringLiteral("alipayCancel")}});
    ScanCodePayForm *form = openScan(1, Money::fromFen(1299), 1);
    QTRY_VERIFY(!form->currentOrderId().isEmpty());
    QTRY_VERIFY(!form->queryOutstanding());
    const QString id = form->currentOrderId();
    if (paidMeanwhile)
        fx->office().withStore(
            [&id](backoffice::Store &s) { QVERIFY(backoffice::payOnlineOrder(s, id)); });
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(prompter->saw(QStringLiteral("正在撤销支付订单")));
    QCOMPARE(overSpy->size(), 0);
    QTRY_COMPARE(overSpy->size(), 1);
    QCOMPARE(outcomeOf(*overSpy).paid, success);
    if (!seen.isEmpty())
        QVERIFY(prompter->saw(seen));
    QCOMPARE(order(id).value(QStringLiteral("paystatus")).toString(),
             paidMeanwhile ? QStringLiteral("1")
             : cancel == 0 ? QStringLiteral("3")
                           : QStringLiteral("0"));
    QCOMPARE(remembered(), success ? QStringLiteral("1") : QStringLiteral("none"));
}

void TestOnlinePay::replacedOrderPaidIsReportedForRefund()
{
    fx->office().withStore(
        [](backoffice::Store &s) { backoffice::setCancelFailsWhenPaid(s, true); });
    QPointer<ScanCodePayForm> form = openScan(1, Money::fromFen(1250), 1);
    QTRY_VERIFY(!form->currentOrderId().isEmpty());
    QTRY_VERIFY(!form->queryOutstanding());
    const QString qrOrder = form->currentOrderId();
    child<QPushButton>(form, "pb_barcode")->click();
    // The customer pays the QR picture after all, while the cashier scans a pay code.
    fx->office().withStore(
        [&qrOrder](backoffice::Store &s) { QVERIFY(backoffice::payOnlineOrder(s, qrOrder)); });
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(overSpy->size(), 1);
    QTRY_VERIFY(!form);
    // The window is gone; the QR order's cancel failed and the order is shown for a refund.
    QTRY_VERIFY(!prompter->texts(Prompter::Alert).isEmpty());
    const QString alert = prompter->texts(Prompter::Alert).last();
    QVERIFY2(alert.startsWith(QStringLiteral("撤销订单失败")), qPrintable(alert));
    QVERIFY(alert.contains(qrOrder));
    QVERIFY(alert.contains(QStringLiteral("12.50")));
    QCOMPARE(order(qrOrder).value(QStringLiteral("paystatus")).toString(), QStringLiteral("1"));
}

void TestOnlinePay::keysAndHelpPage()
{
    ScanCodePayForm *form = openScan(1, Money::fromFen(800), 2);
    form->setFocus();
    QTest::keyClick(form, Qt::Key_Space);
    QTest::keyClick(form, Qt::Key_F1);
    QVERIFY(opener->keys.isEmpty());
    QCOMPARE(overSpy->size(), 0);
    child<QPushButton>(form, "pb_openwebquest")->click();
    QCOMPARE(BrowserOpener::opened().size(), 1);
    QCOMPARE(BrowserOpener::opened().first().toString(),
             ActionURL::PRODUCT_ACTION + QStringLiteral("payproblem.html"));
    QTRY_VERIFY(opener->isMinimized());
    QCOMPARE(overSpy->size(), 0); // the payment stays open
}

void TestOnlinePay::payCodeAnswerLost_data()
{
    QTest::addColumn<bool>("queryLost"); // the order query fails too
    QTest::addColumn<int>("answer");     // the cashier's answer when asked
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("status"); // the order afterwards
    QTest::newRow("the query finds it paid") << false << -1 << true << QStringLiteral("1");
    QTest::newRow("query lost, customer paid") << true << 1 << true << QStringLiteral("1");
    QTest::newRow("query lost, cancel order") << true << 0 << false << QStringLiteral("4");
}

// The code was charged but the answer never came: the order is asked for by the till's
// number; when that fails too the cashier is asked, never told that mobile payment failed,
// and "取消订单" gives the money back by the same number.
void TestOnlinePay::payCodeAnswerLost()
{
    QFETCH(bool, queryLost);
    QFETCH(int, answer);
    QFETCH(bool, success);
    QFETCH(QString, status);
    fx->office().setLostReply(QStringLiteral("OnlinePay/alipayBarcode"));
    if (queryLost)
        fx->office().setRefusal(QStringLiteral("OnlinePay/alipayGetOrderDetails"));
    if (answer >= 0)
        prompter->answer(answer);
    ScanCodePayForm *form = openScan(1, Money::fromFen(2000), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(overSpy->size(), 1, 20000);
    QCOMPARE(prompter->saw(QStringLiteral(
                 "网络出现异常，系统无法知晓顾客是否已支付该订单，请确认后手动选择。")),
             queryLost);
    QVERIFY(!prompter->saw(
        QStringLiteral("网络出现异常，无法使用移动支付，请使用其他支付方式或检查网络。")));
    QCOMPARE(outcomeOf(*overSpy).paid, success);
    QTRY_COMPARE(orders().last().toObject().value(QStringLiteral("paystatus")).toString(), status);
}

// Closed while a pay code is out: its answer is awaited and the order it made cancelled
// (here refunded), rather than reporting failure over a code that was charged.
void TestOnlinePay::closingWhileACodeIsOut()
{
    holdAnswers(QStringLiteral("alipayBarcode"));
    ScanCodePayForm *form = openScan(1, Money::fromFen(2000), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    child<QPushButton>(form, "pb_close")->click();
    QVERIFY(prompter->saw(QStringLiteral("正在撤销支付订单")));
    QCOMPARE(overSpy->size(), 0);
    letGo();
    QTRY_COMPARE(overSpy->size(), 1);
    QVERIFY(!outcomeOf(*overSpy).paid);
    QCOMPARE(count(QStringLiteral("alipayCancel")), 1);
    QCOMPARE(orders().last().toObject().value(QStringLiteral("paystatus")).toString(),
             QStringLiteral("4")); // refunded
}

// ---------------------------------------------------------------- fixed QR-code window

namespace {

QByteArray pngOf(const QColor &colour, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

void TestOnlinePay::fixedOfflineShowsStoredPicture()
{
    const QString stored = temp() + QLatin1Char('/') + Session::current().login().getContactId() +
                           QStringLiteral("_defaultpay.png");
    writeFile(stored, pngOf(Qt::red, 20));
    HttpClient::setForcedConnection(0);
    QVERIFY(!Session::current().login().getQRCodeUrl().isEmpty());
    auto *form = new NoBindScanCodePayForm(Money::fromFen(3650), opener.get());
    form->show();
    QCOMPARE(textOf(form, "lblPayAmt"), QStringLiteral("36.50"));
    QTRY_VERIFY(child<QLabel>(form, "lbl_src")->styleSheet().contains(stored));
    QVERIFY(!child<QLabel>(form, "lbl_movie")->isVisible());
    QCOMPARE(QFile(stored).size(), pngOf(Qt::red, 20).size()); // not downloaded again
    QVERIFY(!QFile::exists(stored.chopped(4)));
    delete form;
}

void TestOnlinePay::fixedOnlineDownloadsAnew()
{
    const QString stored = temp() + QLatin1Char('/') + Session::current().login().getContactId() +
                           QStringLiteral("_defaultpay.png");
    writeFile(stored, pngOf(Qt::red, 20));
    auto *form = new NoBindScanCodePayForm(Money::fromFen(700), opener.get());
    form->show();
    QTRY_VERIFY(child<QLabel>(form, "lbl_src")->styleSheet().contains(stored));
    QTRY_VERIFY(QImage(stored).width() > 20); // the shop's picture from the back office
    QCOMPARE(QImageReader(stored).format(), QByteArray("png"));
    QVERIFY(!QFile::exists(stored.chopped(4))); // the download itself is gone
    delete form;
}

void TestOnlinePay::fixedWithoutAnyPictureFails()
{
    HttpClient::setForcedConnection(0);
    auto *form = new NoBindScanCodePayForm(Money::fromFen(700), opener.get());
    // Connected after construction, as the openers do: the failure still reaches them.
    QSignalSpy over(form, &NoBindScanCodePayForm::payOver);
    QTRY_COMPARE(over.size(), 1);
    QVERIFY(prompter->saw(QStringLiteral("未找到二维码图片,无法完成支付")));
    QVERIFY(!outcomeOf(over).paid);
    QCOMPARE(outcomeOf(over).message, QString());
    QCOMPARE(outcomeOf(over).orderId, QString());
}

void TestOnlinePay::fixedButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("success");
    QTest::newRow("customer paid") << QStringLiteral("pb_payed") << true;
    QTest::newRow("cancel") << QStringLiteral("pb_cancel") << false;
    QTest::newRow("close") << QStringLiteral("pb_close") << false;
}

void TestOnlinePay::fixedButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, success);
    QPointer<NoBindScanCodePayForm> form =
        new NoBindScanCodePayForm(Money::fromFen(700), opener.get());
    QSignalSpy over(form.data(), &NoBindScanCodePayForm::payOver);
    form->show();
    form->setFocus();
    // Escape is the opener's.
    QTest::keyClick(form, Qt::Key_Escape);
    QCOMPARE(opener->keys, QList<int>{Qt::Key_Escape});
    QCOMPARE(over.size(), 0);
    child<QPushButton>(form, qPrintable(button))->click();
    QCOMPARE(over.size(), 1);
    QCOMPARE(outcomeOf(over).paid, success);
    QCOMPARE(fx->office().requests(QStringLiteral("OnlinePay/alipayGetOrderDetails")).size(), 0);
    QTRY_VERIFY(!form);
}

QTEST_MAIN(TestOnlinePay)
#include "tst_onlinepay.moc"
