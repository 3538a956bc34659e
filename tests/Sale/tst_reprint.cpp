// The receipt of the last sale printed again: from the button and F12, against the back
// office's record of what the cashier sold since the shift began; the job built from the
// server's record (tenders, balance or arrears, amounts as sent), the edition's stored-
// value switch, and every way the request can fail.

#include "salewindow.h"

#include "Checkout/checkout.h"
#include "Print/print.h"
#include "Report/salereportform.h"
#include "api/lastsalereceipt.h"

#include "Session.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextCodec>
#include <QtTest>

using namespace salewindow;

namespace {

// Puts a sale or a canned reply behind Sale/QueryLastSaleDetail, asks for the reprint, then reads
// the banner from the prompter and the jobs from the Print object under the sale window. init()
// prepares the fixture and logs in but leaves open() to the tests, because the edition and the
// configuration have to be set before the window exists. Most checks look at the job's JSON; the
// last test goes on to the bytes that reach the printer and compares the receipts of three print
// runs.
const QString kNoSale = QStringLiteral("登录后您还没有销售,无法打印");
const QString kSubmitted = QStringLiteral("已提交打印");

// The shape of a successful reply. The replies in failures() are built by hand, since they leave
// out or alter parts of it.
QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("IsSuccess"), true},
                       {QStringLiteral("Message"), QString()},
                       {QStringLiteral("Data"), data}};
}

// A sale as the server reports it; `over` replaces keys (a null value drops one).
QJsonObject serverSale(const QJsonObject &over = QJsonObject())
{
    // The defaults fit together: 36.5 in cash and a fraction of 0.3 make the 36.8 due, and 50
    // handed over gives 13.5 back. CashAccountId is the one account id that is filled, and the
    // negative Balance stands for arrears.
    QJsonObject s{{QStringLiteral("SaleNo"), QStringLiteral("XS202405200007")},
                  {QStringLiteral("ClientName"), QStringLiteral("王芳")},
                  {QStringLiteral("ClientCode"), QStringLiteral("8003")},
                  {QStringLiteral("Points"), 3},
                  {QStringLiteral("TotalPoints"), 1234},
                  {QStringLiteral("CreateDate"), QStringLiteral("2024-05-20 10:31:02")},
                  {QStringLiteral("SaleAmt"), 36.8},
                  {QStringLiteral("DiscountRate"), 100},
                  {QStringLiteral("FAReceAmt"), 36.8},
                  {QStringLiteral("FractionAmt"), 0.3},
                  {QStringLiteral("CashAmt"), 36.5},
                  {QStringLiteral("BankAmt"), 0},
                  {QStringLiteral("PreAmt"), 0},
                  {QStringLiteral("AlipayAmt"), 0},
                  {QStringLiteral("WeChatAmt"), 0},
                  {QStringLiteral("GivechangeAmt"), 13.5},
                  {QStringLiteral("ProductCount"), 3},
                  {QStringLiteral("CashAccountId"), QStringLiteral("ACC-CASH")},
                  {QStringLiteral("BankAccountId"), QString()},
                  {QStringLiteral("PreAccountId"), QString()},
                  {QStringLiteral("AlipayAccountId"), QString()},
                  {QStringLiteral("WeChatAccountId"), QString()},
                  {QStringLiteral("ProductList"),
                   QJsonArray{QJsonObject{{QStringLiteral("ProductName"), QStringLiteral("脉动")},
                                          {QStringLiteral("SaleCount"), 3},
                                          {QStringLiteral("SalePrice"), 5}}}},
                  {QStringLiteral("Balance"), -35.5}};
    for (auto it = over.begin(); it != over.end(); ++it) {
        // A default QJsonValue is null, not undefined, so it survives being inserted into `over`
        // and arrives here as the request to drop a key.
        if (it.value().isNull())
            s.remove(it.key());
        else
            s.insert(it.key(), it.value());
    }
    return s;
}

