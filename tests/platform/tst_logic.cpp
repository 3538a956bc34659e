// The asynchronous server actions: each answers by its named signal, in the object's
// thread, and a broken reply is a failure that changes nothing.

#include "ActionURL.h"
#include "AppProperty.h"
#include "GetLocalHostInfo.h"
#include "LayerSettings.h"
#include "Logics.h"
#include "OfficeFixture.h"
#include "Session.h"
#include "SysDataDBHelper.h"
#include "UploadDataStatisLog.h"
#include "os/KeyInjector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Drives each server action the way a caller does: make the object, spy on its signal, call it,
// wait, then compare the answer with the session and with the request the local server recorded.
// Session::current() is shared by the actions, which fill it or take account ids from it, so
// employee logins need a merchant login before them. The tests replace, refuse, drop or delay
// replies to check that failures are answered too.
class TestLogic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so every case starts with a
    // new server and home folder and with nobody logged in.
    void init()
    {
        fx.reset(new OfficeFixture);
        Session::current().reset();
    }
    void cleanup() { fx.reset(); }

    void loginFillsSessionBeforeSignal();
    void loginIsRememberedForTheNextStart();
    void firstLoginTipEmployeeLogsIn();
    void virtualKeys_data();
    void virtualKeys();
    void loginRefusedOrBrokenLeavesSessionEmpty_data();
    void loginRefusedOrBrokenLeavesSessionEmpty();
    void versionCheck();
    void onlinePayAnswersWithItsTranName();
    void onlinePayRefusesPathLikeNames();
    void couponAnswersByTicketResult();
    void pushMessageCarriesSession();
    void uploadSendsStoredRows();
    void hostInfo();
    void deletedObjectGetsNoAnswer();

private:
    QScopedPointer<OfficeFixture> fx;
};

void TestLogic::loginFillsSessionBeforeSignal()
{
    LoginLogic login;
    QString userIdSeen;
    // Copies the user id at the moment the signal arrives. If the session were filled only after
    // the signal, this would stay empty although the later checks on the session passed.
    connect(&login, &LoginLogic::loginHandler, this,
            [&](const LoginAnswer &) { userIdSeen = Session::current().login().getUserId(); });
    QSignalSpy spy(&login, &LoginLogic::loginHandler);
    login.userLogin(QStringLiteral("demo@shop.local"), QStringLiteral("123456"), 1, QString(),
                    QString());
    QVERIFY(spy.wait(5000));
    const LoginAnswer answer = spy.first().first().value<LoginAnswer>();
    QVERIFY(answer.ok);
    QVERIFY(answer.isAdmin);
    QVERIFY(!userIdSeen.isEmpty());
    QVERIFY(Session::current().login().getLoginStatus());
    QVERIFY(!Session::current().login().getSobId().isEmpty());
    // The server's record shows what was really sent, and not just that the answer was good.
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/UserLogin"));
    QCOMPARE(rec.json.value(QStringLiteral("Account")).toString(), QStringLiteral("demo@shop.local"));
    QCOMPARE(rec.json.value(QStringLiteral("LoginType")).toInt(), 1);
}

