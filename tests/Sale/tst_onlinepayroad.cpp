// The cashier's road to an online payment: the sale screen, Space, the Alipay or WeChat
// Pay tender, Space, then the chooser, the integrated window or the fixed QR window, the
// payment against the local back office and the saved sale. Also the money that must
// never be lost: a refused save after a payment and a cancel that fails on a paid order.

#include "CustomerDisplayParts.h"
#include "salewindow.h"

#include "Checkout/checkout.h"
#include "OnlinePay/NoBindScanCodePayForm.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/choosepaytypeform.h"
#include "Print/print.h"

#include "os/Restart.h"

#include "LogLines.h"
#include "SaveJournal.h"
#include "Session.h"
#include "Sqlite.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace salewindow;

namespace {

const QString kPaidAtOnce = QStringLiteral("134567890123456789");
// The poll of the tests that wait on it: a tenth of the program's two seconds.
const int kQuickPollMs = 200;

const QList<Line> kBill{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                         QStringLiteral("乐事薯片原味70g"), 12.5, 2},
                        {QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                         QStringLiteral("白猫洗洁精1.5kg"), 10.5, 1}}; // 35.5

} // namespace

class TestOnlinePayRoad : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstPaymentAsksThenRemembers();
    void wechatNeverTakesTheFixedWindow();
    void fixedWindowCancelAndPaid();
    void storedValuePlusAlipay();
    void alipayOfZeroNeedsNoWindow();
    void refusedSaveAfterPaymentNeverPaysTwice();
    void cancelFailingOnAPaidOrderSavesTheSale();
    void givenUpOrderIsFollowed_data();
    void givenUpOrderIsFollowed();
    void unreadablePayCodeAnswerIsQueried_data();
    void unreadablePayCodeAnswerIsQueried();
    void lateChargeIsCancelledByTheTillsNumber();
    void codeChargedWhileAQrOrderIsMadeSavesOnce();
    void leavingAfterARefusedSaveCancelsThePayment_data();
    void leavingAfterARefusedSaveCancelsThePayment();
    void leavingAfterAnUnsureSaveKeepsThePayment();
    void orderStillOpenAtTheEndIsLogged();
    void lookOfTheWindows_data();
    void lookOfTheWindows();

private:
    Sale *open();
    Checkout *settleWith(const char *tender, const QList<Line> &bill = kBill);
    // A sale of 12.99 settled by a QR order (never paid by the queries alone), shown and
    // polled, no query outstanding; null when it did not come to that.
    Checkout *qrOrderOf1299();
    // The demo bill (35.50) settled by Alipay with a code paid at once, the sale's save
    // then answered as the test set it; null when the payment window did not come.
    Checkout *paidByCodeAtOnce();
    void space(QWidget *w) { QTest::keyClick(w, Qt::Key_Space); }
    int sales() const;
    QJsonObject lastSale() const
    {
        return fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    }
    int count(const QString &tran) const
    {
        return fx->office().requests(QStringLiteral("OnlinePay/") + tran).size();
    }
    QString remembered() const;
    void remember(int way);
    QString alertWith(const QString &part) const
    {
        return prompter->textWith(Prompter::Alert, part);
    }
    QJsonObject order(const QString &id) const;
    // What the customer's paid orders come to, in yuan.
    double paidInAll() const;
    // The orders the till keeps written down for a later start: "<id> <fen>" each.
    QStringList ordersWrittenDown() const;
    int onlineRequests() const
    {
        int n = 0;
        for (const backoffice::RecordedRequest &r : fx->office().requests())
            n += r.action.startsWith(QLatin1String("OnlinePay/")) ? 1 : 0;
        return n;
    }

    int salesBefore = 0;
};

void TestOnlinePayRoad::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
    // Orders let go are tried again quickly here: a test waits for the server to come back.
    OrderFollower::setRetryPauses(100, 400);
}

void TestOnlinePayRoad::init()
{
    setUp();
    Print::setPrinterPresent(true);
    logIn();
    AppProperty::HomeDir = fx->home();
    QDir(fx->home()).mkpath(QStringLiteral("temp"));
}

void TestOnlinePayRoad::cleanup()
{
    OrderFollower::dropAll(); // nothing of this test follows its server into the next one
    tearDown();
}

Sale *TestOnlinePayRoad::open()
{
    salesBefore = 0;
    openActive();
    salesBefore = sales();
    return sale.get();
}

// The bill on the screen, Space, the tender's button, Space in the entry.
Checkout *TestOnlinePayRoad::settleWith(const char *tender, const QList<Line> &bill)
{
    putLines(sale.get(), bill);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    space(scan);
    auto *checkout = sale->findChild<Checkout *>();
    if (!checkout)
        return nullptr;
    QTest::mouseClick(child<QPushButton>(checkout, tender), Qt::LeftButton);
    auto *entry = child<QLineEdit>(checkout, "txPayType1");
    entry->setFocus();
    space(entry);
    return checkout;
}

