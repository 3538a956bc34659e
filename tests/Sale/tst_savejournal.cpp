// Saves that outlive the till: a till ended while its sale or return was out is started
// again on the same home, finds the save written down, sends it again under its id and
// tells the cashier what became of it, and the back office holds it once. A save whose
// outcome a start cannot learn waits, says so on the sale screen and is tried again in
// the background; one the server refused for its own sake is told as not saved.

#include "salewindow.h"

#include "APPConstants.h"
#include "Checkout/checkout.h"
#include "Checkout/savereplay.h"
#include "LogicDataDBHelper.h"
#include "OrderJournal.h"
#include "SaveJournal.h"
#include "ScanGuard.h"
#include "Session.h"
#include "Setting/cleardataform.h"
#include "Sqlite.h"
#include "StringUtil.h"
#include "TamberlyAlert.h"
#include "checkout/billid.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace salewindow;

namespace {

int storedCount(BackOfficeFixture &fx, const char *list)
{
    int n = 0;
    fx.office().withStore(
        [&n, list](backoffice::Store &s) { n = s.list(QLatin1String(list)).size(); });
    return n;
}

QJsonObject lastStored(BackOfficeFixture &fx, const char *list)
{
    QJsonObject o;
    fx.office().withStore([&o, list](backoffice::Store &s) {
        const QJsonArray all = s.list(QLatin1String(list));
        o = all.isEmpty() ? QJsonObject() : all.last().toObject();
    });
    return o;
}

// The saves written down in the database file at `path`.
int journalRows(const QString &path)
{
    if (!QFile::exists(path))
        return 0;
    const auto rows =
        Sqlite::query(path, QStringLiteral("SELECT count(*) AS n FROM till_save_journal"));
    Sqlite::close(path);
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("n")).toInt();
}

// The online orders written down in the database file at `path`.
int orderRows(const QString &path)
{
    if (!QFile::exists(path))
        return 0;
    const auto rows =
        Sqlite::query(path, QStringLiteral("SELECT count(*) AS n FROM till_open_orders"));
    Sqlite::close(path);
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("n")).toInt();
}

// The online order the back office holds under the service's id.
QJsonObject onlineOrder(BackOfficeFixture &fx, const QString &id)
{
    QJsonObject found;
    fx.office().withStore([&](backoffice::Store &s) {
        for (const QJsonValue &v : backoffice::onlinePayOrders(s)) {
            if (v.toObject().value(QStringLiteral("orderid")).toString() == id)
                found = v.toObject();
        }
    });
    return found;
}

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QStringList linesOfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A cash sale of 白猫洗洁精 1.5kg (listed at 12.80) sold at `at`, as the sale screen posts
// it: below 12.80 needs the right to change prices ("ModProductPrice").
QJsonObject cashSaleAt(const QString &id, double at, int rate)
{
    return ServerRequest::make(
        {{QStringLiteral("TillBillId"), id},
         {QStringLiteral("ClientId"), QString()},
         {QStringLiteral("DiscountRate"), 100},
         {QStringLiteral("SaleAmt"), at},
         {QStringLiteral("FAReceAmt"), at},
         {QStringLiteral("ReceAmt"), at},
         {QStringLiteral("CashAmt"), at},
         {QStringLiteral("BankAmt"), 0},
         {QStringLiteral("PreAmt"), 0},
         {QStringLiteral("payType"), QStringLiteral("1")},
         {QStringLiteral("ProductList"),
          QJsonArray{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0009")},
                                 {QStringLiteral("UnitId"), QStringLiteral("U0009")},
                                 {QStringLiteral("SalePrice"), 12.8},
                                 {QStringLiteral("SaleCount"), 1},
                                 {QStringLiteral("DiscountPrice"), at},
                                 {QStringLiteral("DiscountRate"), rate},
                                 {QStringLiteral("SaleAmt"), at},
                                 {QStringLiteral("AfterPrice"), at},
                                 {QStringLiteral("AfterAmt"), at},
                                 {QStringLiteral("DiscountAmt"), 0},
                                 {QStringLiteral("PointRule"), 10},
                                 {QStringLiteral("ProductName"), QStringLiteral("白猫洗洁精1.5kg")},
                                 {QStringLiteral("BarCode"), QStringLiteral("6901273020013")},
                                 {QStringLiteral("UnitName"), QStringLiteral("瓶")},
                                 {QStringLiteral("UnitRatio"), 1}}}}});
}

// A cash sale of 白猫洗洁精 1.5kg (12.80) as the sale screen posts it.
QJsonObject cashSale(const QString &id, double cash)
{
    return ServerRequest::make(
        {{QStringLiteral("TillBillId"), id},
         {QStringLiteral("ClientId"), QString()},
         {QStringLiteral("DiscountRate"), 100},
         {QStringLiteral("SaleAmt"), 12.8},
         {QStringLiteral("FAReceAmt"), 12.8},
         {QStringLiteral("ReceAmt"), cash},
         {QStringLiteral("CashAmt"), cash},
         {QStringLiteral("BankAmt"), 0},
         {QStringLiteral("PreAmt"), 0},
         {QStringLiteral("payType"), QStringLiteral("1")},
         {QStringLiteral("ProductList"),
          QJsonArray{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0009")},
                                 {QStringLiteral("UnitId"), QStringLiteral("U0009")},
                                 {QStringLiteral("SalePrice"), 12.8},
                                 {QStringLiteral("SaleCount"), 1},
                                 {QStringLiteral("DiscountPrice"), 12.8},
                                 {QStringLiteral("DiscountRate"), 100},
                                 {QStringLiteral("SaleAmt"), 12.8},
                                 {QStringLiteral("AfterPrice"), 12.8},
                                 {QStringLiteral("AfterAmt"), 12.8},
                                 {QStringLiteral("DiscountAmt"), 0},
                                 {QStringLiteral("PointRule"), 10},
                                 {QStringLiteral("ProductName"), QStringLiteral("白猫洗洁精1.5kg")},
                                 {QStringLiteral("BarCode"), QStringLiteral("6901273020013")},
                                 {QStringLiteral("UnitName"), QStringLiteral("瓶")},
                                 {QStringLiteral("UnitRatio"), 1}}}}});
}

// A cash return of one 舒肤佳香皂115g (listed at 4.90) brought back without its receipt,
// 4.90 refunded.
QJsonObject cashReturn(const QString &id)
{
    return ServerRequest::make(
        {{QStringLiteral("TillBillId"), id},
         {QStringLiteral("ClientId"), QString()},
         {QStringLiteral("DiscountRate"), 100},
         {QStringLiteral("ReturnAmt"), 4.9},
         {QStringLiteral("FAReceAmt"), 4.9},
         {QStringLiteral("ReceAmt"), 4.9},
         {QStringLiteral("CashAmt"), 4.9},
         {QStringLiteral("BankAmt"), 0},
         {QStringLiteral("PreAmt"), 0},
         {QStringLiteral("payType"), QStringLiteral("1")},
         {QStringLiteral("ProductList"),
          QJsonArray{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0012")},
                                 {QStringLiteral("UnitId"), QStringLiteral("U0012")},
                                 {QStringLiteral("ReturnPrice"), 4.9},
                                 {QStringLiteral("ReturnCount"), 1},
                                 {QStringLiteral("ReturnAmt"), 4.9},
                                 {QStringLiteral("AfterPrice"), 4.9},
                                 {QStringLiteral("AfterAmt"), 4.9},
                                 {QStringLiteral("ProductName"), QStringLiteral("舒肤佳香皂115g")},
                                 {QStringLiteral("BarCode"), QStringLiteral("6901353600036")},
                                 {QStringLiteral("UnitName"), QStringLiteral("块")},
                                 {QStringLiteral("UnitRatio"), 1}}}}});
}