void TestLogic::loginIsRememberedForTheNextStart()
{
    SysDataDBHelper db;
    // The login writes to these two tables, so they have to exist before the first call.
    QVERIFY(db.exeSQL(QStringLiteral("CREATE TABLE sys_local_user (id INTEGER PRIMARY KEY, contactid varchar(50), "
                                     "login_name varchar(100), user_id varchar(50), isroot INTEGER, "
                                     "is_last_login INTEGER, last_login_time varchar(30))")));
    QVERIFY(db.exeSQL(QStringLiteral("CREATE TABLE sys_local_data (login_name varchar(100) PRIMARY KEY, login_data TEXT)")));
    // Type 1 is the merchant and type 2 an employee. The employee login passes the contact id the
    // merchant login left in the session, so the order of the calls below matters.
    auto login = [](const QString &account, int type, const QString &merchant) {
        LoginLogic l;
        QSignalSpy spy(&l, &LoginLogic::loginHandler);
        l.userLogin(account, QStringLiteral("123456"), type,
                    type == 2 ? Session::current().login().getContactId() : QString(), merchant);
        return spy.wait(5000) && spy.first().first().value<LoginAnswer>().ok;
    };
    QVERIFY(login(QStringLiteral("demo@shop.local"), 1, QString()));
    QVERIFY(Session::current().isAdmin);
    auto root = db.query(QStringLiteral("select * from sys_local_user where isroot=1 and is_last_login=1"));
    QCOMPARE(root.size(), 1);
    QCOMPARE(root.first().value(QStringLiteral("login_name")), QStringLiteral("demo@shop.local"));
    const auto data = db.query(QStringLiteral("select login_data from sys_local_data where login_name = ?"),
                               {QStringLiteral("demo@shop.local")});
    QCOMPARE(data.size(), 1);
    QVERIFY(data.first().value(QStringLiteral("login_data")).contains(QStringLiteral("ContactName")));
    // The token is a secret: it is never written to disk.
    const QJsonObject stored =
        QJsonDocument::fromJson(data.first().value(QStringLiteral("login_data")).toUtf8()).object();
    // Text that does not parse gives an empty object, which has no Token either; without this
    // check the next one could pass for nothing.
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(QStringLiteral("Token")));

    QVERIFY(login(QStringLiteral("0002"), 2, QStringLiteral("demo@shop.local")));
    QVERIFY(!Session::current().isAdmin);
    QVERIFY(Session::current().perms.contains(QStringLiteral("Sale")));
    QVERIFY(!Session::current().perms.contains(QStringLiteral("SaleReturn")));
    QVERIFY(Session::current().isFirstLogin);
    // The merchant stays the last login, so the next start offers the employee login.
    QCOMPARE(db.query(QStringLiteral("select * from sys_local_user where isroot=1 and is_last_login=1")).size(), 1);
    // The same employee again: the first login set isFirstLogin, the second must clear it.
    QVERIFY(login(QStringLiteral("0002"), 2, QStringLiteral("demo@shop.local")));
    QVERIFY(!Session::current().isFirstLogin);
}

// The first-login tip tells a new shop's cashier an employee number and its initial
// password: the demo shop accepts exactly those.
void TestLogic::firstLoginTipEmployeeLogsIn()
{
    auto login = [](const QString &account, const QString &password, int type) {
        LoginLogic l;
        QSignalSpy spy(&l, &LoginLogic::loginHandler);
        l.userLogin(account, password, type,
                    type == 2 ? Session::current().login().getContactId() : QString(),
                    type == 2 ? QStringLiteral("demo@shop.local") : QString());
        return spy.wait(5000) ? spy.first().first().value<LoginAnswer>() : LoginAnswer();
    };
    QVERIFY(login(QStringLiteral("demo@shop.local"), QStringLiteral("123456"), 1).ok);
    // Number and password are read from the settings the tip uses, so the test fails if the tip
    // and the demo shop ever differ.
    const LoginAnswer reply =
        login(LayerSettings::firstLoginUser(), LayerSettings::firstLoginPassword(), 2);
    QVERIFY2(reply.ok, qPrintable(reply.message));
    QCOMPARE(Session::current().login().getUserId(),
             QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488"));
    // Any other password for that number is still refused.
    QVERIFY(!login(LayerSettings::firstLoginUser(), QStringLiteral("123456"), 2).ok);
}

// The codes are Windows virtual keys. Pad digits start at 0x60, so 0x67 is 7, and they give the
// same Qt key as the top row. A letter types its small form, and backspace has a key but no text.
void TestLogic::virtualKeys_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("digit 5") << 0x35 << int(Qt::Key_5) << "5";
    QTest::newRow("pad 7") << 0x67 << int(Qt::Key_7) << "7";
    QTest::newRow("letter A") << 0x41 << int(Qt::Key_A) << "a";
    QTest::newRow("decimal") << 0x6E << int(Qt::Key_Period) << ".";
    QTest::newRow("period") << 0xBE << int(Qt::Key_Period) << ".";
    QTest::newRow("backspace") << 0x08 << int(Qt::Key_Backspace) << "";
    QTest::newRow("enter") << 0x0D << int(Qt::Key_Return) << "\r";
}

void TestLogic::virtualKeys()
{
    QFETCH(int, vk);
    QFETCH(int, key);
    QFETCH(QString, text);
    int k = 0;
    QString t;
    QVERIFY(KeyInjector::fromVirtualKey(vk, &k, &t));
    QCOMPARE(k, key);
    QCOMPARE(t, text);
    QVERIFY(!KeyInjector::fromVirtualKey(0x7B, &k, &t)); // F12 is no keypad key
}