Checkout *TestOnlinePayRoad::qrOrderOf1299()
{
    remember(1);
    open();
    const QList<Line> bill{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                            QStringLiteral("乐事薯片原味70g"), 12.99, 1}};
    Checkout *checkout = settleWith("pb_alipay", bill);
    auto *form = checkout ? checkout->findChild<ScanCodePayForm *>() : nullptr;
    if (!form || !QTest::qWaitFor([form] {
            return !form->currentOrderId().isEmpty() && !form->queryOutstanding();
        }))
        return nullptr;
    return checkout;
}

Checkout *TestOnlinePayRoad::paidByCodeAtOnce()
{
    remember(2);
    open();
    Checkout *checkout = settleWith("pb_alipay");
    auto *form = checkout ? checkout->findChild<ScanCodePayForm *>() : nullptr;
    if (!form)
        return nullptr;
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    return checkout;
}

int TestOnlinePayRoad::sales() const
{
    int n = 0;
    fx->office().withStore(
        [&n](backoffice::Store &s) { n = s.list(QStringLiteral("sales")).size(); });
    return n - salesBefore; // the seed's sales before this test's
}

QString TestOnlinePayRoad::remembered() const
{
    SysDataDBHelper db;
    const auto rows = db.query(
        QStringLiteral("select value from z_ProductState where ID = ? and name = ?"),
        {Session::current().login().getUserId(), QStringLiteral("isrememberonlinepaytype")});
    return rows.isEmpty() ? QStringLiteral("none") : rows.first().value(QStringLiteral("value"));
}

void TestOnlinePayRoad::remember(int way)
{
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                     "values (?, ?, ?, ?)"),
                      {Session::current().login().getUserId(),
                       QStringLiteral("isrememberonlinepaytype"), way, QString()}));
}

// The order as the back office holds it, by the service's id or the till's number.
QJsonObject TestOnlinePayRoad::order(const QString &id) const
{
    QJsonObject found;
    fx->office().withStore([&](backoffice::Store &s) {
        for (const QJsonValue &v : backoffice::onlinePayOrders(s)) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("orderid")).toString() == id ||
                o.value(QStringLiteral("tillorderid")).toString() == id)
                found = o;
        }
    });
    return found;
}

double TestOnlinePayRoad::paidInAll() const
{
    double taken = 0;
    fx->office().withStore([&taken](backoffice::Store &s) {
        for (const QJsonValue &v : backoffice::onlinePayOrders(s)) {
            if (v.toObject().value(QStringLiteral("paystatus")).toString() == QLatin1String("1"))
                taken += v.toObject().value(QStringLiteral("money")).toDouble();
        }
    });
    return taken;
}

QStringList TestOnlinePayRoad::ordersWrittenDown() const
{
    QStringList out;
    const auto rows = Sqlite::query(
        SaveJournal::databasePath(),
        QStringLiteral("SELECT order_id, till_order_id, amount_fen FROM till_open_orders"));
    for (const Sqlite::Row &r : rows)
        out << (r.value(QStringLiteral("order_id")).isEmpty()
                    ? r.value(QStringLiteral("till_order_id"))
                    : r.value(QStringLiteral("order_id"))) +
                   QLatin1Char(' ') + r.value(QStringLiteral("amount_fen"));
    return out;
}

