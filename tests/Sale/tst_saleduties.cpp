// What the sale screen keeps an eye on, without a window: the shift start, the account
// book's state and a reset announced by the server, the goods-notice poll with the price
// precision's refresh, and the machine date, each on a held clock against the back office,
// told by the duties' signals.

#include "salewindow.h"

#include "AccountData.h"
#include "Sale/saleduties.h"
#include "clock.h"
#include "os/Restart.h"

#include <QSignalSpy>
#include <QtTest>

using namespace salewindow;

namespace {

const QString kSobState = QStringLiteral("Common/GetSobState");
const QString kPoll = QStringLiteral("GoodsNotice/GetGoodsNoticeForTip");

QJsonObject ok(const QJsonObject &data)
{
    return {{QStringLiteral("IsSuccess"), true},
            {QStringLiteral("Message"), QString()},
            {QStringLiteral("Data"), data}};
}

} // namespace

class TestSaleDuties : public QObject, public Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void accountBook_data();
    void accountBook();
    void resetAnnouncedIsAskedUntilAnswered();
    void noticePoll();
    void priceDigitsFollowTheShop();
    void stopAndShiftHandOver();
    void machineDate_data();
    void machineDate();
    void shiftStart_data();
    void shiftStart();
    void restartAfterReset();

private:
    // Moves the held clock by `ms` and waits until the check it started has been applied.
    void advance(int ms)
    {
        timers->advance(ms);
        QTRY_VERIFY(!duties->isCheckingSobState());
    }

    std::unique_ptr<Clock::Timers> timers;
    std::unique_ptr<SaleDuties> duties;
};

void TestSaleDuties::init()
{
    setUp();
    logIn();
    HttpClient::setForcedConnection(1);
    timers = std::make_unique<Clock::Timers>();
    duties = std::make_unique<SaleDuties>();
    fx->office().clearLog();
}

void TestSaleDuties::cleanup()
{
    duties.reset();
    timers.reset();
    HttpClient::setForcedConnection(-1);
    Session::current().isSynced = false;
    ShopSettings::current().setPriceDigits(2);
    tearDown();
}

void TestSaleDuties::accountBook_data()
{
    QTest::addColumn<QString>("remembered"); // the state the till knew
    QTest::addColumn<int>("state");          // the state the server answers
    QTest::addColumn<int>("version");        // and its account book's version (the till's: 1)
    QTest::addColumn<QString>("told");       // which signal, with its text

    QTest::newRow("still open") << "1" << 1 << 1 << "";
    QTest::newRow("stock-taking") << "1" << 3 << 1 << "stock-taking";
    QTest::newRow("stock-taking over")
        << "3" << 1 << 1 << "opened 盘点已结束,您可以使用前台进行销售。";
    QTest::newRow("book opened") << "0" << 1 << 1 << "opened 后台已开帐,您可以使用前台进行销售。";
    QTest::newRow("reset on the server") << "1" << 1 << 2 << "reset 当前系统已重置，请重新登录";
}

// Every 10 s the state is asked; a change is told once and remembered.
void TestSaleDuties::accountBook()
{
    QFETCH(QString, remembered);
    QFETCH(int, state);
    QFETCH(int, version);
    QFETCH(QString, told);

    Session::current().login().SOBState = remembered;
    fx->office().setReply(kSobState, ok({{QStringLiteral("SOBState"), QString::number(state)},
                                         {QStringLiteral("Ext1"), version}}));
    QStringList heard;
    connect(duties.get(), &SaleDuties::stockTakingStarted, this,
            [&heard] { heard << QStringLiteral("stock-taking"); });
    connect(duties.get(), &SaleDuties::saleOpened, this,
            [&heard](const QString &m) { heard << QStringLiteral("opened ") + m; });
    connect(duties.get(), &SaleDuties::resetAsked, this,
            [&heard](const QString &q) { heard << QStringLiteral("reset ") + q; });
    duties->startChecks();

    advance(9999);
    QCOMPARE(fx->office().requests(kSobState).size(), 0);
    advance(1);
    QTRY_COMPARE(fx->office().requests(kSobState).size(), 1);
    QTRY_VERIFY(!duties->isCheckingSobState());
    QCOMPARE(heard, told.isEmpty() ? QStringList() : QStringList{told});
    // Once told, the next answer alike tells nothing more.
    advance(10000);
    QTRY_COMPARE(fx->office().requests(kSobState).size(), 2);
    QTRY_VERIFY(!duties->isCheckingSobState());
    if (version == 1) {
        QCOMPARE(heard.size(), told.isEmpty() ? 0 : 1);
        QCOMPARE(Session::current().login().SOBState, QString::number(state));
    }
    // Stock-taking stops the date check; the state is still asked.
    auto *date = duties->findChild<ClockTimer *>(QStringLiteral("updateDateTimer"));
    QCOMPARE(date->isActive(), state != 3);
    QVERIFY(duties->findChild<ClockTimer *>(QStringLiteral("sobStateTimer"))->isActive());

    // Without the network nothing is asked and the screen is told.
    QSignalSpy down(duties.get(), &SaleDuties::networkDown);
    HttpClient::setForcedConnection(0);
    advance(10000);
    QCOMPARE(down.count(), 1);
    QCOMPARE(fx->office().requests(kSobState).size(), 2);
}