// The number of the sale the back office stored last.
QString lastSaleNo(BackOfficeFixture &fx)
{
    // withStore() lends the store to the lambda, so the number is copied out into a local. The
    // last element of the list is taken as the newest sale; call this once the sale has been
    // reported as successful.
    QString saleNo;
    fx.office().withStore([&saleNo](backoffice::Store &s) {
        saleNo = s.list(QStringLiteral("sales"))
                     .last()
                     .toObject()
                     .value(QStringLiteral("SaleNo"))
                     .toString();
    });
    return saleNo;
}

// The first printed line where two byte streams differ, for a failure to show; empty when
// they are the same.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    // The receipt's text is GBK, so both streams are decoded before they are split into lines that
    // a person can read.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QStringList as = gbk->toUnicode(a).split(QStringLiteral("\r\n"));
    const QStringList bs = gbk->toUnicode(b).split(QStringLiteral("\r\n"));
    // value() gives an empty string past the end of a list, so receipts of different length can be
    // walked together and a missing line shows up as "". Extra blank lines at the end look equal
    // here, and so the callers compare the bytes as well.
    for (int i = 0; i < qMax(as.size(), bs.size()); ++i) {
        // The two texts go into one arg() call, which fills both places in a single pass; a
        // printed "%3" in the first text is therefore not taken for a placeholder.
        if (as.value(i) != bs.value(i))
            return QStringLiteral("line %1: \"%2\" / \"%3\"").arg(i).arg(as.value(i), bs.value(i));
    }
    return QString();
}

} // namespace

// QObject has to be the first base for moc. Window brings the sale window, the prompter and the
// fixture that the tests use, together with setUp(), logIn() and open().
class TestReprint : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noSaleSinceTheShiftBegan();
    void theSaleJustMadeComesBack();
    void jobFromTheServersRecord_data();
    void jobFromTheServersRecord();
    void storedValueSwitchByEdition_data();
    void storedValueSwitchByEdition();
    void offlineNothingHappens();
    void failures_data();
    void failures();
    void bothReprintsPrintTheSalesReceipt_data();
    void bothReprintsPrintTheSalesReceipt();

private:
    void pressF12();
    QList<Print::Run> runs() const;
    QJsonObject onlyJob() const;
};

void TestReprint::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

void TestReprint::init()
{
    // setUp() comes first because the login needs the fixture's back office. The sale window is
    // not opened here: storedValueSwitchByEdition() logs in again and changes the configuration
    // before it calls open().
    setUp();
    Print::setPrinterPresent(true);
    logIn();
}

void TestReprint::cleanup()
{
    tearDown();
    // The settings are one object for the whole process, and the chain row works with edition "1";
    // putting "0" back keeps that from reaching the next test.
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

// The key goes to the barcode box, which gets the focus first. A test that wants to see whether
// the reprint moves the focus uses the button instead.
void TestReprint::pressF12()
{
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_F12);
}

// Needs an open sale window. The Print object is looked up at each call, and without one the list
// is empty, so "nothing was printed" also holds before it has been created.
QList<Print::Run> TestReprint::runs() const
{
    auto *p = sale->findChild<Print *>();
    return p ? p->runs() : QList<Print::Run>();
}

// Returns the job only if there was exactly one run, in mode 1, with exactly one job. Anything
// else gives an empty object, so a caller's isEmpty() check also catches a second run or a wrong
// mode.
QJsonObject TestReprint::onlyJob() const
{
    const QList<Print::Run> all = runs();
    if (all.size() != 1 || all.first().mode != 1 || all.first().jobs.size() != 1)
        return QJsonObject();
    return all.first().jobs.first().toObject();
}