void TestOnlinePayRoad::firstPaymentAsksThenRemembers()
{
    Clock::Intervals quickPoll(kQuickPollMs);
    open();
    QCOMPARE(remembered(), QStringLiteral("none"));
    Checkout *checkout = settleWith("pb_alipay");
    QVERIFY(checkout);
    // No remembered way yet: the row is made with 0 and the cashier is asked.
    auto *chooser = checkout->findChild<ChoosePayTypeForm *>();
    QVERIFY(chooser);
    QCOMPARE(remembered(), QStringLiteral("0"));
    QCOMPARE(textOf(chooser, "label_712111"), QStringLiteral("请选择支付宝支付方式"));
    QSignalSpy toSale(checkout, &Checkout::signal_toSale);
    QTest::mouseClick(child<QPushButton>(chooser, "pb_qrcodepay3"), Qt::LeftButton);
    QCOMPARE(customerdisplay::eventJson(toSale.first().at(0)).value(QStringLiteral("type")).toInt(),
             9);
    auto *form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    QVERIFY(!checkout->tender()->isChecking);
    QCOMPARE(form->currentPayWay(), 1);
    QCOMPARE(textOf(form, "lblPayAmt"), QStringLiteral("￥35.50"));
    // The picture is shown and polled; the customer pays at the third query.
    QTRY_VERIFY(!form->currentQrCodePath().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("支付成功")), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 35.5);
    QCOMPARE(lastSale().value(QStringLiteral("payType")).toString(), QStringLiteral("4"));
    QCOMPARE(sales(), 1);
    QCOMPARE(remembered(), QStringLiteral("1"));
    bool relayedPicture = false;
    for (const QList<QVariant> &args : toSale)
        relayedPicture |=
            customerdisplay::eventJson(args.at(0)).value(QStringLiteral("type")).toInt() == 10;
    QVERIFY(relayedPicture);

    // The next sale opens the window at once in the remembered way, type 9 first.
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    prompter->clear();
    putLines(sale.get(), kBill);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    space(scan);
    checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTest::mouseClick(child<QPushButton>(checkout, "pb_alipay"), Qt::LeftButton);
    QSignalSpy again(checkout, &Checkout::signal_toSale);
    space(child<QLineEdit>(checkout, "txPayType1"));
    QVERIFY(!checkout->findChild<ChoosePayTypeForm *>());
    form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    const QJsonObject first = customerdisplay::eventJson(again.first().at(0));
    QCOMPARE(first.value(QStringLiteral("type")).toInt(), 9);
    QCOMPARE(first.value(QStringLiteral("Payway")).toInt(), 1);
    // Switched to the pay code: the scanner types it, Enter pays.
    QTest::mouseClick(child<QPushButton>(form, "pb_barcode"), Qt::LeftButton);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 2, 5000);
    QCOMPARE(lastSale().value(QStringLiteral("payType")).toString(), QStringLiteral("4"));
    QCOMPARE(remembered(), QStringLiteral("2"));
    // The QR order of this sale was cancelled when the pay code replaced it.
    QTRY_COMPARE(count(QStringLiteral("alipayCancel")), 1);
}

void TestOnlinePayRoad::wechatNeverTakesTheFixedWindow()
{
    AccountData::setConfig(QStringLiteral("AlipayType"), QStringLiteral("3"));
    open();
    Checkout *checkout = settleWith("pb_wechatpay");
    QVERIFY(checkout);
    QVERIFY(!checkout->findChild<NoBindScanCodePayForm *>());
    auto *chooser = checkout->findChild<ChoosePayTypeForm *>();
    QVERIFY(chooser);
    QCOMPARE(textOf(chooser, "label_712111"), QStringLiteral("请选择微信支付方式"));
    // Closed: no payment, the checkout can settle again.
    QTest::keyClick(chooser, Qt::Key_Escape);
    QVERIFY(prompter->saw(QStringLiteral("取消移动支付")));
    QCOMPARE(prompter->last().severity, 1);
    QVERIFY(!checkout->tender()->isChecking);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
    QCOMPARE(onlineRequests(), 0);
}

void TestOnlinePayRoad::fixedWindowCancelAndPaid()
{
    AccountData::setConfig(QStringLiteral("AlipayType"), QStringLiteral("3"));
    open();
    Checkout *checkout = settleWith("pb_alipay");
    QVERIFY(checkout);
    QPointer<NoBindScanCodePayForm> fixed = checkout->findChild<NoBindScanCodePayForm *>();
    QVERIFY(fixed);
    QCOMPARE(textOf(fixed, "lblPayAmt"), QStringLiteral("35.50"));
    QTRY_VERIFY(
        child<QLabel>(fixed, "lbl_src")->styleSheet().contains(QStringLiteral("_defaultpay.png")));
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(fixed, "pb_cancel"), Qt::LeftButton);
    QTRY_VERIFY(!fixed);
    // No message, no settlement.
    QVERIFY(prompter->records().isEmpty());
    QVERIFY(!checkout->tender()->isChecking);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);

    space(child<QLineEdit>(checkout, "txPayType1"));
    fixed = checkout->findChild<NoBindScanCodePayForm *>();
    QVERIFY(fixed);
    QTest::mouseClick(child<QPushButton>(fixed, "pb_payed"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 1, 5000);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 35.5);
    QCOMPARE(count(QStringLiteral("alipayQrcode")), 0);
}

