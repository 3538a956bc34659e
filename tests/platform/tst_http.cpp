// The HTTP layer against a real local back office: the success rule, what goes on the
// wire, time-outs, re-entrancy, the server's clock and reachability.

#include "ActionURL.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "OfficeFixture.h"
#include "Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using backoffice::Override;

// Each test gets its own local server: QtTest runs init() and cleanup() around every test and
// every data row, so replies, delays and recorded requests start fresh. Typically a test tells the
// server how to answer, sends a blocking request through HttpClient, then checks either the
// returned result or what the server recorded. The slots ending in _data run first and supply the
// rows that the slot of the same name fetches. httpDates checks the date parser alone.
class TestHttp : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fx.reset(new OfficeFixture);
        OfficeFixture::useDemoSession();
    }
    // QtTest calls this even after a failed check, so a failing test does not leave its server
    // running into the next.
    void cleanup() { fx.reset(); }

    void successRule_data();
    void successRule();
    void brokenTransportIsFailure_data();
    void brokenTransportIsFailure();
    void sessionBodyIsCompactUtf8();
    void timerDuringPendingReplyStartsNoSecondRequest();
    void stalledServerTimesOut();
    void serverDateIsRead();
    void httpDates_data();
    void httpDates();
    void callerHeaderReplacesDefault();
    void cookiesAreKept();
    void connectionIsReused();
    void safeFromManyThreads();
    void offlineSwitch();
    void reachabilityFollowsServer();
    void extInsideData();

private:
    // Tests write (*fx)-> because there are two steps: the scoped pointer gives the fixture, and
    // the fixture's own arrow operator gives the server.
    QScopedPointer<OfficeFixture> fx;
};

// Only a JSON boolean true, in an object at the top level, counts as success; everything else must
// fail, however close it looks.
void TestHttp::successRule_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::newRow("true") << QByteArray(R"({"IsSuccess":true,"Message":"","Data":{}})") << true;
    QTest::newRow("false") << QByteArray(R"({"IsSuccess":false,"Message":"x"})") << false;
    // Text "true" and the number 1 would pass a lenient conversion to bool, so these two rows pin
    // down the type check.
    QTest::newRow("text true") << QByteArray(R"({"IsSuccess":"true"})") << false;
    QTest::newRow("number 1") << QByteArray(R"({"IsSuccess":1})") << false;
    QTest::newRow("missing") << QByteArray(R"({"Message":"ok","Data":{}})") << false;
    QTest::newRow("null") << QByteArray(R"({"IsSuccess":null})") << false;
    QTest::newRow("array") << QByteArray(R"([{"IsSuccess":true}])") << false;
    QTest::newRow("not json") << QByteArray("IsSuccess=true") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The success flag is readable in this text, but the document does not parse, so a search for
    // the flag would wrongly accept it.
    QTest::newRow("truncated") << QByteArray(R"({"IsSuccess":true,"Data":{)") << false;
}

void TestHttp::successRule()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    (*fx)->setReply(QStringLiteral("Common/GetSobState"), body);
    const ServerReply r =
        HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    // The two results are independent: even an empty or unreadable body counts as transported,
    // because the server did answer.
    QVERIFY(r.transport);
    QCOMPARE(r.ok, ok);
}

void TestHttp::brokenTransportIsFailure_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("http 500") << int(Override::Refusal) << 500;
    // The body set in the test says IsSuccess true, so this row shows that the status code wins
    // over the body.
    QTest::newRow("http 404 with a success body") << int(Override::FixedReply) << 404;
    QTest::newRow("dropped connection") << int(Override::Drop) << 0;
    QTest::newRow("html instead of json") << int(Override::Garbage) << 0;
}

void TestHttp::brokenTransportIsFailure()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    Override o;
    o.kind = static_cast<Override::Kind>(kind);
    o.status = status;
    o.body = R"({"IsSuccess":true,"Data":{}})";
    (*fx)->setOverride(QStringLiteral("Sale/AddSale"), o);
    const ServerReply r = HttpClient::post(QStringLiteral("Sale/AddSale"), ServerRequest::make());
    QVERIFY(!r.ok);
    // Garbage does arrive as an answer, so for that row only the missing success is required; the
    // other rows must also report a transport error with a text.
    if (kind != Override::Garbage) {
        QVERIFY(!r.transport);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(HttpClient::strErrors(), r.message);
    }
    // The connection pool must not hand the broken connection to the next request.
    (*fx)->clearOverrides();
    const ServerReply next =
        HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    QVERIFY(next.transport);
}