// A reset the layer announced is asked about at the next 2 s tick, once while the
// question is open, and again after it was declined.
void TestSaleDuties::resetAnnouncedIsAskedUntilAnswered()
{
    QSignalSpy asked(duties.get(), &SaleDuties::resetAsked);
    duties->startChecks();

    // A refusal announces nothing; a success names a reset ("4") or data to synchronise.
    QVERIFY(!duties->updateAnnounced(CommonApi::readUpdateNotice(
        {{QStringLiteral("IsSuccess"), false}, {QStringLiteral("Message"), QStringLiteral("4")}})));
    QVERIFY(!duties->resetPending());
    QVERIFY(duties->updateAnnounced(CommonApi::readUpdateNotice(
        {{QStringLiteral("IsSuccess"), QStringLiteral("true")}, {QStringLiteral("Message"), 1}})));
    QVERIFY(!duties->resetPending());
    advance(2000);
    QCOMPARE(asked.count(), 0);

    QVERIFY(!duties->updateAnnounced(CommonApi::readUpdateNotice(
        {{QStringLiteral("IsSuccess"), true}, {QStringLiteral("Message"), QStringLiteral("4")}})));
    QVERIFY(duties->resetPending());
    QVERIFY(!duties->findChild<ClockTimer *>(QStringLiteral("updateDateTimer"))->isActive());
    advance(2000);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toString(), QStringLiteral("当前系统正在重置，请稍后再试"));
    QVERIFY(!duties->findChild<ClockTimer *>(QStringLiteral("resetCheckTimer"))->isActive());
    // While the question is open, no tick asks again.
    duties->checkReset();
    fx->office().setReply(kSobState, ok({{QStringLiteral("SOBState"), 1},
                                         {QStringLiteral("Ext1"), 2}}));
    duties->checkSobState();
    QTRY_VERIFY(!duties->isCheckingSobState());
    QCOMPARE(asked.count(), 1);

    duties->resetQuestionDeclined();
    duties->checkReset();
    QCOMPARE(asked.count(), 2);
}