void TestOnlinePayRoad::storedValuePlusAlipay()
{
    fx->office().withStore([](backoffice::Store &s) {
        QJsonObject member =
            s.find(QStringLiteral("members"), QStringLiteral("clientid"), QStringLiteral("C0002"));
        member.insert(QStringLiteral("preamt"), 30);
        s.update(QStringLiteral("members"), QStringLiteral("clientid"), QStringLiteral("C0002"),
                 member);
    });
    AccountData::setConfig(QStringLiteral("IsAllowMemberOW"), QStringLiteral("0"));
    prompter->answerNonModal("close_sig");
    prompter->answerNonModal("cancel_sig"); // "组合支付"
    open();
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8002"));
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0002"));
    const QList<Line> bill{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                            QStringLiteral("乐事薯片原味70g"), 10, 8}};
    putLines(sale.get(), bill);
    QCOMPARE(textOf(sale.get(), "fareceAmt").toDouble(), 80.0);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    space(scan);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    // The balance falls short; the question closed, the cashier combines Alipay with the
    // stored value.
    QTRY_VERIFY(checkout->tender()->chosen(CheckoutRules::Cash));
    QTest::mouseClick(child<QPushButton>(checkout, "pb_alipay"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(checkout, "pb_ValueCard"), Qt::LeftButton);
    QTRY_COMPARE(textOf(checkout, "txPayType1Title"), QStringLiteral("储值卡"));
    QCOMPARE(textOf(checkout, "txPayType2Title"), QStringLiteral("支付宝"));
    QCOMPARE(textOf(checkout, "txPayType1"), QStringLiteral("30.00"));
    QCOMPARE(textOf(checkout, "txPayType2"), QStringLiteral("50.00"));
    space(child<QLineEdit>(checkout, "txPayType1"));
    auto *chooser = checkout->findChild<ChoosePayTypeForm *>();
    QVERIFY(chooser);
    QSignalSpy toSale(checkout, &Checkout::signal_toSale);
    QTest::mouseClick(child<QPushButton>(chooser, "pb_barcodepay2"), Qt::LeftButton);
    QCOMPARE(
        customerdisplay::eventJson(toSale.first().at(0)).value(QStringLiteral("amt")).toDouble(),
        50.0);
    auto *form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    QCOMPARE(textOf(form, "lblPayAmt"), QStringLiteral("￥50.00"));
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 1, 5000);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("OnlinePay/alipayBarcode"))
                 .json.value(QStringLiteral("money"))
                 .toDouble(),
             50.0);
    QCOMPARE(lastSale().value(QStringLiteral("PreAmt")).toDouble(), 30.0);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 50.0);
    QCOMPARE(lastSale().value(QStringLiteral("payType")).toString(), QStringLiteral("34"));
}

void TestOnlinePayRoad::alipayOfZeroNeedsNoWindow()
{
    open();
    putLines(sale.get(), kBill);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    space(scan);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTest::mouseClick(child<QPushButton>(checkout, "openGroupPay"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(checkout, "pb_alipay"), Qt::LeftButton);
    QCOMPARE(textOf(checkout, "txPayType2Title"), QStringLiteral("支付宝"));
    QCOMPARE(textOf(checkout, "txPayType2"), QStringLiteral("0.00"));
    space(child<QLineEdit>(checkout, "txPayType1"));
    QVERIFY(!checkout->findChild<ChoosePayTypeForm *>());
    QVERIFY(!checkout->findChild<ScanCodePayForm *>());
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 1, 5000);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 0.0);
    QCOMPARE(lastSale().value(QStringLiteral("CashAmt")).toDouble(), 35.5);
    QCOMPARE(onlineRequests(), 0);
}

void TestOnlinePayRoad::refusedSaveAfterPaymentNeverPaysTwice()
{
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                     "values (?, ?, ?, ?)"),
                      {Session::current().login().getUserId(),
                       QStringLiteral("isrememberonlinepaytype"), 2, QString()}));
    fx->office().setReply(QStringLiteral("Sale/AddSale"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("库存不足")}});
    open();
    Checkout *checkout = settleWith("pb_alipay");
    QVERIFY(checkout);
    auto *form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    QCOMPARE(form->currentPayWay(), 2);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1,
                              5000);
    QTRY_VERIFY(prompter->saw(QStringLiteral("库存不足")));
    QCOMPARE(sale->findChild<Checkout *>(), checkout);
    QVERIFY(checkout->isOnlinePaid());
    // The paid order stays written down while its sale is not stored.
    QCOMPARE(ordersWrittenDown().size(), 1);
    QVERIFY(ordersWrittenDown().first().endsWith(QStringLiteral(" 3550")));

    // The tenders are locked.
    QTest::mouseClick(child<QPushButton>(checkout, "cashShortCut"), Qt::LeftButton);
    QCOMPARE(textOf(checkout, "txPayType1Title"), QStringLiteral("支付宝"));
    QCOMPARE(textOf(checkout, "txPayType1"), QStringLiteral("35.50"));
    QVERIFY(child<QLineEdit>(checkout, "txPayType1")->isReadOnly());

    // Settling again posts the same payment again: no window, no new order.
    const int barcodes = count(QStringLiteral("alipayBarcode"));
    space(child<QLineEdit>(checkout, "txPayType1"));
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 2);
    QVERIFY(!checkout->findChild<ScanCodePayForm *>());
    QVERIFY(!checkout->findChild<ChoosePayTypeForm *>());
    QCOMPARE(count(QStringLiteral("alipayBarcode")), barcodes);
    QCOMPARE(fx->office()
                 .requests(QStringLiteral("Sale/AddSale"))
                 .at(1)
                 .json.value(QStringLiteral("AlipayAmt"))
                 .toDouble(),
             35.5);

    // Leaving asks first; "继续结算" stays.
    prompter->answer(0);
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Escape);
    QVERIFY(prompter->saw(QStringLiteral("移动支付已收款￥35.50，退出将不保存本单，确定退出吗？")));
    QCoreApplication::processEvents();
    QCOMPARE(sale->findChild<Checkout *>(), checkout);

    fx->office().clearOverride(QStringLiteral("Sale/AddSale"));
    space(child<QLineEdit>(checkout, "txPayType1"));
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 1, 5000);
    QCOMPARE(count(QStringLiteral("alipayBarcode")), barcodes);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    // Stored with its sale: nothing is left for a later start.
    QCOMPARE(ordersWrittenDown(), QStringList());
}

