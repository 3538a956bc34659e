// The back office as a server: one listener per port, and what it does with
// connections and request bodies whatever the action.

#include "backoffice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QUuid>
#include <QtTest>

using backoffice::BackOffice;

namespace {

// One plain HTTP/1.1 exchange on a fresh connection; the reply's status line and body.
struct RawReply
{
    int status = 0;
    QByteArray head; // status line and headers
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString message() const { return json().value(QStringLiteral("Message")).toString(); }
    bool succeeded() const { return json().value(QStringLiteral("IsSuccess")) == QJsonValue(true); }
};

const QString kContact = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
const QString kSob = QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F");
const QString kDemoToken = QStringLiteral("b7e3c019-4fa2-4d6b-93c1-0e8f2a7d5c46");
const QString kNoSession = QStringLiteral("登录已失效，请重新登录");

RawReply rawPost(quint16 port, const QByteArray &path, const QByteArray &body,
                 const QByteArray &contentType = QByteArrayLiteral("application/json"),
                 const QByteArray &extraHeaders = QByteArray())
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    RawReply r;
    if (!s.waitForConnected(3000))
        return r;
    s.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " +
            contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
            extraHeaders + "\r\n" + body);
    QByteArray all;
    while (s.waitForReadyRead(5000))
        all += s.readAll();
    all += s.readAll();
    const int sp = all.indexOf(' ');
    r.status = sp > 0 ? all.mid(sp + 1, 3).toInt() : 0;
    const int end = all.indexOf("\r\n\r\n");
    r.head = all.left(end);
    r.body = end >= 0 ? all.mid(end + 4) : QByteArray();
    return r;
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray cookie(const QString &token)
{
    return "Cookie: Token=" + token.toUtf8() + "\r\n";
}

// A login of the demo shop's manager; the token its cookie carries.
QString logIn(quint16 port)
{
    const RawReply r = rawPost(port, "/api/Common/UserLogin",
                               json({{QStringLiteral("Account"), QStringLiteral("0001")},
                                     {QStringLiteral("Password"), QStringLiteral("123456")},
                                     {QStringLiteral("LoginType"), 2},
                                     {QStringLiteral("ContactId"), kContact}}));
    return r.json()
        .value(QStringLiteral("Data"))
        .toObject()
        .value(QStringLiteral("Token"))
        .toString();
}

double balanceOf(BackOffice &office, const QString &clientId)
{
    double balance = 0;
    office.withStore([&](backoffice::Store &s) {
        balance = s.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId)
                      .value(QStringLiteral("preamt"))
                      .toDouble();
    });
    return balance;
}

int salesCount(BackOffice &office)
{
    int n = 0;
    office.withStore([&](backoffice::Store &s) { n = s.list(QStringLiteral("sales")).size(); });
    return n;
}

QString newToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

class TestBackOfficeServer : public QObject
{
    Q_OBJECT

private slots:
    void secondServerOnTheSamePortIsRefused()
    {
        BackOffice first;
        QVERIFY(first.start(0));
        BackOffice second;
        QVERIFY(!second.start(first.port()));
        QVERIFY2(second.errorString().contains(QStringLiteral("in use")),
                 qPrintable(second.errorString()));

        // The program started by hand says so and ends with a failure.
        QProcess sandbox;
        sandbox.start(QStringLiteral(BACKOFFICE_SANDBOX),
                      {QStringLiteral("--port"), QString::number(first.port())});
        QVERIFY(sandbox.waitForFinished(10000));
        QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
        QVERIFY(sandbox.exitCode() != 0);
        const QString said = QString::fromLocal8Bit(sandbox.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("in use")), qPrintable(said));