// With breakage 0 the server works normally and refuses the password itself; the other rows send
// the right password and spoil the reply.
void TestLogic::loginRefusedOrBrokenLeavesSessionEmpty_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("breakage"); // 0 none, 1 garbage, 2 refusal, 3 drop
    QTest::newRow("wrong password") << "bad" << 0;
    QTest::newRow("not json") << "123456" << 1;
    QTest::newRow("http 502") << "123456" << 2;
    QTest::newRow("dropped") << "123456" << 3;
}

void TestLogic::loginRefusedOrBrokenLeavesSessionEmpty()
{
    QFETCH(QString, password);
    QFETCH(int, breakage);
    const QString action = QStringLiteral("Common/UserLogin");
    if (breakage == 1)
        (*fx)->setGarbage(action);
    else if (breakage == 2)
        (*fx)->setRefusal(action, 502);
    else if (breakage == 3)
        (*fx)->setDrop(action);
    LoginLogic login;
    QSignalSpy spy(&login, &LoginLogic::loginHandler);
    login.userLogin(QStringLiteral("demo@shop.local"), password, 1, QString(), QString());
    // Even a dropped connection must be answered by the signal, with a message to show; otherwise
    // a login window would wait for ever.
    QVERIFY(spy.wait(5000));
    const LoginAnswer reply = spy.first().first().value<LoginAnswer>();
    QVERIFY(!reply.ok);
    QVERIFY(!reply.message.isEmpty());
    QVERIFY(!Session::current().login().getLoginStatus());
    QVERIFY(Session::current().login().getUserId().isEmpty());
}

void TestLogic::versionCheck()
{
    GetVersionLogic v;
    QSignalSpy spy(&v, &GetVersionLogic::checkVersionResult);
    v.getVersion();
    QVERIFY(spy.wait(5000));
    const AppVersion version = spy.first().first().value<AppVersion>();
    // Whether the server answered and whether the answer was good are two separate flags.
    QVERIFY(version.answered);
    QVERIFY(version.ok);
    QVERIFY(!version.version.isEmpty());
}

void TestLogic::onlinePayAnswersWithItsTranName()
{
    OfficeFixture::useDemoSession();
    OnlinePayLogic pay;
    QSignalSpy spy(&pay, SIGNAL(getOnlinePayResult(QJsonObject)));
    // TranName chooses the server action, here OnlinePay/alipayBarcode, and is repeated in the
    // reply so that a caller can tell which request was answered.
    pay.getOnlinePay(QJsonObject{{QStringLiteral("TranName"), QStringLiteral("alipayBarcode")},
                                 {QStringLiteral("money"), QStringLiteral("12.00")},
                                 {QStringLiteral("auth_code"), QStringLiteral("134567890123456789")}});
    QVERIFY(spy.wait(5000));
    const QJsonObject reply = spy.first().first().toJsonObject();
    QCOMPARE(reply.value(QStringLiteral("TranName")).toString(), QStringLiteral("alipayBarcode"));
    QCOMPARE(reply.value(QStringLiteral("state")).toBool(), true);
    // Exactly one request: a payment sent twice could charge twice.
    QCOMPARE((*fx)->requests(QStringLiteral("OnlinePay/alipayBarcode")).size(), 1);
    const auto rec = (*fx)->lastRequest(QStringLiteral("OnlinePay/alipayBarcode"));
    // The caller did not pass SOBId; it is added from the session.
    QCOMPARE(rec.json.value(QStringLiteral("SOBId")).toString(),
             Session::current().login().getSobId());
}

// TranName becomes part of the request path, and "../Sale/AddSale" would lead out of OnlinePay to
// another action. It is refused before anything is sent, yet still answered by the signal.
void TestLogic::onlinePayRefusesPathLikeNames()
{
    OnlinePayLogic pay;
    QSignalSpy spy(&pay, SIGNAL(getOnlinePayResult(QJsonObject)));
    pay.getOnlinePay(QJsonObject{{QStringLiteral("TranName"), QStringLiteral("../Sale/AddSale")}});
    QVERIFY(spy.wait(2000));
    // The default is true, so a reply without IsSuccess fails the test instead of passing as a
    // refusal.
    QCOMPARE(spy.first().first().toJsonObject().value(QStringLiteral("IsSuccess")).toBool(true), false);
    QVERIFY((*fx)->requests().isEmpty());
}