void TestOnlinePayRoad::cancelFailingOnAPaidOrderSavesTheSale()
{
    fx->office().withStore(
        [](backoffice::Store &s) { backoffice::setCancelFailsWhenPaid(s, true); });
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                     "values (?, ?, ?, ?)"),
                      {Session::current().login().getUserId(),
                       QStringLiteral("isrememberonlinepaytype"), 1, QString()}));
    open();
    // An amount ending in 99 fen: the queries never pay it by themselves.
    const QList<Line> bill{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                            QStringLiteral("乐事薯片原味70g"), 12.99, 1}};
    Checkout *checkout = settleWith("pb_alipay", bill);
    QVERIFY(checkout);
    auto *form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    QTRY_VERIFY(!form->currentOrderId().isEmpty());
    QTRY_VERIFY(!form->queryOutstanding());
    const QString id = form->currentOrderId();
    // The customer pays just as the cashier closes the window.
    fx->office().withStore(
        [&id](backoffice::Store &s) { QVERIFY(backoffice::payOnlineOrder(s, id)); });
    QTest::mouseClick(child<QPushButton>(form, "pb_close"), Qt::LeftButton);
    QVERIFY(prompter->saw(QStringLiteral("正在撤销支付订单")));
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 1, 5000);
    QVERIFY(prompter->saw(QStringLiteral("撤销订单失败")));
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 12.99);
}

void TestOnlinePayRoad::givenUpOrderIsFollowed_data()
{
    QTest::addColumn<bool>("closing");       // the cashier closes; else a poll fails
    QTest::addColumn<bool>("cancelsFail");   // cancels fail too while the server is down
    QTest::addColumn<bool>("paidMeanwhile"); // the customer pays the picture meanwhile
    QTest::newRow("poll answered 500, 取消订单") << false << false << false;
    QTest::newRow("server down, customer pays, server back") << false << true << true;
    QTest::newRow("closing: cancel 500, its query lost") << true << true << false;
    QTest::newRow("closing: cancel 500, customer pays, server back") << true << true << true;
}

// A QR order of 12.99 (never paid by the queries alone) the till gave up on after the
// network failed and the cashier answered "取消订单": it is cancelled, also once the
// window has gone and the server comes back, so the customer can no longer pay it while
// the cashier takes cash; paid meanwhile, the cashier is told to refund it.
void TestOnlinePayRoad::givenUpOrderIsFollowed()
{
    QFETCH(bool, closing);
    QFETCH(bool, cancelsFail);
    QFETCH(bool, paidMeanwhile);
    // The poll that fails comes quickly; the cashier who closes does so before any tick.
    std::optional<Clock::Intervals> quickPoll;
    if (!closing)
        quickPoll.emplace(kQuickPollMs);
    fx->office().withStore(
        [](backoffice::Store &s) { backoffice::setCancelFailsWhenPaid(s, true); });
    Checkout *checkout = qrOrderOf1299();
    QVERIFY(checkout);
    QPointer<ScanCodePayForm> form = checkout->findChild<ScanCodePayForm *>();
    const QString id = form->currentOrderId();
    fx->office().setRefusal(QStringLiteral("OnlinePay/alipayGetOrderDetails"));
    if (cancelsFail)
        fx->office().setRefusal(QStringLiteral("OnlinePay/alipayCancel"));
    prompter->answer(0); // "取消订单"
    if (closing)
        QTest::mouseClick(child<QPushButton>(form, "pb_close"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form, 8000);
    QVERIFY(prompter->saw(
        QStringLiteral("网络出现异常，系统无法知晓顾客是否已支付该订单，请确认后手动选择。")));
    QVERIFY(!checkout->isOnlinePaid());
    if (paidMeanwhile)
        fx->office().withStore(
            [&id](backoffice::Store &s) { QVERIFY(backoffice::payOnlineOrder(s, id)); });
    // Still followed while the server is away.
    if (cancelsFail)
        QTRY_VERIFY(count(QStringLiteral("alipayCancel")) >= 2);
    fx->office().clearOverrides();

    if (paidMeanwhile) {
        QTRY_VERIFY_WITH_TIMEOUT(!alertWith(QStringLiteral("撤销订单失败")).isEmpty(), 8000);
        const QString alert = alertWith(QStringLiteral("撤销订单失败"));
        QVERIFY2(alert.contains(id) && alert.contains(QStringLiteral("￥12.99")) &&
                     alert.contains(QStringLiteral("顾客已支付该订单，请为顾客退款。")),
                 qPrintable(alert));
        QCOMPARE(order(id).value(QStringLiteral("paystatus")).toString(), QStringLiteral("1"));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(order(id).value(QStringLiteral("paystatus")).toString(),
                                  QStringLiteral("3"), 8000);
        // The customer's wallet can no longer pay it.
        fx->office().withStore(
            [&id](backoffice::Store &s) { QVERIFY(!backoffice::payOnlineOrder(s, id)); });
    }
    // The server changes the order before the follower has read the answer to its cancel.
    QTRY_COMPARE(OrderFollower::openOrders(), QStringList());
    QCOMPARE(ordersWrittenDown(), QStringList());

    // The cashier takes cash instead: one sale, paid in cash.
    QTest::mouseClick(child<QPushButton>(checkout, "cashShortCut"), Qt::LeftButton);
    space(child<QLineEdit>(checkout, "txPayType1"));
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 1, 5000);
    QCOMPARE(lastSale().value(QStringLiteral("CashAmt")).toDouble(), 12.99);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 0.0);
}