void TestHttp::sessionBodyIsCompactUtf8()
{
    // The remark itself contains a space, so the checks below look for spaces only after a colon
    // or between quoted items, where indented JSON would put them.
    QJsonObject own{{QStringLiteral("Remark"), QStringLiteral("会员 备注")},
                    {QStringLiteral("Amt"), QStringLiteral("12.50")}};
    HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make(own));
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/GetSobState"));
    QVERIFY(!rec.body.isEmpty());
    QVERIFY(!rec.body.contains('\n'));
    QVERIFY(!rec.body.contains(": "));
    QVERIFY(!rec.body.contains("\", \""));
    QVERIFY(rec.body.contains(QStringLiteral("会员 备注").toUtf8()));
    // The test passed only Remark and Amt, so these three ids were added by ServerRequest::make().
    QCOMPARE(rec.json.value(QStringLiteral("ContactId")).toString(), QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD"));
    QCOMPARE(rec.json.value(QStringLiteral("SOBId")).toString(), QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F"));
    QCOMPARE(rec.json.value(QStringLiteral("UserId")).toString(), QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488"));
    // toString() gives an empty string for a JSON number, so this also proves the amount stayed
    // text and kept its trailing zero.
    QCOMPARE(rec.json.value(QStringLiteral("Amt")).toString(), QStringLiteral("12.50"));
    QVERIFY(rec.headers.value(QStringLiteral("content-type")).startsWith(QStringLiteral("application/json")));
}

void TestHttp::timerDuringPendingReplyStartsNoSecondRequest()
{
    (*fx)->setDelay(QStringLiteral("Common/GetSobState"), 800);
    int fired = 0;
    QTimer timer;
    timer.setInterval(400);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++fired;
        // Without the stop the timer would repeat every 400 ms and fired could pass 1.
        timer.stop();
        (*fx)->clearOverrides();
        HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    });
    // The timer falls due at 400 ms, halfway through the 800 ms wait. A client that ran a nested
    // event loop while waiting would let it fire there and send a second request.
    timer.start();
    // The request blocks the GUI thread for 0.8 s: the timer cannot fire inside it.
    const ServerReply r =
        HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    QVERIFY(r.transport);
    QCOMPARE(fired, 0);
    QCOMPARE((*fx)->requests(QStringLiteral("Common/GetSobState")).size(), 1);
    // This runs the event loop, so the overdue timer fires now; its post blocks until answered, so
    // both requests are on record afterwards.
    QTRY_COMPARE(fired, 1);
    const auto all = (*fx)->requests(QStringLiteral("Common/GetSobState"));
    QCOMPARE(all.size(), 2);
    // The second started only after the first had been answered.
    QVERIFY(all.at(1).startedMs >= all.at(0).finishedMs);
}

void TestHttp::stalledServerTimesOut()
{
    HttpClient::setTimeoutMs(600);
    (*fx)->setDelay(QStringLiteral("Sale/AddSale"), 2500);
    QElapsedTimer t;
    t.start();
    const HttpRequestResult r = HttpClient::HttpRequest(
        ActionURL::api(QStringLiteral("Sale/AddSale")), QString(),
        ServerRequest::body(ServerRequest::make()), QString());
    QVERIFY(!r.state);
    QVERIFY(!r.message.isEmpty());
    // The server answers after 2500 ms, so ending before 2400 ms proves the client gave up by
    // itself. The lower bound of 500 ms leaves some slack under the 600 ms limit but catches a
    // request that failed at once.
    QVERIFY2(t.elapsed() < 2400, qPrintable(QString::number(t.elapsed())));
    QVERIFY(t.elapsed() >= 500);
}

void TestHttp::serverDateIsRead()
{
    // A fixed date that the local clock would not match, so a client returning its own time fails.
    const QDateTime server(QDate(2031, 3, 4), QTime(5, 6, 7), Qt::UTC);
    (*fx)->setServerTime(server);
    HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    const QDateTime got = HttpClient::lastServerDate();
    QVERIFY(got.isValid());
    // HTTP dates carry whole seconds and time passes during the request, so two seconds either way
    // are allowed.
    QVERIFY(qAbs(got.secsTo(server)) <= 2);
}

void TestHttp::httpDates_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QDateTime>("expected");
    // An invalid QDateTime marks the rows whose text must be rejected.
    const QDateTime none;
    QTest::newRow("fixed") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT")
                           << QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    // Also covers surrounding white space and the line end of a raw header.
    QTest::newRow("one-digit day") << QByteArray(" Tue, 4 Mar 2031 23:59:59 GMT\r\n")
                                   << QDateTime(QDate(2031, 3, 4), QTime(23, 59, 59), Qt::UTC);
    QTest::newRow("leap day") << QByteArray("Thu, 29 Feb 2024 00:00:00 GMT")
                              << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC);
    QTest::newRow("no such day") << QByteArray("Fri, 30 Feb 2024 00:00:00 GMT") << none;
    QTest::newRow("hour 24") << QByteArray("Sun, 06 Nov 1994 24:00:00 GMT") << none;
    QTest::newRow("month name") << QByteArray("Sun, 06 Nox 1994 08:49:37 GMT") << none;
    QTest::newRow("not GMT") << QByteArray("Sun, 06 Nov 1994 08:49:37 CET") << none;
    QTest::newRow("two-digit year") << QByteArray("Sun, 06 Nov 94 08:49:37 GMT") << none;
    QTest::newRow("trailing text") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT x") << none;
    QTest::newRow("other format") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestHttp::httpDates()
{
    QFETCH(QByteArray, text);
    QFETCH(QDateTime, expected);
    const QDateTime got = HttpClient::parseHttpDate(text);
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(got, expected);
        // QDateTime equality compares instants, so a local time for the same moment would pass the
        // line above; the UTC spec needs its own check.
        QCOMPARE(got.timeSpec(), Qt::UTC);
    }
}