void TestReprint::noSaleSinceTheShiftBegan()
{
    // The seed holds older sales of this cashier on this till; the shift began when the
    // sale screen opened.
    open();
    // The focus is put away from the barcode box on purpose; otherwise the check at the end could
    // not tell a focus that stayed from one that was moved there.
    child<QLineEdit>(sale.get(), "scanClient")->setFocus();
    QTest::mouseClick(child<QPushButton>(sale.get(), "printLast"), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{kNoSale});
    QCOMPARE(prompter->last().severity, 2);
    QVERIFY(runs().isEmpty());
    // The focus stays where it was.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanClient"));

    // The request does go out even though nothing was sold: the server's answer decides that there
    // is no sale, and the four ids tell it whose sale on which till is meant.
    const QJsonObject request =
        fx->office().lastRequest(QStringLiteral("Sale/QueryLastSaleDetail")).json;
    const UserLoginInfo &user = Session::current().login();
    QCOMPARE(request.value(QStringLiteral("UserId")).toString(), user.UserId);
    QCOMPARE(request.value(QStringLiteral("DeviceId")).toString(), user.DeviceId);
    QCOMPARE(request.value(QStringLiteral("ContactId")).toString(), user.ContactId);
    QCOMPARE(request.value(QStringLiteral("SOBId")).toString(), user.SOBId);
}

void TestReprint::theSaleJustMadeComesBack()
{
    open();
    putLines(sale.get(), {{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                           QStringLiteral("乐事薯片原味70g"), 7.5, 2},
                          {QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                           QStringLiteral("白猫洗洁精1.5kg"), 12.8, 1}}); // 27.80
    // Paid 20 by bank card and the rest in cash; no receipt at the time.
    CheckoutRules::Settlement paid;
    // 7.80 in cash and 20.00 by card cover the 27.80 due; the change of 2.20 means that 10.00 was
    // handed over in cash. The settlement goes straight to saveBill(), without the checkout
    // window.
    paid.cash = Money::fromFen(780);
    paid.bankCard = Money::fromFen(2000);
    paid.tenders = {CheckoutRules::BankCard, CheckoutRules::Cash};
    paid.change = Money::fromFen(220);
    paid.due = Money::fromFen(2780);
    paid.received = Money::fromFen(2780);
    SaleProbe::saveBill(sale, paid);
    QVERIFY(prompter->saw(QStringLiteral("销售成功")));
    // The number is read from the back office's store and not from the window, so the comparison
    // with the job has an independent source.
    const QString saleNo = lastSaleNo(*fx);
    QVERIFY(!saleNo.isEmpty());
    // Saving the sale may already have recorded a run, so the reprint is counted from here. The
    // prompter is cleared for the same reason: the banner list below is compared as a whole.
    const int before = runs().size();
    prompter->clear();

    pressF12();
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{kSubmitted});
    QCOMPARE(prompter->last().severity, 1);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
    QCOMPARE(runs().size(), before + 1);
    const Print::Run run = runs().last();
    QCOMPARE(run.mode, 1);
    QCOMPARE(run.jobs.size(), 1);
    const QJsonObject job = run.jobs.first().toObject();
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 1);
    QCOMPARE(job.value(QStringLiteral("SaleNo")).toString(), saleNo);
    // One digit for each tender, 2 for the bank card and 1 for cash, with cash last.
    QCOMPARE(job.value(QStringLiteral("payType")).toString(), QStringLiteral("21"));
    QCOMPARE(job.value(QStringLiteral("SaleAmt")).toDouble(), 27.8);
    QCOMPARE(job.value(QStringLiteral("BankAmt")).toDouble(), 20.0);
    QCOMPARE(job.value(QStringLiteral("CashAmt")).toDouble(), 7.8);
    QCOMPARE(job.value(QStringLiteral("ProductList")).toArray().size(), 2);
    QCOMPARE(job.value(QStringLiteral("UserId")).toString(), Session::current().login().UserId);
    QCOMPARE(job.value(QStringLiteral("DeviceId")).toString(), Session::current().login().DeviceId);
    QVERIFY(!job.value(QStringLiteral("PrintSet")).toObject().isEmpty());
    QCOMPARE(job.value(QStringLiteral("IsFraction")).toInt(), 1);
    // A guest's sale: neither balance nor arrears.
    QCOMPARE(job.value(QStringLiteral("ClientBalance")).toDouble(), 0.0);
    QCOMPARE(job.value(QStringLiteral("ClientArrears")).toDouble(), 0.0);
    // The receipt comes out of it as a sale receipt with the sale's number.
    QTRY_VERIFY(runs().last().rendered);
    // Rendering ends some time after the job is recorded, hence the wait above. value(0) gives an
    // empty receipt if there is none, so the check fails with a message and does not read past the
    // end.
    const QString printed = runs().last().receipts.value(0).text;
    QVERIFY2(printed.contains(saleNo), qPrintable(printed));
}