void TestOnlinePayRoad::unreadablePayCodeAnswerIsQueried_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("charged");
    QTest::newRow("charged at once") << QStringLiteral("134567890123456789") << true;
    QTest::newRow("charged after confirming") << QStringLiteral("334567890123456789") << true;
    QTest::newRow("code refused") << QStringLiteral("934567890123456789") << false;
}

// The service answered the pay code with a proxy's error page: the till asks for the order
// by its own number before it takes another code, so a charged code is the payment and
// the customer never scans twice; a code that made no order may be scanned again.
void TestOnlinePayRoad::unreadablePayCodeAnswerIsQueried()
{
    QFETCH(QString, code);
    QFETCH(bool, charged);
    remember(2);
    open();
    fx->office().setGarbageAfterWork(QStringLiteral("OnlinePay/alipayBarcode"));
    Checkout *checkout = settleWith("pb_alipay");
    QVERIFY(checkout);
    auto *form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, code);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE(count(QStringLiteral("alipayBarcode")), 1);
    const QString till = fx->office()
                             .lastRequest(QStringLiteral("OnlinePay/alipayBarcode"))
                             .json.value(QStringLiteral("TillOrderId"))
                             .toString();
    QVERIFY(!till.isEmpty());
    if (!charged) {
        QTRY_VERIFY(prompter->saw(QStringLiteral("付款码未扣款，请重新扫码。")));
        QCOMPARE(sales(), 0);
        // The customer scans again, and this code is charged.
        fx->office().clearOverrides();
        QTest::keyClicks(input, kPaidAtOnce);
        QTest::keyClick(input, Qt::Key_Return);
    }
    QTRY_COMPARE_WITH_TIMEOUT(sales(), 1, 8000);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 35.5);
    QVERIFY(!prompter->saw(QStringLiteral("服务器应答无法识别")));
    QVERIFY(!prompter->saw(
        QStringLiteral("网络出现异常，系统无法知晓顾客是否已支付该订单，请确认后手动选择。")));
    // Charged once: 35.50 in all.
    QCOMPARE(paidInAll(), 35.5);
    QCOMPARE(count(QStringLiteral("alipayBarcode")), charged ? 1 : 2);
    // The paid order went with the stored sale; a code that made none is closed.
    QTRY_COMPARE(ordersWrittenDown(), QStringList());
}

// The charge completes after the till's time-out and the server cannot be asked: the
// cashier answers "取消订单", and the cancel names the order by the till's number, so the
// customer's money goes back.
void TestOnlinePayRoad::lateChargeIsCancelledByTheTillsNumber()
{
    Clock::Intervals quickPoll(kQuickPollMs);
    remember(2);
    open();
    HttpClient::setTimeoutMs(500);
    fx->office().setLateReply(QStringLiteral("OnlinePay/alipayBarcode"), 1500);
    fx->office().setRefusal(QStringLiteral("OnlinePay/alipayGetOrderDetails"));
    Checkout *checkout = settleWith("pb_alipay");
    QVERIFY(checkout);
    QPointer<ScanCodePayForm> form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    prompter->answer(0); // "取消订单"
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!form, 8000);
    QVERIFY(prompter->saw(
        QStringLiteral("网络出现异常，系统无法知晓顾客是否已支付该订单，请确认后手动选择。")));
    fx->office().releaseHeld();
    QTRY_COMPARE(count(QStringLiteral("alipayBarcode")), 1);
    const QString till = fx->office()
                             .lastRequest(QStringLiteral("OnlinePay/alipayBarcode"))
                             .json.value(QStringLiteral("TillOrderId"))
                             .toString();
    QVERIFY(!till.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(order(till).value(QStringLiteral("paystatus")).toString(),
                              QStringLiteral("4"), 5000); // refunded
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("OnlinePay/alipayCancel"))
                 .json.value(QStringLiteral("orderid"))
                 .toString(),
             till);
    QCOMPARE(sales(), 0);
    QTRY_COMPARE(ordersWrittenDown(), QStringList());
    HttpClient::setTimeoutMs(5000);
}