        // The first one still answers every request.
        const RawReply r = rawPost(first.port(), "/api/Common/GetVersion", QByteArrayLiteral("{}"));
        QCOMPARE(r.status, 200);
    }

    void loginSetsTheSessionCookie()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        const RawReply r =
            rawPost(office.port(), "/api/Common/UserLogin",
                    json({{QStringLiteral("Account"), QStringLiteral("demo@shop.local")},
                          {QStringLiteral("Password"), QStringLiteral("123456")},
                          {QStringLiteral("LoginType"), 1}}));
        QVERIFY(r.succeeded());
        const QString token = r.json()
                                  .value(QStringLiteral("Data"))
                                  .toObject()
                                  .value(QStringLiteral("Token"))
                                  .toString();
        QVERIFY(!token.isEmpty());
        QVERIFY2(r.head.contains("Set-Cookie: Token=" + token.toUtf8() + "; Path=/; HttpOnly"),
                 r.head.constData());
        // A refused login hands out nothing.
        const RawReply refused =
            rawPost(office.port(), "/api/Common/UserLogin",
                    json({{QStringLiteral("Account"), QStringLiteral("demo@shop.local")},
                          {QStringLiteral("Password"), QStringLiteral("654321")},
                          {QStringLiteral("LoginType"), 1}}));
        QVERIFY(!refused.succeeded());
        QVERIFY(!refused.head.contains("Set-Cookie"));
    }

    void everyOtherActionNeedsASession_data()
    {
        QTest::addColumn<QString>("action");
        BackOffice office;
        const QStringList open = BackOffice::openActions();
        for (const QString &a : office.actions()) {
            if (!open.contains(a))
                QTest::newRow(qPrintable(a)) << a;
        }
    }
    void everyOtherActionNeedsASession()
    {
        QFETCH(QString, action);
        BackOffice office;
        QVERIFY(office.start(0));
        const QByteArray path = "/api/" + action.toUtf8();
        const QByteArray body =
            json({{QStringLiteral("ContactId"), kContact}, {QStringLiteral("SOBId"), kSob}});
        QCOMPARE(rawPost(office.port(), path, body).message(), kNoSession);
        QCOMPARE(
            rawPost(office.port(), path, body, "application/json", cookie(newToken())).message(),
            kNoSession);
        const QString token = logIn(office.port());
        QVERIFY(!token.isEmpty());
        const RawReply r = rawPost(office.port(), path, body, "application/json", cookie(token));
        QCOMPARE(r.status, 200);
        QVERIFY2(r.message() != kNoSession, r.body.constData());
    }

    void openActionsNeedNoSession()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        QVERIFY(rawPost(office.port(), "/api/Common/GetVersion", "{}").succeeded());
        QVERIFY(rawPost(office.port(), "/api/Common/UploadDataStatisLog",
                        json({{QStringLiteral("List"), QJsonArray()}}))
                    .succeeded());
    }

    // The demo login makes no request: the demo shop's standing session is accepted as
    // the session cookie, or as the token header that the password change sends.
    void demoTokenIsTheDemoShopsSession()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        const QByteArray body =
            json({{QStringLiteral("ContactId"), kContact}, {QStringLiteral("SOBId"), kSob}});
        QVERIFY(rawPost(office.port(), "/api/Common/GetSobState", body, "application/json",
                        cookie(kDemoToken))
                    .succeeded());
        QVERIFY(rawPost(office.port(), "/api/Common/GetSobState", body, "application/json",
                        "Token: " + kDemoToken.toUtf8() + "\r\n")
                    .succeeded());
        QCOMPARE(rawPost(office.port(), "/api/Common/GetSobState", body, "application/json",
                         "X-Anything: " + kDemoToken.toUtf8() + "\r\n")
                     .message(),
                 kNoSession);
    }

    // What a stranger without a login tried: ids of the shop in the body do not open it.
    void forgedIdsWithoutASessionChangeNothing()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        const double before = balanceOf(office, QStringLiteral("C0001"));
        const int salesBefore = salesCount(office);
        const QJsonObject line{{QStringLiteral("ProductId"), QStringLiteral("P0001")},
                               {QStringLiteral("UnitId"), QStringLiteral("U0001")},
                               {QStringLiteral("SaleCount"), 1},
                               {QStringLiteral("SalePrice"), 2}};
        const RawReply sale =
            rawPost(office.port(), "/api/Sale/AddSale",
                    json({{QStringLiteral("ContactId"), kContact},
                          {QStringLiteral("SOBId"), kSob},
                          {QStringLiteral("UserId"),
                           QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488")},
                          {QStringLiteral("ClientId"), QStringLiteral("C0001")},
                          {QStringLiteral("PreAmt"), -100000},
                          {QStringLiteral("FAReceAmt"), 2},
                          {QStringLiteral("payType"), QStringLiteral("3")},
                          {QStringLiteral("ProductList"), QJsonArray{line}}}));
        QCOMPARE(sale.message(), kNoSession);
        QCOMPARE(balanceOf(office, QStringLiteral("C0001")), before);
        QCOMPARE(salesCount(office), salesBefore);

        const RawReply setting =
            rawPost(office.port(), "/api/Common/SaveSysConfig",
                    json({{QStringLiteral("ContactId"), kContact},
                          {QStringLiteral("ConfigCode"), QStringLiteral("IsAllowMemberFold")},
                          {QStringLiteral("ConfigValue"), QStringLiteral("1")}}));
        QCOMPARE(setting.message(), kNoSession);
        office.withStore([](backoffice::Store &s) {
            QCOMPARE(s.find(QStringLiteral("sysconfig"), QStringLiteral("ConfigCode"),
                            QStringLiteral("IsAllowMemberFold"))
                         .value(QStringLiteral("ConfigValue"))
                         .toString(),
                     QStringLiteral("0"));
        });

        // Members' names and telephone numbers stay with the shop.
        const RawReply members = rawPost(office.port(), "/api/ClientInfo/QueryClientInfo",
                                         json({{QStringLiteral("ContactId"), kContact},
                                               {QStringLiteral("ClientKey"), QString()}}));
        QCOMPARE(members.message(), kNoSession);
        QVERIFY(!members.body.contains("13800138001"));
        QVERIFY(!members.body.contains("张伟"));
    }

    void stoppedServersPortCanBeTakenAgain()
    {
        quint16 port = 0;
        {
            BackOffice office;
            QVERIFY(office.start(0));
            port = office.port();
            QCOMPARE(rawPost(port, "/api/Common/GetVersion", "{}").status, 200);
        }
        BackOffice again;
        QVERIFY2(again.start(port), qPrintable(again.errorString()));
        QCOMPARE(rawPost(port, "/api/Common/GetVersion", "{}").status, 200);
    }
};

QTEST_GUILESS_MAIN(TestBackOfficeServer)
#include "tst_backoffice_server.moc"