// A cash top-up of 4.90 for the member 张伟 (8001).
QJsonObject cashTopUp(const QString &id)
{
    return ServerRequest::make(
        {{QStringLiteral("TillBillId"), id},
         {QStringLiteral("ClientId"), QStringLiteral("C0001")},
         {QStringLiteral("AmtCurReceive"), 4.9},
         {QStringLiteral("FavAmt"), 0},
         {QStringLiteral("TopUpType"), 1},
         {QStringLiteral("CreateUserId"), Session::current().login().getUserId()}});
}

// 脉动青柠味 600ml (P0019) priced 12.99: an amount the back office's QR orders are never
// paid at by the queries alone.
void priceAt1299(BackOfficeFixture &fx)
{
    fx.office().withStore([](backoffice::Store &s) {
        QVERIFY(s.setField(QStringLiteral("products"), QStringLiteral("ProductId"),
                           QStringLiteral("P0019"), QStringLiteral("ProductSalePrice"), 12.99));
    });
}

// The home of the employee's till for the runs of one case, each run a process of its own.
class TillHome
{
public:
    explicit TillHome(const QString &api) : api(api) {}
    QString report() const { return dir.path() + QStringLiteral("/report.txt"); }
    QString accountDatabase() const
    {
        return dir.path() + QStringLiteral("/assets/ALL_DB_031D3D81-7475-4F0F-AFD8-A3A287DCC19F") +
               APPConstants::DATA_BASE_VER + QStringLiteral(".db");
    }
    void start(QProcess &till, const QString &road) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CASHIER_HOME"), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        till.setProcessEnvironment(env);
        till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        till.start(QStringLiteral(SAVE_CRASH_PROBE),
                   {api, QStringLiteral("employee"), road, report()});
        if (!till.waitForStarted())
            qWarning("the till did not start");
    }
    // A run to its end: what the cashier was told, one line each.
    QStringList run(const QString &road) const
    {
        QProcess till;
        start(till, road);
        if (!till.waitForFinished(60000) || till.exitCode() != 0)
            return {QStringLiteral("the till did not end well")};
        return linesOfFile(report());
    }

private:
    QTemporaryDir dir;
    QString api;
};

// Employee `number` logged in on this till as the employee login leaves the session: the
// server's session and the record its answer fills.
void logInAs(const QString &number, const QString &password, bool everyRight)
{
    QString why;
    QVERIFY2(BackOfficeFixture::logIn(2, number, password, &why), qPrintable(why));
    Session::current().isAdmin = everyRight;
    Session::current().perms = everyRight ? QStringList()
                                          : QStringList{QStringLiteral("Sale"),
                                                        QStringLiteral("QuerySale")};
}

const QString k1001 = QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488");

// What the journal holds of the save `id`: its set_aside column ("" while it waits), or
// "gone".
QString journalState(const QString &id)
{
    const QString path = SaveJournal::databasePath();
    const auto rows = Sqlite::query(
        path, QStringLiteral("SELECT set_aside FROM till_save_journal WHERE till_bill_id = ?"),
        {id});
    return rows.isEmpty() ? QStringLiteral("gone") : rows.first().value(QStringLiteral("set_aside"));
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const QString k0009 = QStringLiteral("A1B2C3D4-0009-4E5F-8A9B-0C1D2E3F4A59");
const QString k0010 = QStringLiteral("A1B2C3D4-0010-4E5F-8A9B-0C1D2E3F4A5A");

// A cashier of the shop who may sell, with the password 123456.
void hire(BackOfficeFixture &fx, const QString &userId, const QString &number, const QString &name)
{
    fx.office().withStore([&](backoffice::Store &s) {
        s.append(QStringLiteral("users"),
                 QJsonObject{{QStringLiteral("UserId"), userId},
                             {QStringLiteral("LoginName"), number},
                             {QStringLiteral("UserName"), name},
                             {QStringLiteral("Password"), QStringLiteral("123456")},
                             {QStringLiteral("IsRoot"), QStringLiteral("0")},
                             {QStringLiteral("IsAdmin"), false},
                             {QStringLiteral("UserPerm"),
                              QJsonArray{QStringLiteral("Sale"), QStringLiteral("QuerySale")}}});
    });
}

// The cashier 0009 赵离职.
void hire0009(BackOfficeFixture &fx)
{
    hire(fx, k0009, QStringLiteral("0009"), QStringLiteral("赵离职"));
}

// The employee `userId` leaves the shop: the account stopped, or removed.
void letGo(BackOfficeFixture &fx, const QString &userId, bool removed)
{
    fx.office().withStore([removed, &userId](backoffice::Store &s) {
        if (!removed) {
            QVERIFY(s.setField(QStringLiteral("users"), QStringLiteral("UserId"), userId,
                               QStringLiteral("IsStopped"), true));
            return;
        }
        QJsonArray kept;
        for (const QJsonValue &v : s.list(QStringLiteral("users"))) {
            if (v.toObject().value(QStringLiteral("UserId")).toString() != userId)
                kept.append(v);
        }
        s.setList(QStringLiteral("users"), kept);
    });
}

void let0009Go(BackOfficeFixture &fx, bool removed)
{
    letGo(fx, k0009, removed);
}

// The records of `list` the back office keeps in the name of `userId`: how many, and the
// fen of their `amountKey` added up.
QPair<int, qint64> storedOf(BackOfficeFixture &fx, const char *list, const QString &userId,
                            const char *amountKey)
{
    QPair<int, qint64> out{0, 0};
    fx.office().withStore([&](backoffice::Store &s) {
        for (const QJsonValue &v : s.list(QLatin1String(list))) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("UserId")).toString() != userId)
                continue;
            ++out.first;
            out.second += Money::fromYuan(o.value(QLatin1String(amountKey)).toDouble()).fen();
        }
    });
    return out;
}

} // namespace

class TestSaveJournal : public QObject, public Window
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        HttpClient::setForcedConnection(1);
        SaveReplay::setRetryInterval(5000);
        // The next case's back office starts as a single store and logs in as one.
        ShopSettings::current().setEdition(QStringLiteral("0"));
        tearDown();
    }

    void tillEndedDuringTheSave_data();
    void tillEndedDuringTheSave();
    void saveRefusedForItsOwnSakeIsToldUnsaved();
    void offlineStartWaitsAndTriesAgain();
    void sessionRefusalKeepsTheSaveWaiting();
    void paidOrderGoesWithItsStoredSale();
    void onlineOrderOutlivesTheTill_data();
    void onlineOrderOutlivesTheTill();
    void saveWaitsForTheEmployeeWhoRangIt_data();
    void saveWaitsForTheEmployeeWhoRangIt();
    void departedEmployeesSaveIsSettledWithEveryRight_data();
    void departedEmployeesSaveIsSettledWithEveryRight();
    void departedEmployeesQuestionIgnoresAScan_data();
    void departedEmployeesQuestionIgnoresAScan();
    void rightRefusalKeepsTheSaveAndItsOrder();
    void damagedRowsAreSetAside_data();
    void damagedRowsAreSetAside();
    void storedAnswerWithoutNumberIsSetAside();
    void severalSavesAreToldInOneAlert();
    void refundsCountAgainstTheStoredTotal_data();
    void refundsCountAgainstTheStoredTotal();
    void fiveHundredSavesGiveOneAlert();
    void departedEmployeesAreAskedOnceEach_data();
    void departedEmployeesAreAskedOnceEach();
    void replayNeverHoldsTheWindow();
    void unwritableJournalRefusesTheSale();
    void scanAfterTheLoginWindowsGoesIntoTheBill_data();
    void scanAfterTheLoginWindowsGoesIntoTheBill();

private:
    // The product scanned onto the bill and settled in cash with Enter: 12.80 tendered.
    void ringCashSale();
};

void TestSaveJournal::tillEndedDuringTheSave_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("storedFirst"); // stored before the till died, or after it
    QTest::newRow("employee sale, stored after the till died") << "employee"
                                                               << "sale" << false;
    QTest::newRow("employee sale, answer held after the store") << "employee"
                                                                << "sale" << true;
    QTest::newRow("demo sale, stored after the till died") << "demo"
                                                           << "sale" << false;
    QTest::newRow("employee free return, answer held after the store") << "employee"
                                                                       << "return" << true;
}