// The customer's code is charged while the QR order the cashier switched to is still being
// made: the sale is saved by the code's payment, and the QR order, whose answer comes when
// no window is left, is cancelled; nothing is left for a later start to take up.
void TestOnlinePayRoad::codeChargedWhileAQrOrderIsMadeSavesOnce()
{
    remember(2);
    open();
    fx->office().setLateReply(QStringLiteral("OnlinePay/alipayQrcode"), 60000);
    Checkout *checkout = settleWith("pb_alipay");
    QVERIFY(checkout);
    QPointer<ScanCodePayForm> form = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(form);
    auto *input = child<QLineEdit>(form, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    // No event has been handled since: the code's answer is still unread.
    child<QPushButton>(form, "pb_qrcode")->click();
    QTRY_COMPARE(sales(), 1);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 35.5);
    QTRY_VERIFY(!form);
    QTRY_COMPARE(fx->office().held(), 1);
    fx->office().releaseHeld();
    QTRY_COMPARE(count(QStringLiteral("alipayQrcode")), 1);
    const QString till = fx->office()
                             .lastRequest(QStringLiteral("OnlinePay/alipayQrcode"))
                             .json.value(QStringLiteral("TillOrderId"))
                             .toString();
    QVERIFY(!till.isEmpty());
    QTRY_VERIFY(order(till).value(QStringLiteral("cancelled")).toBool());
    // Charged once: 35.50 in all.
    QCOMPARE(paidInAll(), 35.5);
    QTRY_COMPARE(ordersWrittenDown(), QStringList());
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList());
    QCOMPARE(prompter->texts(Prompter::Confirm), QStringList());
}

void TestOnlinePayRoad::leavingAfterARefusedSaveCancelsThePayment_data()
{
    QTest::addColumn<bool>("cancelFails");
    QTest::addColumn<QString>("told");
    QTest::newRow("refunded") << false << QStringLiteral("支付订单已撤销");
    QTest::newRow("refund refused") << true << QStringLiteral("顾客已支付该订单，请为顾客退款。");
}

// Paid 35.50 online, the save refused, the cashier leaves: the payment is cancelled and
// the cashier hears how it ended, with the amount and the order number.
void TestOnlinePayRoad::leavingAfterARefusedSaveCancelsThePayment()
{
    QFETCH(bool, cancelFails);
    QFETCH(QString, told);
    fx->office().withStore([cancelFails](backoffice::Store &s) {
        backoffice::setCancelFailsWhenPaid(s, cancelFails);
    });
    fx->office().setReply(QStringLiteral("Sale/AddSale"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("系统繁忙")}});
    Checkout *checkout = paidByCodeAtOnce();
    QVERIFY(checkout);
    QTRY_VERIFY(prompter->saw(QStringLiteral("系统繁忙")));
    QVERIFY(checkout->isOnlinePaid());
    const QString orderId = fx->office()
                                .lastRequest(QStringLiteral("OnlinePay/alipayGetOrderDetails"))
                                .json.value(QStringLiteral("orderid"))
                                .toString();
    QVERIFY(!orderId.isEmpty());
    QCOMPARE(count(QStringLiteral("alipayCancel")), 0);

    prompter->answer(1); // "退出"
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    QTRY_VERIFY(!alertWith(told).isEmpty());
    const QString alert = alertWith(told);
    QVERIFY2(alert.contains(orderId) && alert.contains(QStringLiteral("￥35.50")),
             qPrintable(alert));
    QCOMPARE(count(QStringLiteral("alipayCancel")), 1);
    QCOMPARE(order(orderId).value(QStringLiteral("paystatus")).toString(),
             cancelFails ? QStringLiteral("1") : QStringLiteral("4"));
    QCOMPARE(sales(), 0);
    // Refunded, or the cashier told to refund it: a later start does not take it up again.
    QCOMPARE(ordersWrittenDown(), QStringList());
}