void TestHttp::callerHeaderReplacesDefault()
{
    HttpClient::HttpRequest(ActionURL::api(QStringLiteral("Common/GetSobState")),
                            QStringLiteral("Content-Type:text/plain\r\nToken:abc\r\n"),
                            QByteArray("{}"), QString());
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/GetSobState"));
    // An exact match: the default application/json must be gone, not joined to the caller's value.
    QCOMPARE(rec.headers.value(QStringLiteral("content-type")), QStringLiteral("text/plain"));
    QCOMPARE(rec.headers.value(QStringLiteral("token")), QStringLiteral("abc"));
}

void TestHttp::cookiesAreKept()
{
    Session session;
    // Declared after session and therefore destroyed before it, so the session outlives its use.
    const Session::Use use(session);
    session.keepCookies({QNetworkCookie("sid", "42")}, QUrl((*fx)->apiBase()));
    HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    const auto rec = (*fx)->lastRequest(QStringLiteral("Common/GetSobState"));
    QVERIFY2(rec.headers.value(QStringLiteral("cookie")).contains(QStringLiteral("sid=42")),
             qPrintable(rec.headers.value(QStringLiteral("cookie"))));
}

void TestHttp::connectionIsReused()
{
    for (int i = 0; i < 5; ++i)
        QVERIFY(HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make()).transport);
    const auto all = (*fx)->requests(QStringLiteral("Common/GetSobState"));
    QCOMPARE(all.size(), 5);
    // The server sees the client's port; a new connection would normally come from another one, so
    // equal ports mean one connection served all five.
    for (const auto &r : all)
        QCOMPARE(r.remotePort, all.first().remotePort);
}

void TestHttp::safeFromManyThreads()
{
    // Body and address are built once on this thread and captured by copy, so the workers share
    // nothing here but HttpClient itself.
    const QByteArray body = ServerRequest::body(ServerRequest::make());
    const QString url = ActionURL::api(QStringLiteral("Common/GetSobState"));
    QList<QFuture<int>> futures;
    for (int t = 0; t < 8; ++t) {
        futures << QtConcurrent::run([url, body] {
            int good = 0;
            for (int i = 0; i < 20; ++i)
                good += HttpClient::HttpRequest(url, QString(), body, QString()).state ? 1 : 0;
            return good;
        });
    }
    int total = 0;
    // result() blocks until its task is done, so all requests have finished before the server's
    // list is counted.
    for (auto &f : futures)
        total += f.result();
    // 8 tasks of 20 requests make 160. The client's count shows none failed, the server's that
    // none was lost or sent twice.
    QCOMPARE(total, 160);
    QCOMPARE((*fx)->requests(QStringLiteral("Common/GetSobState")).size(), 160);
}

void TestHttp::offlineSwitch()
{
    // The server is still running here, so the negative answers can come only from the switch.
    HttpClient::setForcedConnection(0);
    QVERIFY(!HttpClient::getNetIsConnection());
    QVERIFY(!HttpClient::getNetIsConnection(1));
    HttpClient::setForcedConnection(1);
    QVERIFY(HttpClient::getNetIsConnection(1));
    // Forced on stays on even with the server gone.
    (*fx)->stop();
    QVERIFY(HttpClient::getNetIsConnection());
}

void TestHttp::reachabilityFollowsServer()
{
    QVERIFY(HttpClient::getNetIsConnection());
    (*fx)->stop();
    HttpClient::resetConnections();
    // A failed request refreshes the cache at once, without waiting for a probe.
    const ServerReply r =
        HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    QVERIFY(!r.transport);
    QVERIFY(!HttpClient::getNetIsConnection());
    // A cached answer is cheap: it never waits for the network.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 100; ++i)
        HttpClient::getNetIsConnection();
    // 100 calls in under 500 ms allow 5 ms each on average.
    QVERIFY(t.elapsed() < 500);
}

void TestHttp::extInsideData()
{
    (*fx)->setReply(QStringLiteral("Common/GetSobState"),
                    QJsonObject{{QStringLiteral("IsSuccess"), true},
                                {QStringLiteral("Message"), QStringLiteral("1")},
                                {QStringLiteral("Data"),
                                 QJsonObject{{QStringLiteral("Ext1"), 7},
                                             {QStringLiteral("Ext2"), QStringLiteral("-1")}}}});
    const ServerReply r =
        HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make());
    QVERIFY(r.ok);
    // Ext1 is a JSON number and Ext2 a string, both nested in Data; ext() must return either as
    // text.
    QCOMPARE(r.ext(QStringLiteral("Ext1")), QStringLiteral("7"));
    QCOMPARE(r.ext(QStringLiteral("Ext2")), QStringLiteral("-1"));
    QCOMPARE(r.message, QStringLiteral("1"));
}

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included below
// it.
QTEST_MAIN(TestHttp)
#include "tst_http.moc"