// The poll asks for the notices since the last announced; new ones are announced with
// the badge of all open ones, and an answer without new ones only sets the badge.
void TestSaleDuties::noticePoll()
{
    Session::current().isSynced = true;
    fx->office().setReply(kPoll, ok({{QStringLiteral("TipCount"), 1},
                                     {QStringLiteral("TotalNoticeCount"), 5},
                                     {QStringLiteral("LastQueryDateTime"),
                                      QStringLiteral("2024-06-01 10:00:00")},
                                     {QStringLiteral("BusiType"), 2},
                                     {QStringLiteral("BusiNo"), QStringLiteral("DB0001")},
                                     {QStringLiteral("AuditDate"),
                                      QStringLiteral("2024-06-01 09:30:00")}}));
    QSignalSpy badge(duties.get(), &SaleDuties::noticeBadge);
    QSignalSpy tip(duties.get(), &SaleDuties::noticeTip);
    QSignalSpy arrived(duties.get(), &SaleDuties::noticesArrived);

    // The first poll goes at once.
    duties->startNoticePoll();
    QTRY_COMPARE(badge.count(), 1);
    QCOMPARE(badge.first().first().toString(), QStringLiteral("5"));
    QCOMPARE(tip.count(), 1);
    QCOMPARE(tip.first(), (QVariantList{1, QStringLiteral("DB0001"),
                                        QStringLiteral("2024-06-01 09:30:00"), 2}));
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(duties->noticeLastDateTime(), QStringLiteral("2024-06-01 10:00:00"));
    QCOMPARE(fx->office().lastRequest(kPoll).json.value(QStringLiteral("LastDateTime")).toString(),
             QString());

    // Several new ones are announced by their number alone.
    fx->office().setReply(kPoll, ok({{QStringLiteral("TipCount"), 3},
                                     {QStringLiteral("TotalNoticeCount"), 120},
                                     {QStringLiteral("LastQueryDateTime"),
                                      QStringLiteral("2024-06-01 10:00:10")},
                                     {QStringLiteral("BusiType"), 1}}));
    timers->advance(10000);
    QTRY_COMPARE(badge.count(), 2);
    QCOMPARE(badge.last().first().toString(), QStringLiteral("99+"));
    QCOMPARE(tip.last(), (QVariantList{3, QString(), QString(), 1}));
    QCOMPARE(arrived.count(), 2);
    QCOMPARE(fx->office().lastRequest(kPoll).json.value(QStringLiteral("LastDateTime")).toString(),
             QStringLiteral("2024-06-01 10:00:00"));

    // None new, none open: the badge goes and the time stays.
    fx->office().setReply(kPoll, ok({{QStringLiteral("TipCount"), 0},
                                     {QStringLiteral("TotalNoticeCount"), 0},
                                     {QStringLiteral("LastQueryDateTime"),
                                      QStringLiteral("2024-06-01 10:00:20")}}));
    timers->advance(10000);
    QTRY_COMPARE(badge.count(), 3);
    QCOMPARE(badge.last().first().toString(), QString());
    QCOMPARE(tip.count(), 2);
    QCOMPARE(arrived.count(), 2);
    QCOMPARE(duties->noticeLastDateTime(), QStringLiteral("2024-06-01 10:00:10"));

    // A refused poll changes nothing.
    fx->office().setRefusal(kPoll);
    const int asked = fx->office().requests(kPoll).size();
    timers->advance(10000);
    QTRY_COMPARE(fx->office().requests(kPoll).size(), asked + 1);
    auto *watcher = duties->findChild<QFutureWatcherBase *>(QStringLiteral("noticePoll"));
    QTRY_VERIFY(watcher->isFinished());
    QCoreApplication::processEvents();
    QCOMPARE(badge.count(), 3);
    QCOMPARE(duties->noticeLastDateTime(), QStringLiteral("2024-06-01 10:00:10"));
}

// Without the right to confirm goods notices, or before the shop's data is in place,
// nothing is polled; the poll's tick refreshes the price decimals while online.
void TestSaleDuties::priceDigitsFollowTheShop()
{
    Session::current().isSynced = false;
    duties->startNoticePoll();
    timers->advance(60000);
    QCOMPARE(fx->office().requests(kPoll).size(), 0);

    QSignalSpy changed(duties.get(), &SaleDuties::priceDigitsChanged);
    AccountData::setConfig(QStringLiteral("PriceDecimalDigits"), QStringLiteral("3"));
    HttpClient::setForcedConnection(0);
    duties->noticeTick();
    QCOMPARE(ShopSettings::current().priceDigits(), 2);
    QCOMPARE(changed.count(), 0);
    HttpClient::setForcedConnection(1);
    duties->noticeTick();
    QCOMPARE(ShopSettings::current().priceDigits(), 3);
    QCOMPARE(changed.count(), 1);
    duties->noticeTick();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!duties->isInNoticeTick());
}

// Stopped, nothing is asked any more; a shift handed over stops the poll and the date
// check, while the account book is still watched.
void TestSaleDuties::stopAndShiftHandOver()
{
    Session::current().isSynced = true;
    fx->office().setReply(kPoll, ok({{QStringLiteral("TipCount"), 0}}));
    duties->startChecks();
    duties->startNoticePoll();
    QTRY_COMPARE(fx->office().requests(kPoll).size(), 1);

    duties->shiftHandedOver();
    for (const char *name : {"noticeTipTimer", "updateDateTimer", "spareTimer"})
        QVERIFY2(!duties->findChild<ClockTimer *>(QLatin1String(name))->isActive(), name);
    advance(10000);
    QTRY_COMPARE(fx->office().requests(kSobState).size(), 1);
    QTRY_VERIFY(!duties->isCheckingSobState());
    QCOMPARE(fx->office().requests(kPoll).size(), 1);

    duties->stop();
    advance(60000);
    QCOMPARE(fx->office().requests(kSobState).size(), 1);
    QCOMPARE(fx->office().requests(kPoll).size(), 1);
}