// payType follows the account ids that are filled, not the amounts: the Alipay row gives "4"
// although AlipayAmt is still 0 and CashAmt still 36.5. The digits are 1 cash, 2 bank card, 3
// stored value, 4 Alipay and 5 WeChat Pay, and cash comes after the others. A positive balance
// goes to ClientBalance, and a negative one to ClientArrears without its sign.
void TestReprint::jobFromTheServersRecord_data()
{
    QTest::addColumn<QJsonObject>("over");
    QTest::addColumn<QString>("payType");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("arrears");
    const QJsonObject noCash{{QStringLiteral("CashAccountId"), QString()}};
    // Takes the object by value and returns the changed copy, so calls can be nested and noCash
    // stays as it is for the next row.
    auto with = [](QJsonObject o, const char *key, const QJsonValue &v) {
        o.insert(QLatin1String(key), v);
        return o;
    };
    QTest::newRow("cash, arrears 35.5") << QJsonObject() << "1" << 0.0 << 35.5;
    QTest::newRow("Alipay, balance 12")
        << with(with(noCash, "AlipayAccountId", QStringLiteral("ACC-ALI")), "Balance", 12) << "4"
        << 12.0 << 0.0;
    QTest::newRow("bank card and stored value")
        << with(with(noCash, "BankAccountId", QStringLiteral("ACC-BANK")), "PreAccountId",
                QStringLiteral("ACC-PRE"))
        << "23" << 0.0 << 35.5;
    // The null value makes serverSale() drop Balance altogether; both figures then come out as 0.
    QTest::newRow("bank card and cash, no balance")
        << with(with(QJsonObject(), "BankAccountId", QStringLiteral("ACC-BANK")), "Balance",
                QJsonValue())
        << "21" << 0.0 << 0.0;
    QTest::newRow("WeChat Pay and cash")
        << with(QJsonObject(), "WeChatAccountId", QStringLiteral("ACC-WX")) << "51" << 0.0 << 35.5;
    // With no account id filled the job falls back to cash, "1".
    QTest::newRow("no account named") << noCash << "1" << 0.0 << 35.5;
    // The balance comes as a string here and is rounded to cents: 0.456 becomes 0.46.
    QTest::newRow("a balance in cents")
        << with(QJsonObject(), "Balance", QStringLiteral("0.456")) << "1" << 0.46 << 0.0;
}

void TestReprint::jobFromTheServersRecord()
{
    QFETCH(QJsonObject, over);
    QFETCH(QString, payType);
    QFETCH(double, balance);
    QFETCH(double, arrears);
    open();
    // From here on the back office answers this action with the given reply, whatever its store
    // holds; it has to be in place before the key is pressed.
    fx->office().setReply(QStringLiteral("Sale/QueryLastSaleDetail"), envelope(serverSale(over)));
    pressF12();
    const QJsonObject job = onlyJob();
    QVERIFY(!job.isEmpty());
    QCOMPARE(job.value(QStringLiteral("payType")).toString(), payType);
    QCOMPARE(job.value(QStringLiteral("ClientBalance")).toDouble(), balance);
    QCOMPARE(job.value(QStringLiteral("ClientArrears")).toDouble(), arrears);
    // Points: this sale's on the receipt's "TotalPoints", the member's on "AllIntegral".
    QCOMPARE(job.value(QStringLiteral("TotalPoints")).toDouble(), 3.0);
    // The names cross over: the server's Points becomes the job's TotalPoints, and the server's
    // TotalPoints becomes AllIntegral.
    QCOMPARE(job.value(QStringLiteral("AllIntegral")).toDouble(), 1234.0);
    QCOMPARE(job.value(QStringLiteral("CreateDate")).toString(),
             QStringLiteral("2024-05-20 10:31:02"));
    QCOMPARE(job.value(QStringLiteral("ClientName")).toString(), QStringLiteral("王芳"));
    QCOMPARE(job.value(QStringLiteral("FractionAmt")).toDouble(), 0.3);
    QCOMPARE(job.value(QStringLiteral("GivechangeAmt")).toDouble(), 13.5);
    // The product list is passed on unchanged. No row replaces it, so the default sale serves for
    // the comparison.
    QCOMPARE(job.value(QStringLiteral("ProductList")).toArray(),
             serverSale().value(QStringLiteral("ProductList")).toArray());
}

