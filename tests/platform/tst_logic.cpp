// The asynchronous server actions: each answers by its named signal, in the object's
// thread, and a broken reply is a failure that changes nothing.

#include "ActionURL.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "GetLocalHostInfo.h"
#include "Logics.h"
#include "SysDataDBHelper.h"
#include "UploadDataStatisLog.h"

#include <QJsonArray>
#include <QtTest>

class TestLogic : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fx.reset(new BackOfficeFixture);
        AppProperty::clearSession();
    }
    void cleanup() { fx.reset(); }

    void loginFillsSessionBeforeSignal();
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
    QScopedPointer<BackOfficeFixture> fx;
};

void TestLogic::loginFillsSessionBeforeSignal()
{
    LoginLogic login;
    QString userIdSeen;
    connect(&login, &LoginLogic::loginHandler, this,
            [&](QJsonObject *) { userIdSeen = AppProperty::userLoginInfo.getUserId(); });
    QSignalSpy spy(&login, SIGNAL(loginHandler(QJsonObject *)));
    login.userLogin(QStringLiteral("demo@shop.local"), QStringLiteral("123456"), 1, QString(),
                    QString());
    QVERIFY(spy.wait(5000));
    QJsonObject *reply = spy.first().first().value<QJsonObject *>();
    QVERIFY(reply);
    QCOMPARE(reply->value(QStringLiteral("IsSuccess")).toBool(), true);
    QVERIFY(!userIdSeen.isEmpty());
    QVERIFY(AppProperty::userLoginInfo.getLoginStatus());
    QVERIFY(!AppProperty::userLoginInfo.getSobId().isEmpty());
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/UserLogin"));
    QCOMPARE(rec.json.value(QStringLiteral("Account")).toString(), QStringLiteral("demo@shop.local"));
    QCOMPARE(rec.json.value(QStringLiteral("LoginType")).toInt(), 1);
}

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
    QSignalSpy spy(&login, SIGNAL(loginHandler(QJsonObject *)));
    login.userLogin(QStringLiteral("demo@shop.local"), password, 1, QString(), QString());
    QVERIFY(spy.wait(5000));
    QJsonObject *reply = spy.first().first().value<QJsonObject *>();
    QCOMPARE(reply->value(QStringLiteral("IsSuccess")).toBool(true), false);
    QVERIFY(!reply->value(QStringLiteral("Message")).toString().isEmpty());
    QVERIFY(!AppProperty::userLoginInfo.getLoginStatus());
    QVERIFY(AppProperty::userLoginInfo.getUserId().isEmpty());
}

void TestLogic::versionCheck()
{
    GetVersionLogic v;
    QSignalSpy spy(&v, SIGNAL(checkVersionResult(QJsonObject)));
    v.getVersion();
    QVERIFY(spy.wait(5000));
    const QJsonObject reply = spy.first().first().toJsonObject();
    QVERIFY(reply.value(QStringLiteral("IsSuccess")).toBool());
    const QJsonObject data = reply.value(QStringLiteral("Data")).toObject();
    QVERIFY(data.contains(QStringLiteral("AppState")));
    QVERIFY(data.contains(QStringLiteral("AppVers")));
}

void TestLogic::onlinePayAnswersWithItsTranName()
{
    BackOfficeFixture::useDemoSession();
    OnlinePayLogic pay;
    QSignalSpy spy(&pay, SIGNAL(getOnlinePayResult(QJsonObject)));
    pay.getOnlinePay(QJsonObject{{QStringLiteral("TranName"), QStringLiteral("alipayBarcode")},
                                 {QStringLiteral("money"), QStringLiteral("12.00")},
                                 {QStringLiteral("auth_code"), QStringLiteral("134567890123456789")}});
    QVERIFY(spy.wait(5000));
    const QJsonObject reply = spy.first().first().toJsonObject();
    QCOMPARE(reply.value(QStringLiteral("TranName")).toString(), QStringLiteral("alipayBarcode"));
    QCOMPARE((*fx)->requests(QStringLiteral("OnlinePay/alipayBarcode")).size(), 1);
    const auto rec = (*fx)->lastRequest(QStringLiteral("OnlinePay/alipayBarcode"));
    QCOMPARE(rec.json.value(QStringLiteral("SOBId")).toString(),
             AppProperty::userLoginInfo.getSobId());
}

void TestLogic::onlinePayRefusesPathLikeNames()
{
    OnlinePayLogic pay;
    QSignalSpy spy(&pay, SIGNAL(getOnlinePayResult(QJsonObject)));
    pay.getOnlinePay(QJsonObject{{QStringLiteral("TranName"), QStringLiteral("../Sale/AddSale")}});
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.first().first().toJsonObject().value(QStringLiteral("IsSuccess")).toBool(true), false);
    QVERIFY((*fx)->requests().isEmpty());
}

void TestLogic::couponAnswersByTicketResult()
{
    BackOfficeFixture::useDemoSession();
    CouponOnline coupon;
    QSignalSpy spy(&coupon, SIGNAL(ticketResult(QJsonObject)));
    coupon.ticketQuery(QJsonObject{{QStringLiteral("CouponCode"), QStringLiteral("10000000003")}});
    QVERIFY(spy.wait(5000));
    const QJsonObject reply = spy.first().first().toJsonObject();
    QCOMPARE(reply.value(QStringLiteral("Operation")).toString(), QStringLiteral("TicketQuery"));
    QCOMPARE((*fx)->requests(QStringLiteral("Coupon/TicketQuery")).size(), 1);
}

void TestLogic::pushMessageCarriesSession()
{
    BackOfficeFixture::useDemoSession();
    CommonSendMsgLogic msg;
    QSignalSpy spy(&msg, SIGNAL(sendMsgResult(QJsonObject)));
    msg.sendMsg(ActionURL::PUSHMESSAGE_ACTION,
                QJsonObject{{QStringLiteral("ClientId"), QStringLiteral("C0001")}});
    QVERIFY(spy.wait(5000));
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/PushMessage"));
    QCOMPARE(rec.json.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(rec.json.value(QStringLiteral("ContactId")).toString(),
             AppProperty::userLoginInfo.getContactId());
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
    QSignalSpy spy(&up, SIGNAL(uploadDataStatisLogResult(QJsonObject)));
    up.uploadDataStatisLogExc();
    QVERIFY(spy.wait(5000));
    const QJsonObject reply = spy.first().first().toJsonObject();
    QVERIFY(reply.value(QStringLiteral("IsSuccess")).toBool());
    const QString taken = reply.value(QStringLiteral("Message")).toString();
    for (const char *id : {"'a-1'", "'b-2'", "'c-3'"})
        QVERIFY2(taken.contains(QLatin1String(id)), qPrintable(taken));
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/UploadDataStatisLog"));
    QCOMPARE(rec.json.value(QStringLiteral("List")).toArray().size(), 3);
}

void TestLogic::hostInfo()
{
    GetLocalHostInfo host;
    QSignalSpy spy(&host, SIGNAL(ipResult()));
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
    delete v;
    QTest::qWait(700);
    QCOMPARE(answers, 0);
}

QTEST_MAIN(TestLogic)
#include "tst_logic.moc"