void TestSaleDuties::machineDate_data()
{
    QTest::addColumn<int>("serverAhead"); // days the server's date is ahead of the machine's
    QTest::addColumn<bool>("off");
    QTest::newRow("same day") << 0 << false;
    QTest::newRow("machine a day ahead") << -1 << false;
    QTest::newRow("machine two days ahead") << -2 << true;
    QTest::newRow("machine 30 days behind") << 30 << false;
    QTest::newRow("machine 31 days behind") << 31 << true;
}

// The machine's date against the server's of its last reply, both in Beijing time.
void TestSaleDuties::machineDate()
{
    QFETCH(int, serverAhead);
    QFETCH(bool, off);
    // Noon in Beijing, so that the day is the same at either clock's hour.
    const QDateTime machine(QDate(2024, 6, 15), QTime(4, 0), Qt::UTC);
    const Clock::Set at(machine);
    fx->office().setServerTime(machine.addDays(serverAhead));
    QVERIFY(HttpClient::post(kSobState, QJsonObject()).transport);
    QCOMPARE(SaleDuties::machineDateOff(), off);
}

void TestSaleDuties::shiftStart_data()
{
    QTest::addColumn<int>("loginType");
    QTest::addColumn<bool>("refused"); // else answered late
    QTest::addColumn<int>("starts");   // requests, and answers told
    QTest::newRow("employee, answered late") << 2 << false << 1;
    QTest::newRow("employee, refused") << 2 << true << 1;
    QTest::newRow("merchant") << 1 << false << 0;
}

// An employee's shift starts on the server; the duties wait for its answer off the GUI
// thread and tell when it came, whatever it was. A merchant's login starts none.
void TestSaleDuties::shiftStart()
{
    QFETCH(int, loginType);
    QFETCH(bool, refused);
    QFETCH(int, starts);
    const QString start = QStringLiteral("Sale/StartUserShiftInfo");
    const int loginTypeBefore = Session::current().loginType;
    Session::current().loginType = loginType;
    if (refused)
        fx->office().setRefusal(start);
    else
        fx->office().setDelay(start, 60000);
    QSignalSpy answered(duties.get(), &SaleDuties::shiftStartAnswered);

    duties->startShift();
    QCOMPARE(duties->isShiftStarting(), starts == 1);
    if (starts && !refused) {
        // Still waiting while the server holds the answer back.
        QTRY_COMPARE(fx->office().held(), 1);
        QCOMPARE(answered.count(), 0);
        QVERIFY(duties->isShiftStarting());
        fx->office().releaseHeld();
    }
    QTRY_COMPARE(answered.count(), starts);
    QVERIFY(!duties->isShiftStarting());
    QCOMPARE(fx->office().requests(start).size(), starts);
    Session::current().loginType = loginTypeBefore;
}

// The cashier agreed to log in again after a reset: nobody stays logged in, the operation
// log says so, every check stops and the till starts again.
void TestSaleDuties::restartAfterReset()
{
    const QString contactId = Session::current().login().ContactId;
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values (?, 'demo@shop.local', 1, 1)"),
                      {contactId}));
    QStringList restarts;
    Restart::setHandler(
        [&restarts](const QStringList &) { restarts << QStringLiteral("restart"); });
    duties->startChecks();

    duties->restartAfterReset();
    Restart::setHandler(nullptr);
    QCOMPARE(restarts, QStringList{QStringLiteral("restart")});
    QVERIFY(
        db.query(QStringLiteral("select * from sys_local_user where is_last_login=1")).isEmpty());
    for (ClockTimer *t : duties->findChildren<ClockTimer *>())
        QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
    const QString log = QStringLiteral("Common/InsertOperateLog");
    QTRY_COMPARE(fx->office().requests(log).size(), 1);
    const QJsonObject told = fx->office().lastRequest(log).json;
    QCOMPARE(told.value(QStringLiteral("Type")).toString(), QStringLiteral("1"));
    QCOMPARE(told.value(QStringLiteral("Operation")).toString(), QStringLiteral("重置退出"));
    QCOMPARE(told.value(QStringLiteral("ContactId")).toString(), contactId);
}

QTEST_MAIN(TestSaleDuties)
#include "tst_saleduties.moc"