// The switch is 1 only when both conditions hold, edition "0" and stored value on. The chain row
// has stored value on as well and still expects 0.
void TestReprint::storedValueSwitchByEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<int>("switchValue");
    QTest::newRow("single store, stored value on") << "0"
                                                   << "1" << 1;
    QTest::newRow("single store, stored value off") << "0"
                                                    << "0" << 0;
    QTest::newRow("chain, stored value on") << "1"
                                            << "1" << 0;
}

void TestReprint::storedValueSwitchByEdition()
{
    QFETCH(QString, edition);
    QFETCH(QString, memberStore);
    QFETCH(int, switchValue);
    // A second login, over the one made by init(), this time with the row's edition. The
    // configuration follows it, and the window is opened last so that it finds both.
    logIn(edition);
    AccountData::setConfig(QStringLiteral("IsMemberStore"), memberStore);
    open();
    // Amounts of a million and more go as the server sent them.
    fx->office().setReply(QStringLiteral("Sale/QueryLastSaleDetail"),
                          envelope(serverSale({{QStringLiteral("SaleAmt"), 2345678.5},
                                               {QStringLiteral("FAReceAmt"), 2345678.5},
                                               {QStringLiteral("CashAmt"), 2345678.5},
                                               {QStringLiteral("ProductCount"), 1000001},
                                               {QStringLiteral("TotalPoints"), 1234567}})));
    QTest::mouseClick(child<QPushButton>(sale.get(), "printLast"), Qt::LeftButton);
    const QJsonObject job = onlyJob();
    QVERIFY(!job.isEmpty());
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), switchValue);
    // Qt's default number-to-text conversion keeps six significant digits and would turn 2345678.5
    // into 2.34568e+06. Values of seven digits and more show that no such conversion lies on the
    // way.
    QCOMPARE(job.value(QStringLiteral("SaleAmt")).toDouble(), 2345678.5);
    QCOMPARE(job.value(QStringLiteral("FAReceAmt")).toDouble(), 2345678.5);
    QCOMPARE(job.value(QStringLiteral("CashAmt")).toDouble(), 2345678.5);
    QCOMPARE(job.value(QStringLiteral("ProductCount")).toDouble(), 1000001.0);
    QCOMPARE(job.value(QStringLiteral("AllIntegral")).toDouble(), 1234567.0);
}

void TestReprint::offlineNothingHappens()
{
    open();
    // Requests sent while the window was opening are removed from the log, and the connection is
    // cut only after that, since opening the window needs the server.
    fx->office().clearLog();
    HttpClient::setForcedConnection(0);
    pressF12();
    QTest::mouseClick(child<QPushButton>(sale.get(), "printLast"), Qt::LeftButton);
    // Offline, both the key and the button end without a banner, a print run or a request.
    QVERIFY(prompter->records().isEmpty());
    QVERIFY(runs().isEmpty());
    QVERIFY(fx->office().requests(QStringLiteral("Sale/QueryLastSaleDetail")).isEmpty());
}

// A refusal shows the server's own message, and one without a message shows a fixed text. A
// successful reply whose Data is an array counts as "no sale" and not as an error, hence kNoSale
// in the last row.
void TestReprint::failures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("banner"); // empty: any text that is not empty
    QTest::newRow("refused by the server") << "refusal"
                                           << "查询失败，请稍后再试";
    QTest::newRow("refusal without a message") << "silent"
                                               << "获取上一单失败";
    QTest::newRow("HTTP 500") << "status"
                              << "";
    QTest::newRow("not JSON") << "garbage"
                              << "";
    QTest::newRow("Data not an object") << "array" << kNoSale;
}