void TestSaveJournal::tillEndedDuringTheSave()
{
    // 白猫洗洁精 1.5kg is 12.80: sold for cash, or taken back and refunded in cash. The
    // till is ended while the save is held by the back office, which stores it all the
    // same; the till started again on the same home holds one record of it, not two, and
    // the cashier is told its bill number and amount.
    QFETCH(QString, session);
    QFETCH(QString, road);
    QFETCH(bool, storedFirst);
    setUp();
    const bool sale = road == QLatin1String("sale");
    const char *list = sale ? "sales" : "salereturns";
    const QString action =
        sale ? QStringLiteral("Sale/AddSale") : QStringLiteral("Sale/AddSaleReturn");
    const int seeded = storedCount(*fx, list);
    QTemporaryDir home;
    const QString report = home.path() + QStringLiteral("/report.txt");
    // Held until the till is gone, then let go at once.
    if (storedFirst)
        fx->office().setLateReply(action, 60000);
    else
        fx->office().setDelay(action, 60000);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CASHIER_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QStringList args{fx->office().apiBase(), session, road, report};
    QProcess till;
    till.setProcessEnvironment(env);
    till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    till.start(QStringLiteral(SAVE_CRASH_PROBE), args);
    QVERIFY(till.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report + QStringLiteral(".settling")), 30000);

    // Written down before it went out: in the account's database, or for the demo session
    // (which keeps none) in the system database.
    const QString db = home.path() + QStringLiteral("/assets/") +
                       (session == QLatin1String("demo")
                            ? QStringLiteral("tambe_login_user.db")
                            : QStringLiteral("ALL_DB_031D3D81-7475-4F0F-AFD8-A3A287DCC19F") +
                                  APPConstants::DATA_BASE_VER + QStringLiteral(".db"));
    QTRY_COMPARE_WITH_TIMEOUT(journalRows(db), 1, 10000);
    if (storedFirst)
        QTRY_COMPARE_WITH_TIMEOUT(storedCount(*fx, list), seeded + 1, 10000);
    // Out and held by the back office before the till is ended: written down is not yet
    // sent.
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().held(), 1, 10000);
    QCOMPARE(till.state(), QProcess::Running);
    till.kill();
    QVERIFY(till.waitForFinished(10000));
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().held(), 1, 10000);
    fx->office().releaseHeld();
    // A request already sent is carried out after the till is gone.
    QTRY_COMPARE_WITH_TIMEOUT(storedCount(*fx, list), seeded + 1, 10000);
    const QJsonObject stored = lastStored(*fx, list);
    const QString number =
        stored.value(sale ? QStringLiteral("SaleNo") : QStringLiteral("ReturnNo")).toString();
    QVERIFY(!number.isEmpty());
    fx->office().clearOverrides();

    QProcess again;
    again.setProcessEnvironment(env);
    again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    again.start(QStringLiteral(SAVE_CRASH_PROBE),
                {fx->office().apiBase(), session, QStringLiteral("restart"), report});
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 0);
    const QStringList told = linesOfFile(report);
    const QString expected =
        sale ? QStringLiteral(
                   "上次未确认的单据已保存：销售单 %1，金额 12.80。小票可按“打印上一单”补打")
                   .arg(number)
             : QStringLiteral("上次未确认的单据已保存：退货单 %1，金额 12.80").arg(number);
    QVERIFY2(told.contains(expected), qPrintable(told.join(QLatin1Char('|'))));
    QVERIFY(told.contains(QStringLiteral("waiting 0")));
    QCOMPARE(storedCount(*fx, list), seeded + 1);
    // The first request is in the log once its held answer has gone out.
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().requests(action).size(), 2, 10000);
    const auto sent = fx->office().requests(action);
    QCOMPARE(sent.at(1).json.value(QStringLiteral("TillBillId")),
             sent.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(journalRows(db), 0);

    // Settled: a third start tells nothing more and sends nothing.
    QFile::remove(report);
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(SAVE_CRASH_PROBE),
                {fx->office().apiBase(), session, QStringLiteral("restart"), report});
    QVERIFY(third.waitForFinished(60000));
    QCOMPARE(linesOfFile(report).filter(QStringLiteral("上次未确认")).size(), 0);
    QCOMPARE(fx->office().requests(action).size(), 2);
}

void TestSaveJournal::saveRefusedForItsOwnSakeIsToldUnsaved()
{
    // A sale left written down whose tenders pay 5.00 of 12.80: the back office refuses it
    // and names its id, so nothing was stored: the cashier is told to ring it again.
    setUpLoggedInWithPrinter();
    const int seeded = storedCount(*fx, "sales");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(id, 5)));
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QVERIFY(
        prompter->saw(QStringLiteral("上次未确认的单据未保存，请重新收银：销售单，金额 12.80")));
    QCOMPARE(storedCount(*fx, "sales"), seeded);
    QCOMPARE(journalRows(SaveJournal::databasePath()), 0);
    QCOMPARE(sale->saveReplay->waiting(), 0);
}

void TestSaveJournal::offlineStartWaitsAndTriesAgain()
{
    // No connection at the start: nothing is dropped, the screen says a save waits, and
    // once the server is there again the background finds it stored once.
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(50);
    const int seeded = storedCount(*fx, "sales");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject record = cashSale(id, 12.8);
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), record));
    // It went out before the till ended, and was stored.
    QVERIFY(HttpClient::post(QStringLiteral("Sale/AddSale"), record).ok);
    const QString number = lastStored(*fx, "sales").value(QStringLiteral("SaleNo")).toString();
    HttpClient::setForcedConnection(0);
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QCOMPARE(sale->saveReplay->waiting(), 1);
    auto *notice = sale->findChild<QLabel *>(QStringLiteral("lblWaitingSave"));
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(),
             QStringLiteral("有上次未确认的单据待保存，正在后台重试，请勿重复收银"));
    QCOMPARE(journalRows(SaveJournal::databasePath()), 1);

    // The cashier is at the scan line when the background round ends: its outcome shows
    // in passing, in a strip, and the keys stay where they were.
    sale->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), sale.get());
    QTRY_COMPARE(focusedName(), QStringLiteral("scanBarcode"));
    HttpClient::setForcedConnection(1);
    QTRY_COMPARE_WITH_TIMEOUT(sale->saveReplay->waiting(), 0, 10000);
    QCOMPARE(
        prompter->texts(Prompter::Banner),
        QStringList{QStringLiteral(
                        "上次未确认的单据已保存：销售单 %1，金额 12.80。小票可按“打印上一单”补打")
                        .arg(number)});
    QVERIFY(!notice->isVisible());
    QCOMPARE(focusedName(), QStringLiteral("scanBarcode"));
    scanWithKeys(QStringLiteral("6920907800012"));
    QTRY_COMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("4.80"));
    QCOMPARE(storedCount(*fx, "sales"), seeded + 1);
    QCOMPARE(journalRows(SaveJournal::databasePath()), 0);
}

void TestSaveJournal::sessionRefusalKeepsTheSaveWaiting()
{
    // Refused for an expired session, a save proves nothing about its store: it stays.
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(60000);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(id, 5)));
    BackOfficeFixture::dropSession();
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QCOMPARE(sale->saveReplay->waiting(), 1);
    QVERIFY(
        !prompter->saw(QStringLiteral("上次未确认的单据未保存，请重新收银：销售单，金额 12.80")));
    QCOMPARE(journalRows(SaveJournal::databasePath()), 1);
}