void TestLogic::couponAnswersByTicketResult()
{
    OfficeFixture::useDemoSession();
    CouponOnline coupon;
    QSignalSpy spy(&coupon, SIGNAL(ticketResult(QJsonObject)));
    coupon.ticketQuery(QJsonObject{{QStringLiteral("CouponCode"), QStringLiteral("10000000003")}});
    QVERIFY(spy.wait(5000));
    const QJsonObject reply = spy.first().first().toJsonObject();
    // ticketResult carries the name of the operation, which tells a listener what is being
    // answered.
    QCOMPARE(reply.value(QStringLiteral("Operation")).toString(), QStringLiteral("TicketQuery"));
    QCOMPARE((*fx)->requests(QStringLiteral("Coupon/TicketQuery")).size(), 1);
}

void TestLogic::pushMessageCarriesSession()
{
    OfficeFixture::useDemoSession();
    CommonSendMsgLogic msg;
    QSignalSpy spy(&msg, SIGNAL(sendMsgResult(QJsonObject)));
    msg.sendMsg(ActionURL::PUSHMESSAGE_ACTION,
                QJsonObject{{QStringLiteral("ClientId"), QStringLiteral("C0001")}});
    QVERIFY(spy.wait(5000));
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/PushMessage"));
    QCOMPARE(rec.json.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    // The ContactId comes from the session; the caller gave only the ClientId.
    QCOMPARE(rec.json.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().getContactId());
}

void TestLogic::uploadSendsStoredRows()
{
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("CREATE TABLE DataStatisticsLog (ID varchar(100) NOT NULL, "
                                     "BehaviorType INTEGER, CreateDate varchar(30))")));
    for (const char *id : {"a-1", "b-2", "c-3"})
        QVERIFY(db.exeSQL(QStringLiteral("INSERT INTO DataStatisticsLog VALUES (?, 1, '2026-12-14 09:00:00')"),
                          {QString::fromLatin1(id)}));
    UploadDataStatisLog up;
    QSignalSpy spy(&up, &UploadDataStatisLog::uploadDataStatisLogResult);
    up.uploadDataStatisLogExc();
    QVERIFY(spy.wait(5000));
    QVERIFY(spy.first().at(0).toBool());
    // The second argument lists the ids that were sent, each in single quotes, so the caller knows
    // which stored rows were taken.
    const QString taken = spy.first().at(1).toString();
    for (const char *id : {"'a-1'", "'b-2'", "'c-3'"})
        QVERIFY2(taken.contains(QLatin1String(id)), qPrintable(taken));
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/UploadDataStatisLog"));
    QCOMPARE(rec.json.value(QStringLiteral("List")).toArray().size(), 3);
}

void TestLogic::hostInfo()
{
    GetLocalHostInfo host;
    QSignalSpy spy(&host, SIGNAL(ipResult()));
    // ipResult has no argument: the address is left in AppProperty::LocalHostIP and must be there
    // when the signal arrives.
    host.getIpAdress();
    QVERIFY(spy.wait(2000));
    QVERIFY(!AppProperty::LocalHostIP.isEmpty());
    QVERIFY(!GetLocalHostInfo::getMACAdress().isEmpty());
    QVERIFY(!GetLocalHostInfo::getSystemName().isEmpty());
}

void TestLogic::deletedObjectGetsNoAnswer()
{
    (*fx)->setDelay(QStringLiteral("Common/GetVersion"), 300);
    auto *v = new GetVersionLogic;
    int answers = 0;
    connect(v, &GetVersionLogic::checkVersionResult, this, [&] { ++answers; });
    v->getVersion();
    // The object goes while its request is still open, as the reply is held back for 300 ms. The
    // late reply must neither reach the slot nor touch the deleted object.
    delete v;
    // 700 ms is well past the delay, so the reply has had its time to arrive before the count is
    // checked.
    QTest::qWait(700);
    QCOMPARE(answers, 0);
}

QTEST_MAIN(TestLogic)
#include "tst_logic.moc"