void TestReprint::failures()
{
    QFETCH(QString, kind);
    QFETCH(QString, banner);
    open();
    const QString action = QStringLiteral("Sale/QueryLastSaleDetail");
    // The kinds are told apart by name, and the final else serves "array"; a new kind needs its
    // own branch or it would be sent the array reply.
    if (kind == QLatin1String("refusal"))
        fx->office().setReply(action, QJsonObject{{QStringLiteral("IsSuccess"), false},
                                                  {QStringLiteral("Message"), banner}});
    else if (kind == QLatin1String("silent"))
        fx->office().setReply(action, QJsonObject{{QStringLiteral("IsSuccess"), false}});
    else if (kind == QLatin1String("status"))
        fx->office().setRefusal(action);
    else if (kind == QLatin1String("garbage"))
        fx->office().setGarbage(action);
    else
        fx->office().setReply(action, QJsonObject{{QStringLiteral("IsSuccess"), true},
                                                  {QStringLiteral("Data"), QJsonArray{1, 2, 3}}});
    // Starting from the client box makes the move to the barcode box visible in the check at the
    // end.
    child<QLineEdit>(sale.get(), "scanClient")->setFocus();
    QTest::mouseClick(child<QPushButton>(sale.get(), "printLast"), Qt::LeftButton);
    const QStringList banners = prompter->texts(Prompter::Banner);
    // Exactly one banner, so an error is not reported twice on its way up.
    QCOMPARE(banners.size(), 1);
    if (banner.isEmpty())
        QVERIFY(!banners.first().isEmpty());
    else
        QCOMPARE(banners.first(), banner);
    QCOMPARE(prompter->last().severity, 2);
    QVERIFY(runs().isEmpty());
    // A failed request sends the focus to the barcode box. The array row is left out because it
    // ends as "no sale", which leaves the focus where it was.
    if (kind != QLatin1String("array"))
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
}

void TestReprint::bothReprintsPrintTheSalesReceipt_data()
{
    QTest::addColumn<int>("mode"); // the bill discount: 0 a rate, 1 an amount
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("discountLine");
    // A soap at 4.90 and three at 39.90 make 124.60, of which the shop's "满100减10"
    // takes 10.00.
    QTest::newRow("3.00 off the bill") << 1 << "3"
                                       << "111.60"
                                       << "优惠：3.00";
    // 90 % of 114.60.
    QTest::newRow("a rate of 90") << 0 << "90"
                                  << "103.14"
                                  << "折扣：90.00%";
}