void TestSaveJournal::paidOrderGoesWithItsStoredSale()
{
    // 脉动青柠味 at 12.99 paid at once by the customer's pay code; the till is ended while
    // the sale's save is out, and the back office stores it after the till died. Started
    // again, the till finds the sale stored, and the payment stays with it: nothing is
    // cancelled or told for a refund, and no order waits any more.
    setUp();
    priceAt1299(*fx);
    const int seeded = storedCount(*fx, "sales");
    // Held until the till is gone, then let go at once.
    fx->office().setDelay(QStringLiteral("Sale/AddSale"), 60000);
    TillHome home(fx->office().apiBase());
    QProcess till;
    home.start(till, QStringLiteral("paidsale"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.report() + QStringLiteral(".settling")), 30000);
    // The sale is written down and out, with the order that paid it.
    QTRY_COMPARE_WITH_TIMEOUT(journalRows(home.accountDatabase()), 1, 10000);
    QCOMPARE(orderRows(home.accountDatabase()), 1);
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().held(), 1, 10000);
    QCOMPARE(storedCount(*fx, "sales"), seeded);
    QCOMPARE(till.state(), QProcess::Running);
    till.kill();
    QVERIFY(till.waitForFinished(10000));
    fx->office().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(storedCount(*fx, "sales"), seeded + 1, 10000);
    const QJsonObject stored = lastStored(*fx, "sales");
    QCOMPARE(stored.value(QStringLiteral("AlipayAmt")).toDouble(), 12.99);
    const QString number = stored.value(QStringLiteral("SaleNo")).toString();
    fx->office().clearOverrides();

    const QStringList told = home.run(QStringLiteral("restart"));
    QVERIFY2(
        told.contains(QStringLiteral(
                          "上次未确认的单据已保存：销售单 %1，金额 12.99。小票可按“打印上一单”补打")
                          .arg(number)),
        qPrintable(told.join(QLatin1Char('|'))));
    QCOMPARE(told.filter(QStringLiteral("退款")).size(), 0);
    QCOMPARE(told.filter(QStringLiteral("撤销")).size(), 0);
    QCOMPARE(fx->office().requests(QStringLiteral("OnlinePay/alipayCancel")).size(), 0);
    QCOMPARE(storedCount(*fx, "sales"), seeded + 1);
    QCOMPARE(orderRows(home.accountDatabase()), 0);
    QCOMPARE(journalRows(home.accountDatabase()), 0);
}

void TestSaveJournal::onlineOrderOutlivesTheTill_data()
{
    QTest::addColumn<bool>("paid");        // the customer pays once the till is gone
    QTest::addColumn<bool>("refundFails"); // the service will not take a paid order back
    QTest::addColumn<bool>("offline");     // the next start finds no server at first
    QTest::newRow("paid after the till died, refunded") << true << false << false;
    QTest::newRow("paid after the till died, refund refused") << true << true << false;
    QTest::newRow("never paid") << false << false << false;
    QTest::newRow("never paid, offline at the start") << false << false << true;
    QTest::newRow("paid, offline at the start") << true << false << true;
}

void TestSaveJournal::onlineOrderOutlivesTheTill()
{
    // 脉动青柠味 at 12.99 settled by an Alipay QR order; the till is ended while the customer
    // has the picture. Started again on the same home, the till asks after the order: paid
    // meanwhile, its money goes back and the cashier hears so with its 12.99; never paid,
    // it is closed so that nobody can pay it any more, and nothing is told as paid. Without
    // a server at the start it stays written down until the server answers.
    QFETCH(bool, paid);
    QFETCH(bool, refundFails);
    QFETCH(bool, offline);
    setUp();
    priceAt1299(*fx);
    fx->office().withStore([refundFails](backoffice::Store &s) {
        backoffice::setCancelFailsWhenPaid(s, refundFails);
    });
    TillHome home(fx->office().apiBase());
    const QString db = home.accountDatabase();
    QProcess till;
    home.start(till, QStringLiteral("qrorder"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.report() + QStringLiteral(".settling")), 30000);
    const QStringList made = linesOfFile(home.report() + QStringLiteral(".settling"));
    QCOMPARE(made.size(), 1);
    const QString id = made.first();
    QCOMPARE(onlineOrder(*fx, id).value(QStringLiteral("money")).toDouble(), 12.99);
    QCOMPARE(orderRows(db), 1);
    QCOMPARE(till.state(), QProcess::Running);
    till.kill();
    QVERIFY(till.waitForFinished(10000));
    QCOMPARE(fx->office().requests(QStringLiteral("OnlinePay/alipayCancel")).size(), 0);
    if (paid)
        fx->office().withStore(
            [&id](backoffice::Store &s) { QVERIFY(backoffice::payOnlineOrder(s, id)); });

    QProcess again;
    home.start(again, offline ? QStringLiteral("restart-offline") : QStringLiteral("restart"));
    if (offline) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.report() + QStringLiteral(".offline")), 30000);
        QCOMPARE(linesOfFile(home.report() + QStringLiteral(".offline")),
                 QStringList{QStringLiteral("orders waiting 1")});
        // Nothing dropped, nothing sent while there is no server.
        QCOMPARE(orderRows(db), 1);
        QCOMPARE(fx->office().requests(QStringLiteral("OnlinePay/alipayCancel")).size(), 0);
        QCOMPARE(onlineOrder(*fx, id).value(QStringLiteral("paystatus")).toString(),
                 paid ? QStringLiteral("1") : QStringLiteral("0"));
        touch(home.report() + QStringLiteral(".online"));
    }
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 0);
    const QString all = linesOfFile(home.report()).join(QLatin1Char('|'));
    if (paid && !refundFails) {
        QVERIFY2(all.contains(QStringLiteral("支付订单已撤销|订单号：%1|金额：￥12.99|"
                                             "款项将原路退回顾客。")
                                  .arg(id)),
                 qPrintable(all));
        QCOMPARE(onlineOrder(*fx, id).value(QStringLiteral("paystatus")).toString(),
                 QStringLiteral("4")); // refunded
    } else if (paid) {
        QVERIFY2(all.contains(QStringLiteral("撤销订单失败|订单号：%1|金额：￥12.99|"
                                             "顾客已支付该订单，请为顾客退款。")
                                  .arg(id)),
                 qPrintable(all));
        QCOMPARE(onlineOrder(*fx, id).value(QStringLiteral("paystatus")).toString(),
                 QStringLiteral("1"));
    } else {
        QVERIFY2(!all.contains(QStringLiteral("12.99")), qPrintable(all));
        QCOMPARE(onlineOrder(*fx, id).value(QStringLiteral("paystatus")).toString(),
                 QStringLiteral("3")); // closed unpaid
        // The customer's wallet can no longer pay it.
        fx->office().withStore(
            [&id](backoffice::Store &s) { QVERIFY(!backoffice::payOnlineOrder(s, id)); });
    }
    QCOMPARE(orderRows(db), 0);

    // Followed up: a third start tells nothing and asks nothing.
    const int asked = fx->office().requests().size();
    QFile::remove(home.report());
    QVERIFY(!home.run(QStringLiteral("restart"))
                 .join(QLatin1Char('|'))
                 .contains(QStringLiteral("12.99")));
    int online = 0;
    const auto requests = fx->office().requests();
    for (int i = asked; i < requests.size(); ++i)
        online += requests.at(i).action.startsWith(QLatin1String("OnlinePay/")) ? 1 : 0;
    QCOMPARE(online, 0);
}

void TestSaveJournal::saveWaitsForTheEmployeeWhoRangIt_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("amount");
    QTest::newRow("at its price, 12.80") << 12.8 << 100 << "12.80";
    // Half of 12.80: a price only 1001 (every right) may give; the cashier 0002 may not.
    QTest::newRow("at a price 1001 gave, 6.40") << 6.4 << 50 << "6.40";
}