// Paid 35.50 online, the save stored but its answer lost: the sale may be on the books, so
// leaving neither refunds the payment nor drops it; settling again stores the sale once.
void TestOnlinePayRoad::leavingAfterAnUnsureSaveKeepsThePayment()
{
    fx->office().setLostReply(QStringLiteral("Sale/AddSale"));
    Checkout *checkout = paidByCodeAtOnce();
    QVERIFY(checkout);
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1,
                              20000);
    QTRY_VERIFY(prompter->saw(QStringLiteral("网络异常，销售可能已保存，再次结算不会重复保存")));
    QVERIFY(checkout->isOnlinePaid());

    // Esc: the checkout stays, says why, and nothing goes back to the customer.
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Escape);
    QVERIFY(prompter->saw(QStringLiteral("上一次结算结果未知，请先再次结算确认")));
    QCOMPARE(sale->findChild<Checkout *>(), checkout);
    QCOMPARE(count(QStringLiteral("alipayCancel")), 0);

    // Settling again finds the first sale: one sale of 35.50 in the books, no refund.
    fx->office().clearOverride(QStringLiteral("Sale/AddSale"));
    space(child<QLineEdit>(checkout, "txPayType1"));
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 2);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    QCOMPARE(sales(), 1);
    QCOMPARE(lastSale().value(QStringLiteral("AlipayAmt")).toDouble(), 35.5);
    QCOMPARE(count(QStringLiteral("alipayCancel")), 0);
}

// The program ends while an order is still followed: the log names it with its amount.
void TestOnlinePayRoad::orderStillOpenAtTheEndIsLogged()
{
    Clock::Intervals quickPoll(kQuickPollMs);
    Checkout *checkout = qrOrderOf1299();
    QVERIFY(checkout);
    QPointer<ScanCodePayForm> form = checkout->findChild<ScanCodePayForm *>();
    const QString id = form->currentOrderId();
    fx->office().setRefusal(QStringLiteral("OnlinePay/alipayGetOrderDetails"));
    fx->office().setRefusal(QStringLiteral("OnlinePay/alipayCancel"));
    prompter->answer(0);
    QTRY_VERIFY_WITH_TIMEOUT(!form, 8000);
    QTRY_COMPARE(OrderFollower::openOrders(), QStringList{id + QStringLiteral(" 12.99")});
    LogLines log;
    // What the program's end does.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                      Qt::DirectConnection));
    QCOMPARE(OrderFollower::openOrders(), QStringList());
    bool named = false;
    for (const QString &line : log.warnings())
        named |= line.contains(id) && line.contains(QStringLiteral("12.99"));
    QVERIFY2(named, qPrintable(log.warnings().join(QLatin1Char('\n'))));
    // And it stays written down, for the next start to follow up.
    QCOMPARE(ordersWrittenDown(), QStringList{id + QStringLiteral(" 1299")});
}

void TestOnlinePayRoad::lookOfTheWindows_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << QStringLiteral("0");
    QTest::newRow("chain") << QStringLiteral("1");
}

// The windows drawn as the cashier sees them (saved into the folder SHOTS_DIR names).
void TestOnlinePayRoad::lookOfTheWindows()
{
    QFETCH(QString, edition);
    ShopSettings::current().setEdition(edition);
    open();
    putLines(sale.get(), kBill);
    const QString shots = qEnvironmentVariable("SHOTS_DIR");
    auto shoot = [&](const QString &name) {
        if (!shots.isEmpty() && QDir(shots).exists())
            sale->grab().save(shots + QStringLiteral("/") + name + QStringLiteral("_") + edition +
                              QStringLiteral(".png"));
    };
    QWidget *host = sale.get();
    for (int payType : {1, 2}) {
        auto *chooser = new ChoosePayTypeForm(payType, Money::fromFen(3550), host);
        chooser->show();
        QCOMPARE(child<QWidget>(chooser, "top_widget")
                     ->styleSheet()
                     .contains(edition == QLatin1String("1") ? QStringLiteral("#23c499")
                                                             : QStringLiteral("#0087ef")),
                 true);
        shoot(QStringLiteral("chooser%1").arg(payType));
        delete chooser;
    }
    auto *qr = new ScanCodePayForm(1, Money::fromFen(3550), 1, host);
    qr->show();
    QTRY_VERIFY(!qr->currentQrCodePath().isEmpty());
    shoot(QStringLiteral("scan_qr"));
    delete qr;
    auto *code = new ScanCodePayForm(2, Money::fromFen(3550), 2, host);
    code->show();
    shoot(QStringLiteral("scan_code"));
    delete code;
    auto *fixed = new NoBindScanCodePayForm(Money::fromFen(3550), host);
    fixed->show();
    QTRY_VERIFY(
        child<QLabel>(fixed, "lbl_src")->styleSheet().contains(QStringLiteral("_defaultpay.png")));
    shoot(QStringLiteral("fixed"));
    delete fixed;
}

QTEST_MAIN(TestOnlinePayRoad)
#include "tst_onlinepayroad.moc"