// Sells four items with a bill discount, keeps the receipt from the printer's byte stream, then
// prints the same sale again from the sale screen and from the sales query and expects identical
// bytes. The runs follow one another in a single stream, so a run is found by the total length of
// those before it.
void TestReprint::bothReprintsPrintTheSalesReceipt()
{
    QFETCH(int, mode);
    QFETCH(QString, discount);
    QFETCH(QString, due);
    QFETCH(QString, discountLine);
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // Each run of the print thread ends with the drawer: what came after `from`, once
    // that run is through. Its first receipt ends with the first cut (coupons the sale
    // gave may follow).
    const QByteArray drawer = QByteArray::fromHex("0d1b401b401b70003cff");
    const QByteArray cut = QByteArray::fromHex("0d1b401b401d564100");
    // Polls the captured bytes until what follows `from` ends with the drawer sequence. While
    // nothing new has arrived, mid() is empty and the wait goes on. After the timeout the result
    // is empty, and the comparison that follows fails.
    const auto nextRun = [this, &drawer](int from) {
        QByteArray run;
        const bool done = QTest::qWaitFor([&] {
            run = fx->printers().usbBytes().mid(from);
            return run.endsWith(drawer);
        });
        return done ? run : QByteArray();
    };
    // The cut belongs to the result, so two receipts also have to end alike. A run without a cut
    // gives an empty array.
    const auto receiptOf = [&cut](const QByteArray &run) {
        const int at = run.indexOf(cut);
        return at < 0 ? QByteArray() : run.left(at + cut.size());
    };

    open();
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale.get()));
    // The no-code product id is filled in some time after the window opens. Waiting for it keeps
    // that start-up work from falling among the key strokes below.
    QVERIFY(QTest::qWaitFor(
        [this] { return !sale->saleController().order().noCodeProductId.isEmpty(); }));
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    for (const char *code : {"6901353600036", "6902888005006", "6902888005006", "6902888005006"}) {
        scan->setFocus();
        QTest::keyClicks(scan, QLatin1String(code));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    QCOMPARE(textOf(sale.get(), "totalAmt"), QStringLiteral("124.60"));
    // The total stays at 124.60 before reductions; the 10.00 is held separately in the order.
    QCOMPARE(sale->saleController().order().fullReduAmt, Money::fromFen(1000));
    // Ctrl+Y changes the kind of bill discount, so it is pressed only when the current kind is not
    // the one the row asks for; otherwise it would switch away from it.
    if (sale->saleController().order().billDiscountType != mode) {
        scan->setFocus();
        QTest::keyClick(scan, Qt::Key_Y, Qt::ControlModifier);
    }
    auto *input = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    input->setFocus();
    // The box may already hold a figure; selecting it lets the typed one replace it.
    input->selectAll();
    QTest::keyClicks(input, discount);
    // The bill takes the mode with the figure typed in it.
    QCOMPARE(sale->saleController().order().billDiscountType, mode);
    QCOMPARE(textOf(sale.get(), "fareceAmt"), due);

    // Settled in cash, 200 handed over; the receipt prints.
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    // 200 is more than is due in both rows, so the receipt includes change, 88.40 or 96.86.
    tender->setText(QStringLiteral("200"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    // The whole run is kept next to the receipt cut out of it: its length, with coupons and
    // drawer, is where the next run starts.
    const QByteArray soldRun = nextRun(0);
    const QByteArray sold = receiptOf(soldRun);
    QVERIFY(!sold.isEmpty());
    // Checks the figures themselves first. Without this, three receipts that were wrong in the
    // same way would still compare equal.
    for (const QString &line : {QStringLiteral("合计：124.60"), QStringLiteral("满减：10.00"),
                                discountLine, QStringLiteral("应收：") + due})
        QVERIFY2(sold.contains(gbk->fromUnicode(line)), qPrintable(line));

    // "打印上一单" (F12 on the sale screen): the same bytes.
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    // The checkout window must be gone before this, or the key would not reach the sale screen.
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_F12);
    QVERIFY(prompter->saw(QStringLiteral("已提交打印")));
    const QByteArray lastSaleRun = nextRun(soldRun.size());
    const QByteArray lastSale = receiptOf(lastSaleRun);
    // Compared as text first, so that a failure names the line that differs; the byte comparison
    // after it also covers control codes and trailing blank lines.
    QCOMPARE(firstDifference(lastSale, sold), QString());
    QCOMPARE(lastSale, sold);

    // The sales query (F5) opens on this sale; F12 there: the same bytes again.
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_F5);
    auto *report = sale->findChild<SaleReportForm *>();
    QVERIFY(report);
    const QString saleNo = lastSaleNo(*fx);
    // The report fills in after it opens. F12 has to wait until it shows this sale's number, since
    // it prints the sale on display.
    QTRY_COMPARE(textOf(report, "lblSaleNo"), saleNo);
    QTest::keyClick(report, Qt::Key_F12);
    // Both earlier runs are skipped by their full lengths, so this receipt cannot be one of them
    // read again.
    const QByteArray fromQuery = receiptOf(nextRun(soldRun.size() + lastSaleRun.size()));
    QCOMPARE(firstDifference(fromQuery, sold), QString());
    QCOMPARE(fromQuery, sold);
}

QTEST_MAIN(TestReprint)
#include "tst_reprint.moc"