void TestSaveJournal::saveWaitsForTheEmployeeWhoRangIt()
{
    // Employee 1001 rings a cash sale and the till dies before the answer. The cashier
    // 0002 logs in next: the sale is not sent under 0002's session (it would be booked to
    // 0002's drawer, or refused for 0002's rights and lost); the screen says which bill
    // waits, whose it is, and that it waits. When 1001 logs in, it is sent and stored in
    // 1001's name, and 1001 is told its bill number.
    QFETCH(double, at);
    QFETCH(int, rate);
    QFETCH(QString, amount);
    setUpLoggedInWithPrinter();
    logInAs(QStringLiteral("1001"), QStringLiteral("907180"), true);
    const int seeded = storedCount(*fx, "sales");
    const QString id = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSaleAt(id, at, rate)));

    logInAs(QStringLiteral("0002"), QStringLiteral("123456"), false);
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QCOMPARE(sale->saveReplay->waiting(), 0);
    QCOMPARE(sale->saveReplay->othersWaiting(), 1);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
    QVERIFY(prompter->texts(Prompter::Alert).isEmpty());
    auto *notice = sale->findChild<QLabel *>(QStringLiteral("lblWaitingSave"));
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(),
             QStringLiteral("员工 1001 上次未确认的销售单（金额 %1）待该员工登录后保存").arg(amount));
    QCOMPARE(journalState(id), QString());
    QCOMPARE(storedCount(*fx, "sales"), seeded);

    // 0002 goes; 1001 comes back.
    sale.reset();
    prompter->clear();
    logInAs(QStringLiteral("1001"), QStringLiteral("907180"), true);
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QCOMPARE(storedCount(*fx, "sales"), seeded + 1);
    const QJsonObject stored = lastStored(*fx, "sales");
    QCOMPARE(stored.value(QStringLiteral("UserId")).toString(), k1001);
    QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), at);
    const QString number = stored.value(QStringLiteral("SaleNo")).toString();
    QVERIFY(!number.isEmpty());
    QCOMPARE(prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("上次未确认的单据已保存：销售单 %1，金额 %2。"
                                        "小票可按“打印上一单”补打")
                             .arg(number, amount)});
    QCOMPARE(sale->saveReplay->waiting(), 0);
    QCOMPARE(sale->saveReplay->othersWaiting(), 0);
    auto *shown = sale->findChild<QLabel *>(QStringLiteral("lblWaitingSave"));
    QVERIFY(!shown || !shown->isVisible());
    QCOMPARE(journalState(id), QStringLiteral("gone"));
}

void TestSaveJournal::departedEmployeesSaveIsSettledWithEveryRight_data()
{
    QTest::addColumn<bool>("removed");    // 0009's account removed, or else stopped
    QTest::addColumn<QString>("account"); // who logs in after 0009 left
    QTest::addColumn<int>("answer");      // to the question; -1: none is asked
    QTest::newRow("stopped, 0001 saves it") << false << "0001" << 1;
    QTest::newRow("removed, 0001 saves it") << true << "0001" << 1;
    QTest::newRow("stopped, 0001 lets it wait") << false << "0001" << 0;
    QTest::newRow("stopped, cashier 0002 is not asked") << false << "0002" << -1;
}

void TestSaveJournal::departedEmployeesSaveIsSettledWithEveryRight()
{
    // The cashier 0009 赵离职 rings a cash sale of 白猫洗洁精 (12.80) and the till dies
    // before the answer; then 0009 leaves the shop and can never log in again. The manager
    // 0001 (every right) is asked about it by bill, employee and amount: saved, it is sent
    // once under its own id and stored as 0009's sale, and it no longer waits nor holds up
    // the clearing of the local data. Let wait, or with the cashier 0002 logged in, it is
    // not sent.
    QFETCH(bool, removed);
    QFETCH(QString, account);
    QFETCH(int, answer);
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(60000);
    hire0009(*fx);
    logInAs(QStringLiteral("0009"), QStringLiteral("123456"), false);
    const int seeded = storedCount(*fx, "sales");
    const QString id = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(id, 12.8)));
    let0009Go(*fx, removed);
    QString why;
    QVERIFY(!BackOfficeFixture::logIn(2, QStringLiteral("0009"), QStringLiteral("123456"), &why));

    const bool everyRight = account == QLatin1String("0001");
    logInAs(account, QStringLiteral("123456"), everyRight);
    if (answer >= 0)
        prompter->answer(answer);
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    const QString question =
        QStringLiteral("员工 0009 赵离职 上次未确认的销售单（金额 12.80）仍在等待该员工登录后保存。"
                       "该员工如已无法登录，是否由您以该员工名义保存？");
    QCOMPARE(prompter->texts(Prompter::Confirm),
             answer < 0 ? QStringList() : QStringList{question});
    const auto sent = fx->office().requests(QStringLiteral("Sale/AddSale"));
    auto *notice = sale->findChild<QLabel *>(QStringLiteral("lblWaitingSave"));
    if (answer == 1) {
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json.value(QStringLiteral("TillBillId")).toString(), id);
        QCOMPARE(storedCount(*fx, "sales"), seeded + 1);
        const QJsonObject stored = lastStored(*fx, "sales");
        QCOMPARE(stored.value(QStringLiteral("UserId")).toString(), k0009);
        QCOMPARE(stored.value(QStringLiteral("CreateUserId")).toString(), k0009);
        QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), 12.8);
        QCOMPARE(prompter->texts(Prompter::Alert),
                 QStringList{QStringLiteral("上次未确认的单据已保存：销售单 %1，金额 12.80，"
                                            "记在员工 0009 赵离职名下")
                                 .arg(stored.value(QStringLiteral("SaleNo")).toString())});
        QCOMPARE(sale->saveReplay->othersWaiting(), 0);
        QCOMPARE(sale->saveReplay->waiting(), 0);
        QVERIFY(!notice || !notice->isVisible());
        QCOMPARE(journalState(id), QStringLiteral("gone"));
        QCOMPARE(ClearData::unsettledText(), QString());
    } else {
        QCOMPARE(sent.size(), 0);
        QCOMPARE(storedCount(*fx, "sales"), seeded);
        QCOMPARE(sale->saveReplay->othersWaiting(), 1);
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(
            notice->text(),
            QStringLiteral("员工 0009 赵离职 上次未确认的销售单（金额 12.80）待该员工登录后保存"));
        QCOMPARE(journalState(id), QString());
        QVERIFY(ClearData::unsettledText().contains(
            QStringLiteral("销售单，金额 12.80（员工 0009 赵离职）")));
    }
}

void TestSaveJournal::departedEmployeesQuestionIgnoresAScan_data()
{
    QTest::addColumn<QString>("answer"); // the manager's own, after the scan was kept
    QTest::addColumn<int>("sent");
    QTest::newRow("the manager's Return keeps it waiting") << "Return" << 0;
    QTest::newRow("the manager clicks 以该员工名义保存") << "confirm_btn" << 1;
}

void TestSaveJournal::departedEmployeesQuestionIgnoresAScan()
{
    // The question about 0009's waiting sale of 12.80 is up on the manager's screen when a
    // customer's milk is scanned: the scan's Return saves nothing in 0009's name, the
    // question stays and says the scan was ignored. The manager's own Return takes the
    // default, 继续等待; only a click on 以该员工名义保存 sends the save, once.
    QFETCH(QString, answer);
    QFETCH(int, sent);
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(60000);
    hire0009(*fx);
    logInAs(QStringLiteral("0009"), QStringLiteral("123456"), false);
    const int seeded = storedCount(*fx, "sales");
    const QString id = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(id, 12.8)));
    let0009Go(*fx, false);
    logInAs(QStringLiteral("0001"), QStringLiteral("123456"), true);

    QString asked;
    QString defaultButton;
    bool keptAfterScan = false;
    int sentAfterScan = -1;
    QStringList bannersOnQuestion;
    prompter->answerOnScreen([&](QDialog *question) {
        // The keys go where the window system sends them: into the modal question.
        question->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), question);
        asked = qobject_cast<TamberlyDialog *>(question)->message();
        for (QPushButton *b : question->findChildren<QPushButton *>())
            if (b->isDefault())
                defaultButton = b->text();
        QWidget *keys = QApplication::focusWidget();
        QVERIFY(keys && (keys == question || question->isAncestorOf(keys)));
        QTest::keyClicks(keys, QStringLiteral("6920907800012"));
        QTest::keyClick(keys, Qt::Key_Return);
        keptAfterScan = question->isVisible();
        sentAfterScan = fx->office().requests(QStringLiteral("Sale/AddSale")).size();
        bannersOnQuestion = prompter->texts(Prompter::Banner);
        if (answer == QLatin1String("Return"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirm_btn")),
                              Qt::LeftButton);
    });
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QCOMPARE(asked,
             QStringLiteral("员工 0009 赵离职 上次未确认的销售单（金额 12.80）仍在等待该员工登录"
                            "后保存。该员工如已无法登录，是否由您以该员工名义保存？"));
    QCOMPARE(defaultButton, QStringLiteral("继续等待"));
    QVERIFY(keptAfterScan);
    QCOMPARE(sentAfterScan, 0);
    QCOMPARE(bannersOnQuestion, QStringList{ScanGuard::ignoredText()});
    QCOMPARE(prompter->safeQuestions(), QStringList{asked});

    const auto requests = fx->office().requests(QStringLiteral("Sale/AddSale"));
    QCOMPARE(requests.size(), sent);
    QCOMPARE(storedCount(*fx, "sales"), seeded + sent);
    if (sent == 0) {
        QCOMPARE(sale->saveReplay->othersWaiting(), 1);
        QCOMPARE(journalState(id), QString());
        return;
    }
    QCOMPARE(requests.first().json.value(QStringLiteral("TillBillId")).toString(), id);
    const QJsonObject stored = lastStored(*fx, "sales");
    QCOMPARE(stored.value(QStringLiteral("UserId")).toString(), k0009);
    QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), 12.8);
    QCOMPARE(sale->saveReplay->othersWaiting(), 0);
    QCOMPARE(journalState(id), QStringLiteral("gone"));
}

void TestSaveJournal::rightRefusalKeepsTheSaveAndItsOrder()
{
    // The cashier 0002's own sale of 白猫洗洁精 at 6.40 (half its 12.80), paid by an Alipay
    // order of 6.40, left written down. Sent again in 0002's session the back office
    // refuses the price for 0002's rights: that says nothing about the record, so the sale
    // keeps waiting, nothing is told as unsaved, and the paid order stays tied to it (no
    // follow-up may refund it).
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(60000);
    logInAs(QStringLiteral("0002"), QStringLiteral("123456"), false);
    const QString id = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSaleAt(id, 6.4, 50)));
    QVERIFY(OrderJournal::open(QStringLiteral("T-RIGHT-1"), 1, Money::fromFen(640)));
    OrderJournal::useFor(QStringLiteral("T-RIGHT-1"), id);
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    // It went, and the back office refused it for the price's right, naming no id.
    const auto sent = fx->office().requests(QStringLiteral("Sale/AddSale"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().json.value(QStringLiteral("TillBillId")).toString(), id);
    QCOMPARE(sale->saveReplay->waiting(), 1);
    QVERIFY(prompter->texts(Prompter::Alert).isEmpty());
    QCOMPARE(child<QLabel>(sale.get(), "lblWaitingSave")->text(),
             QStringLiteral("有上次未确认的单据待保存，正在后台重试，请勿重复收银"));
    QCOMPARE(journalState(id), QString());
    OrderJournal::Entry order;
    QVERIFY(OrderJournal::find(QStringLiteral("T-RIGHT-1"), &order));
    QCOMPARE(order.usedBy, id);
    QCOMPARE(order.amount, Money::fromFen(640));
}

void TestSaveJournal::damagedRowsAreSetAside_data()
{
    QTest::addColumn<QString>("rowId");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("record"); // "whole": a whole record under rowId
    const QString id = QStringLiteral("6a0c3f52-0d7e-4c1b-9a55-3f8e2b7d4c11");
    const QString whole =
        StringUtil::QJsonToQString(cashSale(id, 12.8)); // 白猫洗洁精 12.80
    QTest::newRow("record cut in half") << id << "Sale/AddSale" << whole.left(whole.size() / 2);
    QTest::newRow("record not JSON") << id << "Sale/AddSale" << "销售单 12.80";
    QTest::newRow("record empty") << id << "Sale/AddSale" << "";
    QTest::newRow("record an empty object") << id << "Sale/AddSale" << "{}";
    QTest::newRow("empty action") << id << "" << whole;
    QTest::newRow("another action") << id << "Sale/AddSaleHangUp" << whole;
    const QString upper = id.toUpper();
    QTest::newRow("id in capitals") << upper << "Sale/AddSale"
                                    << StringUtil::QJsonToQString(cashSale(upper, 12.8));
    QTest::newRow("id not a UUID") << "12345" << "Sale/AddSale"
                                   << StringUtil::QJsonToQString(cashSale(QStringLiteral("12345"), 12.8));
}

void TestSaveJournal::damagedRowsAreSetAside()
{
    // A row that can never be sent is set aside: kept in the table for the shop, never
    // sent, never shown as waiting. The sound save written after it is sent and told.
    QFETCH(QString, rowId);
    QFETCH(QString, action);
    QFETCH(QString, record);
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(50);
    const QString good = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(good, 12.8)));
    QVERIFY(Sqlite::exec(
        SaveJournal::databasePath(),
        QStringLiteral("INSERT INTO till_save_journal (till_bill_id, contact_id, action, record, "
                       "may_be_stored, created, user_id) VALUES (?, ?, ?, ?, 0, "
                       "'2020-01-01T00:00:00.000Z', ?)"),
        {rowId, Session::current().login().getContactId(), action, record,
         Session::current().login().getUserId()}));
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    const QString number = lastStored(*fx, "sales").value(QStringLiteral("SaleNo")).toString();
    QCOMPARE(prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("上次未确认的单据已保存：销售单 %1，金额 12.80。"
                                        "小票可按“打印上一单”补打")
                             .arg(number)});
    QCOMPARE(sale->saveReplay->waiting(), 0);
    QCOMPARE(sale->saveReplay->othersWaiting(), 0);
    auto *notice = sale->findChild<QLabel *>(QStringLiteral("lblWaitingSave"));
    QVERIFY(!notice || !notice->isVisible());
    // Sent once, the sound one; nothing to another action.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleHangUp")).size(), 0);
    QVERIFY(journalState(rowId) != QString());
    QVERIFY(journalState(rowId) != QStringLiteral("gone"));
    QCOMPARE(journalState(good), QStringLiteral("gone"));
    // Not retried: a while of background rounds sends nothing more.
    QTest::qWait(300);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1);
}

void TestSaveJournal::storedAnswerWithoutNumberIsSetAside()
{
    // The server says stored, yet names no bill number: the cashier is not told "已保存"
    // without a number; the row is set aside for the shop, not sent again.
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(50);
    const QString id = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(id, 12.8)));
    fx->office().setReply(QStringLiteral("Sale/AddSale"),
                          QJsonObject{{QStringLiteral("IsSuccess"), true},
                                      {QStringLiteral("Message"), QString()},
                                      {QStringLiteral("Data"), QJsonObject()}});
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QVERIFY(prompter->texts(Prompter::Alert).isEmpty());
    QCOMPARE(sale->saveReplay->waiting(), 0);
    QVERIFY(journalState(id) != QString());
    QVERIFY(journalState(id) != QStringLiteral("gone"));
    QTest::qWait(300);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1);
}

void TestSaveJournal::severalSavesAreToldInOneAlert()
{
    // Two cash sales of 12.80 the back office stores and one whose 5.00 does not pay its
    // 12.80, which it refuses naming its id: one alert, 2 stored for 25.60 with their
    // numbers, 1 unstored for 12.80.
    setUpLoggedInWithPrinter();
    const int seeded = storedCount(*fx, "sales");
    const QString first = newId();
    const QString second = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(first, 12.8)));
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(newId(), 5)));
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(second, 12.8)));
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QCOMPARE(storedCount(*fx, "sales"), seeded + 2);
    QStringList numbers;
    fx->office().withStore([&numbers](backoffice::Store &s) {
        const QJsonArray all = s.list(QStringLiteral("sales"));
        for (int i = all.size() - 2; i < all.size(); ++i)
            numbers << all.at(i).toObject().value(QStringLiteral("SaleNo")).toString();
    });
    QCOMPARE(prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("上次未确认的 2 张单据已保存，合计金额 25.60："
                                        "销售单 %1，金额 12.80；销售单 %2，金额 12.80\n"
                                        "上次未确认的 1 张单据未保存，请重新收银，合计金额 12.80："
                                        "销售单，金额 12.80")
                             .arg(numbers.at(0), numbers.at(1))});
    QCOMPARE(journalRows(SaveJournal::databasePath()), 0);
}

void TestSaveJournal::refundsCountAgainstTheStoredTotal_data()
{
    QTest::addColumn<bool>("topUp");   // a top-up of 4.90 waits between the sale and the return
    QTest::addColumn<QString>("told"); // %1 the sale's number, %2 the return's, %3 the top-up's
    // 12.80 taken, 4.90 paid back: 7.90, not 17.70.
    QTest::newRow("a sale and a return")
        << false
        << "上次未确认的 2 张单据已保存（1 笔销售 12.80，1 笔退货 4.90），合计金额 7.90："
           "销售单 %1，金额 12.80；退货单 %2，金额 4.90";
    // 12.80 + 4.90 taken, 4.90 paid back: 12.80, not 22.60.
    QTest::newRow("a sale, a top-up and a return")
        << true
        << "上次未确认的 3 张单据已保存（1 笔销售 12.80，1 笔充值 4.90，1 笔退货 4.90），"
           "合计金额 12.80：销售单 %1，金额 12.80；充值单 %3，金额 4.90；退货单 %2，金额 4.90";
}

void TestSaveJournal::refundsCountAgainstTheStoredTotal()
{
    // The till died with a cash sale of 白猫洗洁精 (12.80), perhaps a top-up of 4.90 for
    // 张伟, and a cash return of a 舒肤佳香皂 (4.90) out. The next start stores them all,
    // and its one alert says what they come to in the drawer: the refund is money paid out.
    QFETCH(bool, topUp);
    QFETCH(QString, told);
    setUpLoggedInWithPrinter();
    const int sales = storedCount(*fx, "sales");
    const int returns = storedCount(*fx, "salereturns");
    const int receives = storedCount(*fx, "clientreceives");
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(newId(), 12.8)));
    if (topUp)
        QVERIFY(
            SaveJournal::keep(QStringLiteral("ClientInfo/AddClientReceive"), cashTopUp(newId())));
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSaleReturn"), cashReturn(newId())));
    open();
    QTRY_VERIFY(sale->saveReplay->started());

    QCOMPARE(storedCount(*fx, "sales"), sales + 1);
    QCOMPARE(storedCount(*fx, "salereturns"), returns + 1);
    QCOMPARE(storedCount(*fx, "clientreceives"), receives + (topUp ? 1 : 0));
    const QJsonObject sold = lastStored(*fx, "sales");
    const QJsonObject returned = lastStored(*fx, "salereturns");
    QCOMPARE(sold.value(QStringLiteral("FAReceAmt")).toDouble(), 12.8);
    QCOMPARE(returned.value(QStringLiteral("FAReceAmt")).toDouble(), 4.9);
    QString receiveNo;
    if (topUp) {
        const QJsonObject received = lastStored(*fx, "clientreceives");
        QCOMPARE(received.value(QStringLiteral("AmtCurReceive")).toDouble(), 4.9);
        receiveNo = received.value(QStringLiteral("ReceiveNo")).toString();
    }
    QCOMPARE(
        prompter->texts(Prompter::Alert),
        QStringList{told.arg(sold.value(QStringLiteral("SaleNo")).toString(),
                             returned.value(QStringLiteral("ReturnNo")).toString(), receiveNo)});
    QCOMPARE(journalRows(SaveJournal::databasePath()), 0);
}

void TestSaveJournal::fiveHundredSavesGiveOneAlert()
{
    // 500 cash sales of 12.80 left by a till that died: one alert, 500 bills for 6400.00.
    setUpLoggedInWithPrinter();
    const int seeded = storedCount(*fx, "sales");
    for (int i = 0; i < 500; ++i)
        QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(newId(), 12.8)));
    open();
    QVERIFY(!sale->saveReplay->started());
    QTRY_VERIFY_WITH_TIMEOUT(sale->saveReplay->started(), 120000);
    QCOMPARE(prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("上次未确认的 500 张单据已保存，合计金额 6400.00")});
    QCOMPARE(storedCount(*fx, "sales"), seeded + 500);
    QCOMPARE(journalRows(SaveJournal::databasePath()), 0);
}

void TestSaveJournal::departedEmployeesAreAskedOnceEach_data()
{
    QTest::addColumn<int>("answer0009"); // 1 以该员工名义保存, 0 继续等待
    QTest::addColumn<int>("answer0010");
    QTest::addColumn<QString>("told"); // %1 0010's sale number, %2 its return's; "": none
    QTest::newRow("0009's saved, 0010's wait")
        << 1 << 0 << "上次未确认的 500 张单据已保存，合计金额 6400.00";
    QTest::newRow("both wait") << 0 << 0 << "";
    // 12.80 taken, 4.90 paid back: 7.90.
    QTest::newRow("0009's wait, 0010's saved")
        << 0 << 1
        << "上次未确认的 2 张单据已保存（1 笔销售 12.80，1 笔退货 4.90），合计金额 7.90："
           "销售单 %1，金额 12.80；退货单 %2，金额 4.90";
}

void TestSaveJournal::departedEmployeesAreAskedOnceEach()
{
    // The cashier 0009 赵离职 left 500 cash sales of 白猫洗洁精 (12.80) on a till that
    // died, and 0010 钱离职 a sale of 12.80 and a return of a 舒肤佳香皂 (4.90); both
    // have left the shop. The manager 0001 is asked once for each of them, naming how many
    // saves and what they come to (500 x 12.80 = 6400.00; 12.80 - 4.90 = 7.90), and the
    // answer holds for all of that employee's saves.
    QFETCH(int, answer0009);
    QFETCH(int, answer0010);
    QFETCH(QString, told);
    setUpLoggedInWithPrinter();
    SaveReplay::setRetryInterval(600000);
    hire(*fx, k0009, QStringLiteral("0009"), QStringLiteral("赵离职"));
    hire(*fx, k0010, QStringLiteral("0010"), QStringLiteral("钱离职"));
    logInAs(QStringLiteral("0009"), QStringLiteral("123456"), false);
    for (int i = 0; i < 500; ++i)
        QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(newId(), 12.8)));
    logInAs(QStringLiteral("0010"), QStringLiteral("123456"), false);
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(newId(), 12.8)));
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSaleReturn"), cashReturn(newId())));
    letGo(*fx, k0009, false);
    letGo(*fx, k0010, true);

    logInAs(QStringLiteral("0001"), QStringLiteral("123456"), true);
    prompter->answer(answer0009);
    prompter->answer(answer0010);
    open();
    QTRY_VERIFY_WITH_TIMEOUT(sale->saveReplay->started(), 120000);
    QCOMPARE(
        prompter->texts(Prompter::Confirm),
        (QStringList{QStringLiteral("员工 0009 赵离职 上次未确认的 500 张销售单（合计 6400.00）"
                                    "仍在等待该员工登录后保存。"
                                    "该员工如已无法登录，是否由您以该员工名义保存？"),
                     QStringLiteral("员工 0010 钱离职 上次未确认的 2 张单据（1 笔销售 12.80，"
                                    "1 笔退货 4.90，合计 7.90）仍在等待该员工登录后保存。"
                                    "该员工如已无法登录，是否由您以该员工名义保存？")}));

    // What the back office holds in each one's name, read back.
    const auto none = qMakePair(0, qint64(0));
    QCOMPARE(storedOf(*fx, "sales", k0009, "FAReceAmt"),
             answer0009 == 1 ? qMakePair(500, qint64(640000)) : none);
    QCOMPARE(storedOf(*fx, "sales", k0010, "FAReceAmt"),
             answer0010 == 1 ? qMakePair(1, qint64(1280)) : none);
    QCOMPARE(storedOf(*fx, "salereturns", k0010, "FAReceAmt"),
             answer0010 == 1 ? qMakePair(1, qint64(490)) : none);
    // Those let wait are still written down, every one, and were not sent.
    const int waiting = (answer0009 == 1 ? 0 : 500) + (answer0010 == 1 ? 0 : 2);
    QCOMPARE(sale->saveReplay->othersWaiting(), waiting);
    QCOMPARE(sale->saveReplay->waiting(), 0);
    QCOMPARE(journalRows(SaveJournal::databasePath()), waiting);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(),
             (answer0009 == 1 ? 500 : 0) + (answer0010 == 1 ? 1 : 0));
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(),
             answer0010 == 1 ? 1 : 0);
    if (told.isEmpty()) {
        QVERIFY(prompter->texts(Prompter::Alert).isEmpty());
    } else {
        QCOMPARE(prompter->texts(Prompter::Alert),
                 QStringList{told.arg(
                     lastStored(*fx, "sales").value(QStringLiteral("SaleNo")).toString(),
                     lastStored(*fx, "salereturns").value(QStringLiteral("ReturnNo")).toString())});
    }
}

void TestSaveJournal::replayNeverHoldsTheWindow()
{
    // The back office takes the save and holds its answer for 3 s: meanwhile the cashier
    // scans 白猫洗洁精 and the line is on the bill at once.
    setUpLoggedInWithPrinter();
    const QString id = newId();
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(id, 12.8)));
    fx->office().setDelay(QStringLiteral("Sale/AddSale"), 3000);
    open();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClicks(scan, QStringLiteral("6901273020013"));
    QTest::keyClick(scan, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(sale->saleController().order().bill().rows(), 1, 2000);
    QVERIFY(sale->saveReplay->sending());
    QVERIFY(!sale->saveReplay->started());
    QTRY_VERIFY_WITH_TIMEOUT(sale->saveReplay->started(), 10000);
    QCOMPARE(prompter->texts(Prompter::Alert).size(), 1);
    QCOMPARE(journalState(id), QStringLiteral("gone"));
}

void TestSaveJournal::ringCashSale()
{
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
}

void TestSaveJournal::unwritableJournalRefusesTheSale()
{
    // The journal's database cannot be written (a folder stands where its file goes, as a
    // read-only or full disk would refuse it): a cash sale of 12.80 is not sent, the
    // cashier is told why, and the bill stays. Once it can be written, the same bill is
    // settled again and stored once.
    setUpLoggedInWithPrinter();
    const QString path = SaveJournal::databasePath();
    Sqlite::close(path);
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    openActive();
    const int seeded = storedCount(*fx, "sales");
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClicks(scan, QStringLiteral("6901273020013"));
    QTest::keyClick(scan, Qt::Key_Return);
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
    ringCashSale();
    QTRY_VERIFY(prompter->saw(QStringLiteral(
        "本机无法记下这张单据（磁盘已满或文件夹只读），单据未发送，请处理后重新结算")));
    QVERIFY(!prompter->saw(QStringLiteral("销售成功")));
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
    QCOMPARE(storedCount(*fx, "sales"), seeded);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);

    QVERIFY(QDir(path).removeRecursively());
    ringCashSale();
    QTRY_VERIFY(prompter->saw(QStringLiteral("销售成功")));
    QCOMPARE(storedCount(*fx, "sales"), seeded + 1);
    QCOMPARE(lastStored(*fx, "sales").value(QStringLiteral("FAReceAmt")).toDouble(), 12.8);
    QCOMPARE(journalRows(path), 0);
}

void TestSaveJournal::scanAfterTheLoginWindowsGoesIntoTheBill_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("question"); // how 0009's question is answered; "": not asked
    QTest::addColumn<QString>("close");    // how the message is closed
    QTest::addColumn<QString>("told");     // how the message begins
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        const auto row = [&edition](const char *name, const char *question, const char *close,
                                    const char *told) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1, edition %2").arg(QString::fromUtf8(name), edition)))
                << edition << QString::fromLatin1(question) << QString::fromLatin1(close)
                << QString::fromUtf8(told);
        };
        // The manager's own 12.80 and 0009's 12.80, both saved: 25.60.
        row("0009's sale saved by a click, the message closed by Return", "confirm_btn", "Return",
            "上次未确认的 2 张单据已保存，合计金额 25.60：");
        row("0009's sale left waiting by Return, the message closed by Return", "Return", "Return",
            "上次未确认的单据已保存：销售单 ");
        row("own sale's message closed by Return", "", "Return", "上次未确认的单据已保存：销售单 ");
        row("own sale's message closed by Esc", "", "Escape", "上次未确认的单据已保存：销售单 ");
        row("own sale's message closed by a click on 确定", "", "okBtn",
            "上次未确认的单据已保存：销售单 ");
    }
}

void TestSaveJournal::scanAfterTheLoginWindowsGoesIntoTheBill()
{
    // The manager 0001 logs in on a till that died with a cash sale of 白猫洗洁精 (12.80)
    // of 0001's own unanswered, and, in some rows, one of the departed cashier 0009's. The
    // question about 0009's sale and then the message about what was saved come up over
    // the sale screen and go by the cashier's keys or a click; once the sale screen is the
    // active window again its scan line has the keys, and a 旺仔牛奶 scanned at once
    // (4.80 on its limited-time price, listed at 5.50) lands on the fresh bill: 0.00, then
    // 4.80.
    QFETCH(QString, edition);
    QFETCH(QString, question);
    QFETCH(QString, close);
    QFETCH(QString, told);
    setUpLoggedInWithPrinter();
    fx->office().withStore([&edition](backoffice::Store &s) {
        QJsonObject shop = s.object(QStringLiteral("shop"));
        shop.insert(QStringLiteral("IsManyStores"), edition);
        s.setObject(QStringLiteral("shop"), shop);
    });
    ShopSettings::current().setEdition(edition);
    SaveReplay::setRetryInterval(600000);
    if (!question.isEmpty()) {
        hire0009(*fx);
        logInAs(QStringLiteral("0009"), QStringLiteral("123456"), false);
        QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(newId(), 12.8)));
        let0009Go(*fx, false);
    }
    logInAs(QStringLiteral("0001"), QStringLiteral("123456"), true);
    QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"), cashSale(newId(), 12.8)));

    // Each window is answered once the window system has made it the active one, where
    // the cashier's keys go: a key to what has the focus there, else a click on a button.
    const auto answerBy = [](const QString &how) {
        return [how](QDialog *shown) {
            QTRY_COMPARE(QApplication::activeWindow(), shown);
            if (how == QLatin1String("Return") || how == QLatin1String("Escape"))
                QTest::keyClick(QApplication::focusWidget(),
                                how == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
            else
                QTest::mouseClick(child<QPushButton>(shown, qPrintable(how)), Qt::LeftButton);
        };
    };
    if (!question.isEmpty())
        prompter->answerOnScreen(answerBy(question));
    prompter->answerOnScreen(answerBy(close));
    open();
    QTRY_VERIFY(sale->saveReplay->started());
    QCOMPARE(prompter->texts(Prompter::Confirm).size(), question.isEmpty() ? 0 : 1);
    const QStringList messages = prompter->texts(Prompter::Alert);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(told), qPrintable(messages.first()));

    // The keys go nowhere until a window of the till is active again.
    QTRY_COMPARE(QApplication::activeWindow(), sale.get());
    QCOMPARE(focusedName(), QStringLiteral("scanBarcode"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("0.00"));
    scanWithKeys(QStringLiteral("6920907800012"));
    QTRY_COMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("4.80"));
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
}

QTEST_MAIN(TestSaveJournal)
#include "tst_savejournal.moc"
