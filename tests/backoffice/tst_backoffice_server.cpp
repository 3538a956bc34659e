// The back office as a server: one listener per port, and what it does with
// connections and request bodies whatever the action.

#include "backoffice.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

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

// The same from the client address `from` (one of the loopback's: all of 127/8 is this
// machine's); the system picks it when empty.
RawReply rawPostFrom(const QString &from, quint16 port, const QByteArray &path,
                     const QByteArray &body,
                     const QByteArray &contentType = QByteArrayLiteral("application/json"),
                     const QByteArray &extraHeaders = QByteArray())
{
    QTcpSocket s;
    if (!from.isEmpty() && !s.bind(QHostAddress(from)))
        return RawReply();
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

RawReply rawPost(quint16 port, const QByteArray &path, const QByteArray &body,
                 const QByteArray &contentType = QByteArrayLiteral("application/json"),
                 const QByteArray &extraHeaders = QByteArray())
{
    return rawPostFrom(QString(), port, path, body, contentType, extraHeaders);
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray cookie(const QString &token)
{
    return "Cookie: Token=" + token.toUtf8() + "\r\n";
}

// The body of an employee's login of the demo shop.
QByteArray employeeLoginBody(const QString &account, const QString &password)
{
    return json({{QStringLiteral("Account"), account},
                 {QStringLiteral("Password"), password},
                 {QStringLiteral("LoginType"), 2},
                 {QStringLiteral("ContactId"), kContact}});
}

RawReply employeeLogin(quint16 port, const QString &account, const QString &password)
{
    return rawPost(port, "/api/Common/UserLogin", employeeLoginBody(account, password));
}

RawReply employeeLoginFrom(const QString &from, quint16 port, const QString &account,
                           const QString &password)
{
    return rawPostFrom(from, port, "/api/Common/UserLogin", employeeLoginBody(account, password));
}

// A login of the demo shop's manager (or another employee); the token its cookie carries.
QString logIn(quint16 port, const QString &account = QStringLiteral("0001"))
{
    const RawReply r = employeeLogin(port, account, QStringLiteral("123456"));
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

// A running back office with the shop manager logged in.
struct Shop
{
    BackOffice office;
    QString token;

    Shop()
    {
        if (office.start(0))
            token = logIn(office.port());
    }
    bool ready() const { return !token.isEmpty(); }
    RawReply post(const QString &action, const QJsonObject &body)
    {
        return rawPost(office.port(), "/api/" + action.toUtf8(), json(body), "application/json",
                       cookie(token));
    }
    QJsonObject data(const RawReply &r) const
    {
        return r.json().value(QStringLiteral("Data")).toObject();
    }
    int count(const QString &list)
    {
        int n = 0;
        office.withStore([&](backoffice::Store &s) { n = s.list(list).size(); });
        return n;
    }
};

QJsonObject saleLine(double count)
{
    return QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0001")},
                       {QStringLiteral("UnitId"), QStringLiteral("U0001")},
                       {QStringLiteral("ProductName"), QStringLiteral("农夫山泉")},
                       {QStringLiteral("SaleCount"), count},
                       {QStringLiteral("SalePrice"), 2},
                       {QStringLiteral("SaleAmt"), 2 * count}};
}

// A sale of two bottles paid from the stored value of member C0001.
QJsonObject storedValueSale(const QString &tillBillId = QString())
{
    QJsonObject bill{
        {QStringLiteral("ContactId"), kContact},
        {QStringLiteral("SOBId"), kSob},
        {QStringLiteral("UserId"), QStringLiteral("A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A51")},
        {QStringLiteral("ClientId"), QStringLiteral("C0001")},
        {QStringLiteral("SaleAmt"), 4},
        {QStringLiteral("FAReceAmt"), 4},
        {QStringLiteral("ReceAmt"), 4},
        {QStringLiteral("PreAmt"), 4},
        {QStringLiteral("payType"), QStringLiteral("3")},
        {QStringLiteral("ProductList"), QJsonArray{saleLine(2)}}};
    if (!tillBillId.isEmpty())
        bill.insert(QStringLiteral("TillBillId"), tillBillId);
    return bill;
}

QJsonObject topUp(const QString &tillBillId = QString())
{
    QJsonObject r{{QStringLiteral("ContactId"), kContact},
                  {QStringLiteral("ClientId"), QStringLiteral("C0001")},
                  {QStringLiteral("AmtCurReceive"), 100},
                  {QStringLiteral("FavAmt"), 10},
                  {QStringLiteral("TopUpType"), 1}};
    if (!tillBillId.isEmpty())
        r.insert(QStringLiteral("TillBillId"), tillBillId);
    return r;
}

// A return of one bottle without its sale, refunded in cash.
QJsonObject freeReturn(const QString &tillBillId)
{
    const QJsonObject line{{QStringLiteral("ProductId"), QStringLiteral("P0001")},
                           {QStringLiteral("UnitId"), QStringLiteral("U0001")},
                           {QStringLiteral("ProductName"), QStringLiteral("农夫山泉")},
                           {QStringLiteral("ReturnPrice"), 2},
                           {QStringLiteral("ReturnCount"), 1},
                           {QStringLiteral("DiscountPrice"), 2},
                           {QStringLiteral("DiscountRate"), 100},
                           {QStringLiteral("ReturnAmt"), 2}};
    return QJsonObject{{QStringLiteral("ContactId"), kContact},
                       {QStringLiteral("SOBId"), kSob},
                       {QStringLiteral("ClientId"), QString()},
                       {QStringLiteral("ReturnAmt"), 2},
                       {QStringLiteral("FAReceAmt"), 2},
                       {QStringLiteral("CashAmt"), 2},
                       {QStringLiteral("payType"), QStringLiteral("1")},
                       {QStringLiteral("TillBillId"), tillBillId},
                       {QStringLiteral("ProductList"), QJsonArray{line}}};
}

const QString kManager = QStringLiteral("A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A51");
const QString kCashier = QStringLiteral("A1B2C3D4-0002-4E5F-8A9B-0C1D2E3F4A52");
const QString k0009 = QStringLiteral("A1B2C3D4-0009-4E5F-8A9B-0C1D2E3F4A59");

// The cashier 0009 赵离职 joins the shop: may sell and take returns.
void hire0009(BackOffice &office)
{
    office.withStore([](backoffice::Store &s) {
        s.append(QStringLiteral("users"),
                 QJsonObject{{QStringLiteral("UserId"), k0009},
                             {QStringLiteral("LoginName"), QStringLiteral("0009")},
                             {QStringLiteral("UserName"), QStringLiteral("赵离职")},
                             {QStringLiteral("Password"), QStringLiteral("123456")},
                             {QStringLiteral("IsRoot"), QStringLiteral("0")},
                             {QStringLiteral("IsAdmin"), false},
                             {QStringLiteral("UserPerm"),
                              QJsonArray{QStringLiteral("Sale"), QStringLiteral("SaleReturn"),
                                         QStringLiteral("QuerySale")}}});
    });
}

// An employee leaves the shop, as the shop's own pages do it: the account stopped, or
// removed from the employees.
void letGo(BackOffice &office, const QString &userId, bool removed)
{
    office.withStore([&](backoffice::Store &s) {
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

// What a stored record changes, read back from the back office: the bills and top-ups
// kept, the stock of 农夫山泉 (P0001) and the stored value of member C0001.
struct ShopFigures
{
    int sales = 0;
    int returns = 0;
    int topUps = 0;
    double stock = 0;
    double balance = 0;
};

ShopFigures figuresOf(BackOffice &office)
{
    ShopFigures f;
    office.withStore([&](backoffice::Store &s) {
        f.sales = s.list(QStringLiteral("sales")).size();
        f.returns = s.list(QStringLiteral("salereturns")).size();
        f.topUps = s.list(QStringLiteral("clientreceives")).size();
        f.stock =
            s.find(QStringLiteral("products"), QStringLiteral("ProductId"), QStringLiteral("P0001"))
                .value(QStringLiteral("CurStoreCount"))
                .toDouble();
        f.balance =
            s.find(QStringLiteral("members"), QStringLiteral("clientid"), QStringLiteral("C0001"))
                .value(QStringLiteral("preamt"))
                .toDouble();
    });
    return f;
}

// A connection from `address` (127.0.0.x) that has sent `head`; null when it cannot
// connect.
std::unique_ptr<QTcpSocket> openFrom(const QString &address, quint16 port,
                                     const QByteArray &head = QByteArray())
{
    auto s = std::make_unique<QTcpSocket>();
    s->bind(QHostAddress(address));
    s->connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s->waitForConnected(3000))
        return nullptr;
    if (!head.isEmpty()) {
        s->write(head);
        s->waitForBytesWritten(1000);
    }
    return s;
}

const QString kWrongPassword = QStringLiteral("帐号或密码错误，请重新输入");
const QString kTooOften = QStringLiteral("登录尝试过于频繁，请稍后再试");

// `count` employee logins of `account` with a wrong password, each on a connection of its
// own from `from`, all sent at once; fewer sockets when one could not connect.
std::vector<std::unique_ptr<QTcpSocket>> wrongLoginsFrom(const QString &from, quint16 port,
                                                         const QString &account, int count)
{
    const QByteArray wrong = employeeLoginBody(account, QStringLiteral("111111"));
    std::vector<std::unique_ptr<QTcpSocket>> guesses;
    for (int i = 0; i < count; ++i) {
        auto s = openFrom(from, port,
                          "POST /api/Common/UserLogin HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(wrong.size()) + "\r\n\r\n" + wrong);
        if (s)
            guesses.push_back(std::move(s));
    }
    return guesses;
}

// How many of `guesses` were answered that logins come too often.
int tooOftenAnswers(const std::vector<std::unique_ptr<QTcpSocket>> &guesses)
{
    const QByteArray tooOften = kTooOften.toUtf8();
    int n = 0;
    for (const auto &s : guesses)
        n += s->peek(4096).contains(tooOften) ? 1 : 0;
    return n;
}

// How many of `guesses` were tried and found wrong.
int triedAnswers(const std::vector<std::unique_ptr<QTcpSocket>> &guesses)
{
    const QByteArray wrong = kWrongPassword.toUtf8();
    int n = 0;
    for (const auto &s : guesses)
        n += s->peek(4096).contains(wrong) ? 1 : 0;
    return n;
}

// The head of a request whose body of 100 bytes is still to come.
const QByteArray kSlowHead = "POST /api/Common/GetVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: application/json\r\nContent-Length: 100\r\n\r\n{";

// How many of `sockets` are still open.
int openCount(const std::vector<std::unique_ptr<QTcpSocket>> &sockets)
{
    int n = 0;
    for (const auto &s : sockets)
        n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

// Whether a request such as the till sends, on a fresh connection of the till's address,
// gets its answer (neither a refusal nor a closed connection).
bool tillIsAnswered(quint16 port)
{
    const RawReply r = rawPost(port, "/api/Common/GetVersion", "{}");
    return r.status == 200 && r.succeeded();
}

// A client on a plain socket that keeps its side open when the server closes its own, as
// one that ignores the answer and goes on holding the connection (QTcpSocket closes too).
class StubbornClient
{
public:
    StubbornClient(const char *from, quint16 port, const QByteArray &bytes)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        m_open = m_fd >= 0 &&
                 ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)) == 0 &&
                 ::connect(m_fd, reinterpret_cast<sockaddr *>(&server), sizeof(server)) == 0 &&
                 ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) ==
                     ssize_t(bytes.size());
    }
    ~StubbornClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StubbornClient(const StubbornClient &) = delete;
    StubbornClient &operator=(const StubbornClient &) = delete;

    bool isOpen() const { return m_open; }
    // What has come so far.
    QByteArray received()
    {
        char chunk[4096];
        ssize_t got;
        while ((got = ::recv(m_fd, chunk, sizeof(chunk), MSG_DONTWAIT)) > 0)
            m_in.append(chunk, int(got));
        return m_in;
    }

private:
    int m_fd = -1;
    bool m_open = false;
    QByteArray m_in;
};

// A request of `lines` header lines of `size` bytes each, besides the usual ones.
QByteArray withHeaderLines(int lines, int size)
{
    QByteArray extra;
    for (int i = 0; i < lines; ++i) {
        const QByteArray name = "X-Pad-" + QByteArray::number(i) + ": ";
        extra += name + QByteArray(std::max(1, size - name.size() - 2), 'h') + "\r\n";
    }
    return extra;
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

    void bodiesTheServerCannotRead_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("past the bound") << QByteArray("application/json") << QByteArray()
                                        << QByteArray(6 * 1024 * 1024, ' ') << 413;
        QTest::newRow("not sent as JSON")
            << QByteArray("text/plain") << QByteArray() << QByteArray("{}") << 415;
        QTest::newRow("form data") << QByteArray("application/x-www-form-urlencoded")
                                   << QByteArray() << QByteArray("BarCode=1") << 415;
        QTest::newRow("JSON with its charset") << QByteArray("application/json; charset=utf-8")
                                               << QByteArray() << QByteArray("{}") << 200;
        QTest::newRow("no stated length")
            << QByteArray("application/json") << QByteArray("Transfer-Encoding: chunked\r\n")
            << QByteArray("2\r\n{}\r\n0\r\n\r\n") << 411;
    }
    void bodiesTheServerCannotRead()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, extraHeaders);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        BackOffice office;
        QVERIFY(office.start(0));
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), office.port());
        QVERIFY(s.waitForConnected(3000));
        const bool chunked = !extraHeaders.isEmpty();
        s.write("POST /api/Common/GetVersion HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
                contentType + "\r\n" + extraHeaders +
                (chunked ? QByteArray()
                         : "Content-Length: " + QByteArray::number(body.size()) + "\r\n") +
                "\r\n");
        s.write(body);
        QByteArray reply;
        while (!reply.contains("\r\n\r\n") && s.waitForReadyRead(5000))
            reply += s.readAll();
        QVERIFY2(reply.startsWith("HTTP/1.1 " + QByteArray::number(status)), reply.constData());
        if (status == 200)
            return;
        // A refusal says why, in the envelope the till reads.
        const auto envelopeOf = [&] {
            return QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
        };
        while (envelopeOf().isEmpty() && s.waitForReadyRead(3000))
            reply += s.readAll();
        const QJsonObject envelope = envelopeOf();
        QCOMPARE(envelope.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QVERIFY(!envelope.value(QStringLiteral("Message")).toString().isEmpty());
    }

    void impossibleAmountsAreRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key"); // top-level key, or "line:<key>"
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        const QString sale = QStringLiteral("Sale/AddSale");
        const QString ret = QStringLiteral("Sale/AddSaleReturn");
        const QString top = QStringLiteral("ClientInfo/AddClientReceive");
        QTest::newRow("sale, amount nan")
            << sale << "FAReceAmt" << QJsonValue("nan") << "参数FAReceAmt应为数字";
        QTest::newRow("sale, amount inf")
            << sale << "FAReceAmt" << QJsonValue("inf") << "参数FAReceAmt应为数字";
        QTest::newRow("sale, stored value below zero")
            << sale << "PreAmt" << QJsonValue(-100000) << "参数PreAmt不能为负数";
        QTest::newRow("sale, cash below zero")
            << sale << "CashAmt" << QJsonValue("-5") << "参数CashAmt不能为负数";
        QTest::newRow("sale, count nan")
            << sale << "line:SaleCount" << QJsonValue("NaN") << "参数SaleCount应为数字";
        QTest::newRow("sale, price below zero")
            << sale << "line:SalePrice" << QJsonValue(-2) << "参数SalePrice不能为负数";
        QTest::newRow("return, refund below zero")
            << ret << "FAReceAmt" << QJsonValue(-4) << "参数FAReceAmt不能为负数";
        QTest::newRow("return, count inf")
            << ret << "line:ReturnCount" << QJsonValue("-inf") << "参数ReturnCount应为数字";
        QTest::newRow("top-up, amount nan")
            << top << "AmtCurReceive" << QJsonValue("nan") << "参数AmtCurReceive应为数字";
        QTest::newRow("top-up, below zero")
            << top << "AmtCurReceive" << QJsonValue(-50) << "充值金额不能为负数";
    }
    void impossibleAmountsAreRefused()
    {
        QFETCH(QString, action);
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        Shop shop;
        QVERIFY(shop.ready());
        QJsonObject body =
            action == QLatin1String("ClientInfo/AddClientReceive") ? topUp() : storedValueSale();
        if (action == QLatin1String("Sale/AddSaleReturn")) {
            body.remove(QStringLiteral("PreAmt"));
            QJsonObject line = saleLine(1);
            line.insert(QStringLiteral("ReturnCount"), 1);
            body.insert(QStringLiteral("ProductList"), QJsonArray{line});
        }
        if (key.startsWith(QLatin1String("line:"))) {
            QJsonObject line =
                body.value(QStringLiteral("ProductList")).toArray().first().toObject();
            line.insert(key.mid(5), value);
            body.insert(QStringLiteral("ProductList"), QJsonArray{line});
        } else {
            body.insert(key, value);
        }
        const double before = balanceOf(shop.office, QStringLiteral("C0001"));
        const QStringList lists{QStringLiteral("sales"), QStringLiteral("salereturns"),
                                QStringLiteral("clientreceives")};
        QList<int> stored;
        for (const QString &l : lists)
            stored.append(shop.count(l));
        const RawReply r = shop.post(action, body);
        QCOMPARE(r.status, 200);
        QVERIFY(!r.succeeded());
        QVERIFY2(r.message().contains(message), qPrintable(r.message()));
        QCOMPARE(balanceOf(shop.office, QStringLiteral("C0001")), before);
        for (int i = 0; i < lists.size(); ++i)
            QCOMPARE(shop.count(lists.at(i)), stored.at(i));
    }

    // Clients that hold a connection without finishing a request (idle keep-alive
    // connections, or a request trickling in) must not keep a new client waiting.
    void idleAndSlowClientsDoNotStarveOthers()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 80; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QStringLiteral("127.0.0.1"), office.port());
            QVERIFY(s->waitForConnected(3000));
            // Half idle, half in the middle of their request line.
            if (i % 2)
                s->write("POST /api/Common/GetVersion HTTP/1.1\r\nHost: 127.0.0.1\r\nCont");
            QVERIFY(s->waitForBytesWritten(1000) || i % 2 == 0);
            held.push_back(std::move(s));
        }
        QElapsedTimer t;
        t.start();
        const RawReply r = rawPost(office.port(), "/api/Common/GetVersion", "{}");
        QCOMPARE(r.status, 200);
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        for (auto &s : held)
            s->abort();
    }

    void repeatedRecordIsStoredOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("numberKey"); // the record number in the reply
        QTest::newRow("sale") << "Sale/AddSale"
                              << "sales"
                              << "SaleNo";
        QTest::newRow("return") << "Sale/AddSaleReturn"
                                << "salereturns"
                                << "ReturnNo";
        QTest::newRow("top-up") << "ClientInfo/AddClientReceive"
                                << "clientreceives"
                                << "ReceiveNo";
    }
    void repeatedRecordIsStoredOnce()
    {
        QFETCH(QString, action);
        QFETCH(QString, list);
        QFETCH(QString, numberKey);
        Shop shop;
        QVERIFY(shop.ready());
        // A return refers to a sale made first.
        QString saleId;
        QString lineId;
        if (action == QLatin1String("Sale/AddSaleReturn")) {
            const RawReply sold = shop.post(QStringLiteral("Sale/AddSale"), storedValueSale());
            QVERIFY(sold.succeeded());
            saleId = shop.data(sold).value(QStringLiteral("SaleId")).toString();
            shop.office.withStore([&](backoffice::Store &s) {
                lineId = s.find(QStringLiteral("sales"), QStringLiteral("SaleId"), saleId)
                             .value(QStringLiteral("ProductList"))
                             .toArray()
                             .first()
                             .toObject()
                             .value(QStringLiteral("Id"))
                             .toString();
            });
        }
        const auto record = [&](const QString &id) {
            if (action == QLatin1String("ClientInfo/AddClientReceive"))
                return topUp(id);
            QJsonObject bill = storedValueSale(id);
            if (action == QLatin1String("Sale/AddSaleReturn")) {
                QJsonObject line = saleLine(1);
                line.insert(QStringLiteral("ReturnCount"), 1);
                line.insert(QStringLiteral("Id"), lineId);
                bill.insert(QStringLiteral("SaleId"), saleId);
                bill.insert(QStringLiteral("PreAmt"), 2);
                bill.insert(QStringLiteral("FAReceAmt"), 2);
                bill.insert(QStringLiteral("ProductList"), QJsonArray{line});
            }
            return bill;
        };
        const double balance0 = balanceOf(shop.office, QStringLiteral("C0001"));
        const int stored0 = shop.count(list);

        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const RawReply first = shop.post(action, record(id));
        QVERIFY2(first.succeeded(), qPrintable(first.message()));
        const double balance1 = balanceOf(shop.office, QStringLiteral("C0001"));
        QVERIFY(balance1 != balance0);
        QCOMPARE(shop.count(list), stored0 + 1);

        // The same record again (also written with braces and in capitals): the first
        // answer, nothing stored, the member charged or credited once.
        const RawReply again = shop.post(action, record(id));
        QVERIFY(again.succeeded());
        QCOMPARE(shop.data(again), shop.data(first));
        const RawReply braced =
            shop.post(action, record(QLatin1Char('{') + id.toUpper() + QLatin1Char('}')));
        QCOMPARE(shop.data(braced), shop.data(first));
        QCOMPARE(shop.count(list), stored0 + 1);
        QCOMPARE(balanceOf(shop.office, QStringLiteral("C0001")), balance1);

        // Another record is another record; one without an id is stored every time.
        if (action != QLatin1String("Sale/AddSaleReturn")) {
            const RawReply other =
                shop.post(action, record(QUuid::createUuid().toString(QUuid::WithoutBraces)));
            QVERIFY(other.succeeded());
            QVERIFY(shop.data(other).value(numberKey) != shop.data(first).value(numberKey));
            QVERIFY(shop.post(action, record(QString())).succeeded());
            QVERIFY(shop.post(action, record(QString())).succeeded());
            QCOMPARE(shop.count(list), stored0 + 4);
        }
        // An id that is no UUID is refused.
        const RawReply bad = shop.post(action, record(QStringLiteral("bill-1")));
        QVERIFY(!bad.succeeded());
        QVERIFY(bad.message().contains(QStringLiteral("TillBillId")));
    }

    void refusedRecordCanBeSentAgain()
    {
        Shop shop;
        QVERIFY(shop.ready());
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QJsonObject bill = storedValueSale(id);
        bill.insert(QStringLiteral("FAReceAmt"), QStringLiteral("nan"));
        QVERIFY(!shop.post(QStringLiteral("Sale/AddSale"), bill).succeeded());
        const int before = shop.count(QStringLiteral("sales"));
        QVERIFY(shop.post(QStringLiteral("Sale/AddSale"), storedValueSale(id)).succeeded());
        QCOMPARE(shop.count(QStringLiteral("sales")), before + 1);
    }

    // A reply lost after the store: the till sends the record again and finds the first.
    void lostReplyThenRepeat()
    {
        Shop shop;
        QVERIFY(shop.ready());
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const int before = shop.count(QStringLiteral("sales"));
        shop.office.setLostReply(QStringLiteral("Sale/AddSale"));
        const RawReply lost = shop.post(QStringLiteral("Sale/AddSale"), storedValueSale(id));
        QVERIFY(lost.json().isEmpty());
        QCOMPARE(shop.count(QStringLiteral("sales")), before + 1);
        QString saleNo;
        shop.office.withStore([&](backoffice::Store &s) {
            saleNo = s.list(QStringLiteral("sales"))
                         .last()
                         .toObject()
                         .value(QStringLiteral("SaleNo"))
                         .toString();
        });
        shop.office.clearOverride(QStringLiteral("Sale/AddSale"));
        const RawReply again = shop.post(QStringLiteral("Sale/AddSale"), storedValueSale(id));
        QVERIFY(again.succeeded());
        QCOMPARE(shop.data(again).value(QStringLiteral("SaleNo")).toString(), saleNo);
        QCOMPARE(shop.count(QStringLiteral("sales")), before + 1);
    }

    // A late reply: the record is stored before the answer leaves.
    void lateReplyComesAfterTheStore()
    {
        Shop shop;
        QVERIFY(shop.ready());
        const int before = shop.count(QStringLiteral("clientreceives"));
        shop.office.setLateReply(QStringLiteral("ClientInfo/AddClientReceive"), 800);
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), shop.office.port());
        QVERIFY(s.waitForConnected(3000));
        const QByteArray body = json(topUp());
        QElapsedTimer t;
        t.start();
        s.write("POST /api/ClientInfo/AddClientReceive HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                "Content-Type: application/json\r\n" +
                cookie(shop.token) + "Content-Length: " + QByteArray::number(body.size()) +
                "\r\n\r\n" + body);
        QTRY_COMPARE_WITH_TIMEOUT(shop.count(QStringLiteral("clientreceives")), before + 1, 700);
        QCOMPARE(s.bytesAvailable(), qint64(0));
        QVERIFY(s.waitForReadyRead(5000));
        QVERIFY(t.elapsed() >= 700);
        QVERIFY(s.readAll().startsWith("HTTP/1.1 200"));
    }

    void logKeepsTheLatestRequests()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        const int capacity = BackOffice::logCapacity();
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), office.port());
        QVERIFY(s.waitForConnected(3000));
        // One kept-alive connection, one request after the other.
        const int total = capacity + 100;
        int answered = 0;
        for (int i = 0; i < total; ++i) {
            const QByteArray body = "{\"n\":" + QByteArray::number(i) + "}";
            s.write("POST /api/Common/GetVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                    "Content-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
            QByteArray got;
            while (!got.endsWith("\"Message\":\"\"}") && s.waitForReadyRead(5000))
                got += s.readAll();
            if (!got.startsWith("HTTP/1.1 200"))
                break;
            ++answered;
        }
        QCOMPARE(answered, total);
        const QList<backoffice::RecordedRequest> log = office.requests();
        QCOMPARE(log.size(), capacity);
        QCOMPARE(log.first().json.value(QStringLiteral("n")).toInt(), 100);
        QCOMPARE(log.last().json.value(QStringLiteral("n")).toInt(), total - 1);
    }

    // A cashier (0002: Sale and QuerySale) may do what those rights allow and nothing the
    // till offers only with another right; the manager may.
    void eachActionNeedsItsRight_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("cashierMay");
        QJsonObject ret = storedValueSale();
        QJsonObject line = saleLine(1);
        line.insert(QStringLiteral("ReturnCount"), 1);
        ret.insert(QStringLiteral("ProductList"), QJsonArray{line});
        ret.insert(QStringLiteral("PreAmt"), 2);
        ret.insert(QStringLiteral("FAReceAmt"), 2);
        QTest::newRow("return") << "Sale/AddSaleReturn" << ret << false;
        QTest::newRow("new member")
            << "ClientInfo/AddClientInfo"
            << QJsonObject{{QStringLiteral("ClientCode"), QStringLiteral("9901")},
                           {QStringLiteral("ClientName"), QStringLiteral("新会员")},
                           {QStringLiteral("RankId"), QStringLiteral("R01")},
                           {QStringLiteral("DiscountRate"), 100}}
            << false;
        QTest::newRow("member's rate to 1 %")
            << "ClientInfo/EditClientInfo"
            << QJsonObject{{QStringLiteral("ClientId"), QStringLiteral("C0001")},
                           {QStringLiteral("ClientName"), QStringLiteral("张伟")},
                           {QStringLiteral("Rate"), 1}}
            << false;
        QTest::newRow("shop setting")
            << "Common/SaveSysConfig"
            << QJsonObject{{QStringLiteral("ConfigCode"), QStringLiteral("IsAllowMemberOW")},
                           {QStringLiteral("ConfigValue"), QStringLiteral("1")}}
            << false;
        QTest::newRow("the keypad switch")
            << "Common/SaveSysConfig"
            << QJsonObject{{QStringLiteral("ConfigCode"), QStringLiteral("OpenKeyboard")},
                           {QStringLiteral("ConfigValue"), 1}}
            << true;
        QTest::newRow("goods confirmed")
            << "GoodsNotice/ConfirmGoods"
            << QJsonObject{{QStringLiteral("BusiId"), QStringLiteral("GN0001")},
                           {QStringLiteral("BusiType"), QStringLiteral("1")}}
            << false;
        QTest::newRow("sale") << "Sale/AddSale" << storedValueSale() << true;
        QTest::newRow("product browser") << "Product/QueryProductList"
                                         << QJsonObject{{QStringLiteral("SearchKey"), QString()},
                                                        {QStringLiteral("Page"), 1},
                                                        {QStringLiteral("PageSize"), 10}}
                                         << false;
    }
    void eachActionNeedsItsRight()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, body);
        QFETCH(bool, cashierMay);
        for (const QString &account : {QStringLiteral("0002"), QStringLiteral("0001")}) {
            BackOffice office;
            QVERIFY(office.start(0));
            const QString token = logIn(office.port(), account);
            QVERIFY(!token.isEmpty());
            body.insert(QStringLiteral("ContactId"), kContact);
            body.insert(QStringLiteral("SOBId"), kSob);
            const RawReply r = rawPost(office.port(), "/api/" + action.toUtf8(), json(body),
                                       "application/json", cookie(token));
            const bool may = account == QLatin1String("0001") || cashierMay;
            QVERIFY2(may || r.message() == QStringLiteral("对不起，您无权进行该操作"),
                     qPrintable(account + QLatin1Char(' ') + r.message()));
            QVERIFY2(!may || r.message() != QStringLiteral("对不起，您无权进行该操作"),
                     qPrintable(account));
        }
    }

    // Whatever ids of an employee a body names, the record is the logged-in employee's.
    void employeeIdsComeFromTheSession()
    {
        Shop shop; // the manager, for his own shift and print settings first
        QVERIFY(shop.ready());
        const QString manager = QStringLiteral("A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A51");
        const QString cashier = QStringLiteral("A1B2C3D4-0002-4E5F-8A9B-0C1D2E3F4A52");
        const QString device = QStringLiteral("F24E89E0-ECBA-4251-AE31-84914E2C6095");
        QVERIFY(
            shop.post(QStringLiteral("Sale/StartUserShiftInfo"),
                      {{QStringLiteral("UserId"), manager}, {QStringLiteral("DeviceId"), device}})
                .succeeded());
        const QString cashierToken = logIn(shop.office.port(), QStringLiteral("0002"));
        const auto asCashier = [&](const QString &action, const QJsonObject &body) {
            return rawPost(shop.office.port(), "/api/" + action.toUtf8(), json(body),
                           "application/json", cookie(cashierToken));
        };
        QJsonObject sale = storedValueSale();
        sale.insert(QStringLiteral("UserId"), manager);
        sale.insert(QStringLiteral("CreateUserId"), manager);
        QVERIFY(asCashier(QStringLiteral("Sale/AddSale"), sale).succeeded());
        QVERIFY(asCashier(QStringLiteral("Print/SavePrintSetting"),
                          {{QStringLiteral("ContactId"), kContact},
                           {QStringLiteral("UserId"), manager},
                           {QStringLiteral("TopTitle"), QStringLiteral("别人的标题")}})
                    .succeeded());
        QVERIFY(asCashier(QStringLiteral("Sale/UserShift"), {{QStringLiteral("UserId"), manager},
                                                             {QStringLiteral("DeviceId"), device},
                                                             {QStringLiteral("TotalCashAmt"), 0}})
                    .succeeded());
        shop.office.withStore([&](backoffice::Store &s) {
            const QJsonObject stored = s.list(QStringLiteral("sales")).last().toObject();
            QCOMPARE(stored.value(QStringLiteral("UserId")).toString(), cashier);
            QCOMPARE(stored.value(QStringLiteral("CreateUserId")).toString(), cashier);
            for (const QJsonValue &v : s.list(QStringLiteral("printsettings"))) {
                if (v.toObject().value(QStringLiteral("toptitle")).toString() ==
                    QStringLiteral("别人的标题"))
                    QCOMPARE(v.toObject().value(QStringLiteral("userid")).toString(), cashier);
            }
            // The manager's shift is still open; the hand-over was the cashier's.
            for (const QJsonValue &v : s.list(QStringLiteral("shifts"))) {
                const QJsonObject shift = v.toObject();
                if (shift.value(QStringLiteral("UserId")).toString() == manager)
                    QVERIFY(shift.value(QStringLiteral("EndDate")).toString().isEmpty());
                else
                    QCOMPARE(shift.value(QStringLiteral("UserId")).toString(), cashier);
            }
        });
    }

    // A save-once record (sale, top-up) that names another employee is stored under that
    // employee only from a session with every right: that is how a manager settles a
    // save a departed cashier left on a till. Any other record, or any other session,
    // is booked to the one logged in.
    void namedEmployeeOfASaveNeedsEveryRight_data()
    {
        const QString manager = QStringLiteral("A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A51");
        const QString cashier = QStringLiteral("A1B2C3D4-0002-4E5F-8A9B-0C1D2E3F4A52");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("named");    // the employee the body names; "": none
        QTest::addColumn<QString>("key");      // the stored key read back
        QTest::addColumn<QString>("expected"); // the employee the record is stored under
        QTest::newRow("every right, another's sale")
            << "0001"
            << "Sale/AddSale" << cashier << "UserId" << cashier;
        QTest::newRow("every right, another's sale, its creator")
            << "0001"
            << "Sale/AddSale" << cashier << "CreateUserId" << cashier;
        QTest::newRow("every right, another's top-up")
            << "0001"
            << "ClientInfo/AddClientReceive" << cashier << "CreateUserId" << cashier;
        QTest::newRow("every right, a sale naming nobody") << "0001"
                                                           << "Sale/AddSale"
                                                           << ""
                                                           << "UserId" << manager;
        QTest::newRow("every right, another's held bill")
            << "0001"
            << "Sale/AddSaleHangUp" << cashier << "UserId" << manager;
        QTest::newRow("cashier, the manager's sale")
            << "0002"
            << "Sale/AddSale" << manager << "UserId" << cashier;
        QTest::newRow("cashier, the manager's top-up")
            << "0002"
            << "ClientInfo/AddClientReceive" << manager << "CreateUserId" << cashier;
    }
    void namedEmployeeOfASaveNeedsEveryRight()
    {
        QFETCH(QString, account);
        QFETCH(QString, action);
        QFETCH(QString, named);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        BackOffice office;
        QVERIFY(office.start(0));
        const QString token = logIn(office.port(), account);
        QVERIFY(!token.isEmpty());
        const bool topUpRecord = action == QLatin1String("ClientInfo/AddClientReceive");
        QJsonObject body = topUpRecord ? topUp(QUuid::createUuid().toString(QUuid::WithoutBraces))
                                       : storedValueSale();
        body.remove(QStringLiteral("UserId"));
        if (!named.isEmpty()) {
            body.insert(QStringLiteral("CreateUserId"), named);
            if (!topUpRecord)
                body.insert(QStringLiteral("UserId"), named);
        }
        const RawReply r = rawPost(office.port(), "/api/" + action.toUtf8(), json(body),
                                   "application/json", cookie(token));
        QVERIFY2(r.succeeded(), qPrintable(r.message()));
        const QString list = topUpRecord ? QStringLiteral("clientreceives")
                             : action == QLatin1String("Sale/AddSaleHangUp")
                                 ? QStringLiteral("heldbills")
                                 : QStringLiteral("sales");
        office.withStore([&](backoffice::Store &s) {
            const QJsonObject stored = s.list(list).last().toObject();
            QCOMPARE(stored.value(key).toString(), expected);
        });
    }

    // A record kept under the employee it names (a manager settling a save a cashier left)
    // names one the shop has had: a removed employee still is one, for the records kept
    // under them. Any other name is refused and changes nothing: no bill, no stock, no
    // stored value, and its id stays free for the record sent right.
    void namedEmployeeMustBeOneTheShopHad_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("stored");
        const QString nobody = QStringLiteral("A1B2C3D4-0404-4E5F-8A9B-0C1D2E3F4A40");
        const QString longName(5000, QLatin1Char('x'));
        const QString sale = QStringLiteral("Sale/AddSale");
        const QString ret = QStringLiteral("Sale/AddSaleReturn");
        const QString topUp = QStringLiteral("ClientInfo/AddClientReceive");
        QTest::newRow("sale, an id of no employee") << sale << nobody << false;
        QTest::newRow("sale, plain text") << sale << QStringLiteral("张三") << false;
        QTest::newRow("sale, 5000 characters") << sale << longName << false;
        QTest::newRow("sale, the id padded with blanks")
            << sale << QStringLiteral(" ") + kCashier + QStringLiteral(" ") << false;
        QTest::newRow("return, an id of no employee") << ret << nobody << false;
        QTest::newRow("return, 5000 characters") << ret << longName << false;
        QTest::newRow("top-up, plain text") << topUp << QStringLiteral("张三") << false;
        QTest::newRow("top-up, 5000 characters") << topUp << longName << false;
        QTest::newRow("sale, a removed employee") << sale << k0009 << true;
        QTest::newRow("return, a removed employee") << ret << k0009 << true;
        QTest::newRow("top-up, a removed employee") << topUp << k0009 << true;
        QTest::newRow("sale, an employee at work") << sale << kCashier << true;
    }
    void namedEmployeeMustBeOneTheShopHad()
    {
        QFETCH(QString, action);
        QFETCH(QString, named);
        QFETCH(bool, stored);
        BackOffice office;
        QVERIFY(office.start(0));
        hire0009(office);
        letGo(office, k0009, true);
        const QString token = logIn(office.port(), QStringLiteral("0001"));
        QVERIFY(!token.isEmpty());
        const auto send = [&](const QJsonObject &body) {
            return rawPost(office.port(), "/api/" + action.toUtf8(), json(body), "application/json",
                           cookie(token));
        };
        const bool isSale = action == QLatin1String("Sale/AddSale");
        const bool isTopUp = action == QLatin1String("ClientInfo/AddClientReceive");
        const QString id = newToken();
        // Two bottles for 4.00 from C0001's stored value; one bottle back for 2.00 in cash;
        // 100.00 topped up with 10.00 given.
        QJsonObject body = isSale ? storedValueSale(id) : isTopUp ? topUp(id) : freeReturn(id);
        body.insert(QStringLiteral("CreateUserId"), named);
        if (!isTopUp)
            body.insert(QStringLiteral("UserId"), named);
        const ShopFigures before = figuresOf(office);
        QCOMPARE(before.stock, 200.0);
        QCOMPARE(before.balance, 500.0);

        const RawReply r = send(body);
        QCOMPARE(r.status, 200);
        const ShopFigures after = figuresOf(office);
        if (stored) {
            QVERIFY2(r.succeeded(), qPrintable(r.message()));
            const QString list = isSale    ? QStringLiteral("sales")
                                 : isTopUp ? QStringLiteral("clientreceives")
                                           : QStringLiteral("salereturns");
            office.withStore([&](backoffice::Store &s) {
                const QJsonObject record = s.list(list).last().toObject();
                QCOMPARE(record.value(QStringLiteral("CreateUserId")).toString(), named);
                if (!isTopUp)
                    QCOMPARE(record.value(QStringLiteral("UserId")).toString(), named);
            });
            QCOMPARE(after.stock, isSale ? 198.0 : isTopUp ? 200.0 : 201.0);
            QCOMPARE(after.balance, isSale ? 496.0 : isTopUp ? 610.0 : 500.0);
            return;
        }
        QVERIFY(!r.succeeded());
        QCOMPARE(r.message(), QStringLiteral("员工不存在"));
        // A refusal of the record itself: its id is named, and nothing was stored under it.
        const QJsonObject data = r.json().value(QStringLiteral("Data")).toObject();
        QCOMPARE(data.value(QStringLiteral("TillBillId")).toString(), id);
        QCOMPARE(data.value(QStringLiteral("Stored")).toBool(true), false);
        QCOMPARE(after.sales, before.sales);
        QCOMPARE(after.returns, before.returns);
        QCOMPARE(after.topUps, before.topUps);
        QCOMPARE(after.stock, 200.0);
        QCOMPARE(after.balance, 500.0);

        // The same id sent naming nobody is the manager's own record, stored once.
        body.remove(QStringLiteral("UserId"));
        body.remove(QStringLiteral("CreateUserId"));
        const RawReply again = send(body);
        QVERIFY2(again.succeeded(), qPrintable(again.message()));
        const ShopFigures settled = figuresOf(office);
        QCOMPARE(settled.sales + settled.returns + settled.topUps,
                 before.sales + before.returns + before.topUps + 1);
        QCOMPARE(settled.stock, isSale ? 198.0 : isTopUp ? 200.0 : 201.0);
        QCOMPARE(settled.balance, isSale ? 496.0 : isTopUp ? 610.0 : 500.0);
    }

    // An employee stopped or removed is logged out everywhere at once: the very next
    // request of their session is refused as a lapsed login and stores nothing, and so is
    // every later one, also once the account works again; a fresh login then works.
    void leftEmployeesSessionEndsAtOnce_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("action");
        QTest::newRow("stopped, a sale") << false << "Sale/AddSale";
        QTest::newRow("removed, a sale") << true << "Sale/AddSale";
        QTest::newRow("stopped, a return") << false << "Sale/AddSaleReturn";
        QTest::newRow("removed, a top-up") << true << "ClientInfo/AddClientReceive";
        QTest::newRow("stopped, the account data") << false << "Common/GetSyncData";
    }
    void leftEmployeesSessionEndsAtOnce()
    {
        QFETCH(bool, removed);
        QFETCH(QString, action);
        BackOffice office;
        QVERIFY(office.start(0));
        hire0009(office);
        const QString token = logIn(office.port(), QStringLiteral("0009"));
        QVERIFY(!token.isEmpty());
        const auto send = [&](const QJsonObject &body) {
            return rawPost(office.port(), "/api/" + action.toUtf8(), json(body), "application/json",
                           cookie(token));
        };
        const auto bodyOf = [&](const QString &id) {
            if (action == QLatin1String("Sale/AddSale"))
                return storedValueSale(id);
            if (action == QLatin1String("Sale/AddSaleReturn"))
                return freeReturn(id);
            if (action == QLatin1String("ClientInfo/AddClientReceive"))
                return topUp(id);
            return QJsonObject{{QStringLiteral("ContactId"), kContact},
                               {QStringLiteral("SOBId"), kSob}};
        };
        // At work, the session does what the employee may.
        const RawReply working = send(bodyOf(newToken()));
        QVERIFY2(working.succeeded(), qPrintable(working.message()));

        letGo(office, k0009, removed);
        const ShopFigures before = figuresOf(office);
        const RawReply r = send(bodyOf(newToken()));
        QCOMPARE(r.status, 200);
        QVERIFY(!r.succeeded());
        QCOMPARE(r.message(), kNoSession);
        const ShopFigures after = figuresOf(office);
        QCOMPARE(after.sales, before.sales);
        QCOMPARE(after.returns, before.returns);
        QCOMPARE(after.topUps, before.topUps);
        QCOMPARE(after.stock, before.stock);
        QCOMPARE(after.balance, before.balance);

        // Back at work, or hired again: the old session stays ended, a new login works.
        if (removed)
            hire0009(office);
        else
            office.withStore([](backoffice::Store &s) {
                QVERIFY(s.setField(QStringLiteral("users"), QStringLiteral("UserId"), k0009,
                                   QStringLiteral("IsStopped"), false));
            });
        QCOMPARE(send(bodyOf(newToken())).message(), kNoSession);
        QCOMPARE(figuresOf(office).sales, before.sales);
        const QString fresh = logIn(office.port(), QStringLiteral("0009"));
        QVERIFY(!fresh.isEmpty());
        const RawReply renewed =
            rawPost(office.port(), "/api/" + action.toUtf8(), json(bodyOf(newToken())),
                    "application/json", cookie(fresh));
        QVERIFY2(renewed.succeeded(), qPrintable(renewed.message()));
    }

    // Another employee's leaving ends no session but theirs; and a till that still carries
    // the lapsed cookie logs in afresh.
    void othersSessionsOutliveALeaver()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        hire0009(office);
        const QString leaver = logIn(office.port(), QStringLiteral("0009"));
        const QString cashier = logIn(office.port(), QStringLiteral("0002"));
        QVERIFY(!leaver.isEmpty() && !cashier.isEmpty());
        letGo(office, k0009, false);
        const int sales = salesCount(office);
        const RawReply sold =
            rawPost(office.port(), "/api/Sale/AddSale", json(storedValueSale(newToken())),
                    "application/json", cookie(cashier));
        QVERIFY2(sold.succeeded(), qPrintable(sold.message()));
        QCOMPARE(salesCount(office), sales + 1);
        const RawReply demo = rawPost(
            office.port(), "/api/Common/GetSyncData",
            json({{QStringLiteral("ContactId"), kContact}, {QStringLiteral("SOBId"), kSob}}),
            "application/json", cookie(kDemoToken));
        QVERIFY2(demo.succeeded(), qPrintable(demo.message()));
        const RawReply login =
            rawPost(office.port(), "/api/Common/UserLogin",
                    employeeLoginBody(QStringLiteral("0002"), QStringLiteral("123456")),
                    "application/json", cookie(leaver));
        QVERIFY2(login.succeeded(), qPrintable(login.message()));
    }

    // A large body is kept as a summary: its first bytes, its size and its short values;
    // an ordinary one whole.
    void logKeepsASummaryOfLargeBodies()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        const QByteArray big(3 * 1024 * 1024, 'x');
        const QByteArray ordinary(40 * 1024, 'y');
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rawPost(office.port(), "/api/Common/GetVersion",
                             "{\"n\":" + QByteArray::number(i) + ",\"Pad\":\"" + big + "\"}")
                         .status,
                     200);
        }
        QCOMPARE(rawPost(office.port(), "/api/Common/GetVersion",
                         "{\"n\":9,\"Pad\":\"" + ordinary + "\"}")
                     .status,
                 200);
        const QList<backoffice::RecordedRequest> log = office.requests();
        QCOMPARE(log.size(), 4);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(log.at(i).bodySize, qint64(big.size() + 16));
            QVERIFY(log.at(i).body.size() <= 4096);
            QVERIFY(log.at(i).body.startsWith("{\"n\":" + QByteArray::number(i)));
            QCOMPARE(log.at(i).json.value(QStringLiteral("n")).toInt(), i);
            QVERIFY(log.at(i).json.value(QStringLiteral("Pad")).toString().size() <= 256);
        }
        QCOMPARE(log.last().body.size(), ordinary.size() + 16);
        QCOMPARE(log.last().json.value(QStringLiteral("Pad")).toString().size(), ordinary.size());
    }

    // The summary of a large body is bounded too: a body of thousands of small keys keeps
    // its first few, not all of them.
    void logSummaryOfManyKeysIsBounded()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        // 20,000 keys "k00000".."k19999" of the value 1: 11 bytes each, about 220 KB.
        QByteArray body = "{";
        for (int i = 0; i < 20000; ++i)
            body += (i ? ",\"k" : "\"k") + QByteArray::number(i).rightJustified(5, '0') + "\":1";
        body += "}";
        for (int i = 0; i < 2; ++i)
            QCOMPARE(rawPost(office.port(), "/api/Common/GetVersion", body).status, 200);
        const QList<backoffice::RecordedRequest> log = office.requests();
        QCOMPARE(log.size(), 2);
        for (const backoffice::RecordedRequest &r : log) {
            QCOMPARE(r.bodySize, qint64(body.size()));
            // Names and values of at most 4 KB, in the order of the names: 585 keys of 7
            // bytes ("k00000" and "1") are 4095 bytes, one more would be 4102.
            QCOMPARE(r.json.size(), 585);
            QCOMPARE(r.json.value(QStringLiteral("k00000")).toInt(), 1);
            QCOMPARE(r.json.value(QStringLiteral("k00584")).toInt(), 1);
            QVERIFY(!r.json.contains(QStringLiteral("k00585")));
        }
    }

    // Many connections of one client that trickle their headers: each one past the
    // address's bound takes the place of the one that has waited longest, so only the
    // latest few stay; those are cut off when their request time is up; a client from
    // another address is answered at once all the while.
    void tricklingConnectionsAreBounded()
    {
        BackOffice office;
        office.setConnectionLimits(6, 800);
        QVERIFY(office.start(0));
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 30; ++i) {
            auto s = openFrom(QStringLiteral("127.0.0.1"), office.port());
            QVERIFY(s);
            held.push_back(std::move(s));
        }
        // The first 24 gave their places up, closed without an answer.
        QTRY_COMPARE_WITH_TIMEOUT(openCount(held), 6, 3000);
        for (int i = 0; i < 24; ++i) {
            QCOMPARE(held[size_t(i)]->state(), QAbstractSocket::UnconnectedState);
            QVERIFY(!held[size_t(i)]->readAll().startsWith("HTTP/1.1 503"));
        }
        // The six left trickle a header line, one every 100 ms, never done.
        QTimer trickle;
        int lines = 0;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            for (auto &s : held) {
                if (s->state() == QAbstractSocket::ConnectedState)
                    s->write(lines == 0 ? QByteArray("POST /api/Common/GetVersion HTTP/1.1\r\n")
                                        : "X-Slow-" + QByteArray::number(lines) + ": 1\r\n");
            }
            ++lines;
        });
        trickle.start(100);
        QElapsedTimer t;
        t.start();
        // Another client is answered at once.
        auto other = openFrom(QStringLiteral("127.0.0.2"), office.port(),
                              "POST /api/Common/GetVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Connection: close\r\nContent-Type: application/json\r\n"
                              "Content-Length: 2\r\n\r\n{}");
        QVERIFY(other);
        QTRY_VERIFY_WITH_TIMEOUT(other->bytesAvailable() > 0, 1000);
        QVERIFY(other->readAll().startsWith("HTTP/1.1 200"));
        // The tricklers are cut off when their request time is up, not later.
        QTRY_COMPARE_WITH_TIMEOUT(openCount(held), 0, 4000);
        QVERIFY2(t.elapsed() >= 500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(lines >= 5);
        trickle.stop();
        // Their places are free again for the same address.
        QCOMPARE(rawPost(office.port(), "/api/Common/GetVersion", "{}").status, 200);
    }

    // The bound on a request's time covers its body: a body sent a byte at a time, each
    // within the time-out of one read, is cut off when the request's time is up.
    void slowBodiesAreCutOffAtTheRequestBound()
    {
        BackOffice office;
        office.setConnectionLimits(128, 400);
        QVERIFY(office.start(0));
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 4; ++i) {
            auto s = openFrom(QStringLiteral("127.0.0.3"), office.port(), kSlowHead);
            QVERIFY(s);
            slow.push_back(std::move(s));
        }
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            for (auto &s : slow) {
                if (s->state() == QAbstractSocket::ConnectedState)
                    s->write(" ");
            }
        });
        trickle.start(100);
        QTRY_COMPARE_WITH_TIMEOUT(openCount(slow), 0, 3000);
        trickle.stop();
        for (auto &s : slow)
            QVERIFY(!s->readAll().startsWith("HTTP/1.1 200"));
    }

    // Connections trickling their bodies from the till's own address do not shut the till
    // out: its request, which arrives whole at once, takes the place of the one that has
    // waited longest.
    void tricklersOfTheTillsAddressDoNotShutItOut()
    {
        BackOffice office;
        office.setConnectionLimits(4, 5000);
        QVERIFY(office.start(0));
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 8; ++i) {
            auto s = openFrom(QStringLiteral("127.0.0.1"), office.port(), kSlowHead);
            QVERIFY(s);
            slow.push_back(std::move(s));
        }
        QTRY_COMPARE_WITH_TIMEOUT(openCount(slow), 4, 3000);
        QVERIFY(tillIsAnswered(office.port()));
    }

    // The threads that answer are held only by requests that arrived whole: with two of
    // them, clients that trickle bodies or stay idle from other addresses leave the till
    // answered at once, and every trickler is still served once its body is in.
    void slowAndIdleClientsHoldNoWorkers()
    {
        BackOffice office;
        office.setWorkerLimit(2);
        office.setConnectionLimits(128, 5000);
        QVERIFY(office.start(0));
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 10; ++i) {
            const QString from = QStringLiteral("127.0.0.%1").arg(2 + i % 5);
            auto s = openFrom(from, office.port(), kSlowHead);
            auto quiet = openFrom(QStringLiteral("127.0.0.7"), office.port());
            QVERIFY(s && quiet);
            slow.push_back(std::move(s));
            idle.push_back(std::move(quiet));
        }
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            for (auto &s : slow)
                s->write(" ");
        });
        trickle.start(100);
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const RawReply r = rawPost(office.port(), "/api/Common/GetVersion", "{}");
            QCOMPARE(r.status, 200);
            QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        }
        trickle.stop();
        QCOMPARE(openCount(slow), 10);
        // Finished, each slow body gets its answer.
        for (auto &s : slow)
            s->write(QByteArray(99, ' '));
        const auto answered = [&] {
            int n = 0;
            for (auto &s : slow)
                n += s->peek(12) == "HTTP/1.1 200" ? 1 : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(answered(), 10, 3000);
    }

    // Requests are read whole before they are answered, so the bytes of requests still
    // coming are bounded in all: past the bound the connection holding most is closed, and
    // the till, whose request comes whole at once, is answered.
    void largeBodiesStoppingShortAreBounded()
    {
        BackOffice office;
        office.setWaitingBytesLimit(1000000);
        QVERIFY(office.start(0));
        // Four bodies of a promised 900,000 bytes stop after 600,000: two of them would hold
        // more than 1,000,000 bytes, so one at most stays.
        const QByteArray head = "POST /api/Common/GetVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: 900000\r\n\r\n";
        std::vector<std::unique_ptr<QTcpSocket>> large;
        for (int i = 0; i < 4; ++i) {
            auto s = openFrom(QStringLiteral("127.0.0.%1").arg(2 + i), office.port(),
                              head + QByteArray(600000, ' '));
            QVERIFY(s);
            large.push_back(std::move(s));
        }
        QTRY_VERIFY_WITH_TIMEOUT(openCount(large) <= 1, 5000);
        QVERIFY(tillIsAnswered(office.port()));
    }

    // A request refused for its body's size is answered at once, and the body that may
    // follow is read away without holding a thread that answers: with two threads, ten
    // such clients that stay silent after their head are all answered, and so is the till.
    void refusedBodiesHoldNoThreads()
    {
        BackOffice office;
        office.setWorkerLimit(2);
        QVERIFY(office.start(0));
        const QByteArray head = "POST /api/Common/GetVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: 5000000\r\n"
                                "\r\n{";
        std::vector<std::unique_ptr<StubbornClient>> refused;
        for (int i = 0; i < 10; ++i) {
            refused.push_back(std::make_unique<StubbornClient>("127.0.0.6", office.port(), head));
            QVERIFY(refused.back()->isOpen());
        }
        const auto answered = [&] {
            int n = 0;
            for (auto &s : refused)
                n += s->received().startsWith("HTTP/1.1 413") ? 1 : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(answered(), 10, 3000);
        QVERIFY(tillIsAnswered(office.port()));
    }

    // A request's head is bounded: more header lines, a longer line or a longer head is
    // answered 431 and closed; a head within the bounds is served.
    void headersBeyondTheBoundsAreRefused_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::newRow("90 lines of 500 bytes") << 90 << 500 << 200;
        QTest::newRow("101 short lines") << 101 << 16 << 431;
        QTest::newRow("one line of 9 KB") << 1 << 9 * 1024 << 431;
        QTest::newRow("20 lines of 4 KB, a head of 80 KB") << 20 << 4 * 1024 << 431;
        QTest::newRow("1000 lines of 8 KB") << 1000 << 8 * 1024 << 431;
    }
    void headersBeyondTheBoundsAreRefused()
    {
        QFETCH(int, lines);
        QFETCH(int, size);
        QFETCH(int, status);
        BackOffice office;
        QVERIFY(office.start(0));
        const RawReply r = rawPost(office.port(), "/api/Common/GetVersion", "{}",
                                   "application/json", withHeaderLines(lines, size));
        QCOMPARE(r.status, status);
        if (status == 431) {
            QVERIFY2(r.message().contains(QStringLiteral("请求头过大")), r.body.constData());
            QVERIFY(r.head.contains("Connection: close"));
        }
    }

    // The log keeps a bounded part of each request's headers: many requests with large
    // heads do not grow it by their size.
    void logKeepsABoundedPartOfTheHeaders()
    {
        BackOffice office;
        QVERIFY(office.start(0));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rawPost(office.port(), "/api/Common/GetVersion", "{}", "application/json",
                             withHeaderLines(90, 700))
                         .status,
                     200);
        }
        const QList<backoffice::RecordedRequest> log = office.requests();
        QCOMPARE(log.size(), 3);
        for (const backoffice::RecordedRequest &r : log) {
            int kept = 0;
            for (auto it = r.headers.constBegin(); it != r.headers.constEnd(); ++it) {
                QVERIFY(it.value().size() <= 1024);
                kept += it.key().toUtf8().size() + it.value().toUtf8().size();
            }
            QVERIFY2(kept <= BackOffice::logHeaderLimit(), qPrintable(QString::number(kept)));
            QVERIFY(kept > 0);
        }
        QCOMPARE(BackOffice::logHeaderLimit(), 4096);
    }

    // The login throttle counts the account as the login reads it: however its kind of
    // login or its name is spelled, the guesses are the same account's.
    void loginSpellingsShareTheThrottle_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QJsonValue>("firstType");
        QTest::addColumn<QJsonValue>("laterType");
        QTest::addColumn<QString>("laterAccount");
        QTest::newRow("2 and \"2.0\"") << "0002" << QJsonValue(2) << QJsonValue("2.0") << "0002";
        QTest::newRow("\"2\" and \"2.00\"")
            << "0002" << QJsonValue("2") << QJsonValue("2.00") << "0002";
        QTest::newRow("2 and \" 2 \"") << "0002" << QJsonValue(2) << QJsonValue(" 2 ") << "0002";
        QTest::newRow("merchant, in capitals")
            << "demo@shop.local" << QJsonValue(1) << QJsonValue("1.0") << " DEMO@Shop.Local ";
        QTest::newRow("2 and \"2.000\"")
            << "0002" << QJsonValue(2) << QJsonValue("2.000") << "0002";
        QTest::newRow("\"2.0\" and \"20e-1\"")
            << "0002" << QJsonValue("2.0") << QJsonValue("20e-1") << "0002";
        // The merchant's name is matched by case folding, which reads a long s as an s.
        QTest::newRow("merchant, with a long s")
            << "demo@shop.local" << QJsonValue(1) << QJsonValue("1")
            << QString::fromUtf8("demo@\xc5\xbfhop.local");
    }
    void loginSpellingsShareTheThrottle()
    {
        QFETCH(QString, account);
        QFETCH(QJsonValue, firstType);
        QFETCH(QJsonValue, laterType);
        QFETCH(QString, laterAccount);
        BackOffice office;
        office.setLoginThrottle(3, 100);
        QVERIFY(office.start(0));
        const auto login = [&](const QString &name, const QJsonValue &type,
                               const QString &password) {
            return rawPost(office.port(), "/api/Common/UserLogin",
                           json({{QStringLiteral("Account"), name},
                                 {QStringLiteral("Password"), password},
                                 {QStringLiteral("LoginType"), type},
                                 {QStringLiteral("ContactId"), kContact}}));
        };
        for (int i = 0; i < 2; ++i)
            QVERIFY(!login(account, firstType, QStringLiteral("000000")).succeeded());
        // Timed from before the failure that starts the throttle, so that a slow machine
        // cannot make the waits look shorter than they are.
        QElapsedTimer t;
        t.start();
        QVERIFY(!login(account, firstType, QStringLiteral("000000")).succeeded());
        // The next answer for the account waits its turn, in any spelling; the right
        // password too, a turn later.
        QVERIFY(!login(laterAccount, laterType, QStringLiteral("111111")).succeeded());
        QVERIFY2(t.elapsed() >= 100, qPrintable(QString::number(t.elapsed())));
        QVERIFY(login(laterAccount, laterType, QStringLiteral("123456")).succeeded());
        QVERIFY2(t.elapsed() >= 200, qPrintable(QString::number(t.elapsed())));
    }

    // Failures at many made-up accounts fill the record of failed logins, but do not make it
    // forget an account that is being throttled.
    void throttledAccountOutlastsMadeUpOnes()
    {
        BackOffice office;
        office.setLoginThrottle(3, 100);
        office.setLoginMemory(4);
        QVERIFY(office.start(0));
        const auto login = [&](const QString &account, const QString &password) {
            return employeeLogin(office.port(), account, password);
        };
        for (int i = 0; i < 2; ++i)
            QVERIFY(!login(QStringLiteral("0002"), QStringLiteral("000000")).succeeded());
        QElapsedTimer t;
        t.start();
        QVERIFY(!login(QStringLiteral("0002"), QStringLiteral("000000")).succeeded());
        // Ten made-up accounts, each failing once: more than the record holds.
        for (int i = 0; i < 10; ++i)
            QVERIFY(!login(QStringLiteral("x%1").arg(i), QStringLiteral("000000")).succeeded());
        // The throttled account still waits its turn, the right password a turn later.
        QVERIFY(!login(QStringLiteral("0002"), QStringLiteral("111111")).succeeded());
        QVERIFY2(t.elapsed() >= 100, qPrintable(QString::number(t.elapsed())));
        QVERIFY(login(QStringLiteral("0002"), QStringLiteral("123456")).succeeded());
        QVERIFY2(t.elapsed() >= 200, qPrintable(QString::number(t.elapsed())));
    }

    // A throttled login waits for its turn on a thread that answers: only a few may wait,
    // the others are refused at once and untried, so that guesses at an account cannot hold
    // the threads the till needs.
    void waitingLoginsHoldFewThreads()
    {
        BackOffice office;
        // Four threads: one login may wait, a turn a minute away.
        office.setWorkerLimit(4);
        office.setLoginThrottle(1, 60000);
        QVERIFY(office.start(0));
        const QString account = QStringLiteral("0002");
        const QString guesser = QStringLiteral("127.0.0.4");
        QVERIFY(!employeeLoginFrom(guesser, office.port(), account, QStringLiteral("000000"))
                     .succeeded());
        auto guesses = wrongLoginsFrom(guesser, office.port(), account, 6);
        QCOMPARE(guesses.size(), size_t(6));
        QTRY_COMPARE_WITH_TIMEOUT(tooOftenAnswers(guesses), 5, 5000);
        // The till is answered meanwhile; the right password from the guessing address is
        // refused untried.
        QCOMPARE(rawPost(office.port(), "/api/Common/GetVersion", "{}").status, 200);
        const RawReply right =
            employeeLoginFrom(guesser, office.port(), account, QStringLiteral("123456"));
        QVERIFY(!right.succeeded());
        QVERIFY2(right.message().contains(QStringLiteral("登录尝试过于频繁")),
                 qPrintable(right.message()));
    }

    // After a few failures for one account its answers come one per delay, right or
    // wrong, also when asked at once; other accounts are not slowed.
    void failedLoginsSlowTheAccountDown()
    {
        BackOffice office;
        office.setLoginThrottle(3, 400);
        QVERIFY(office.start(0));
        const auto login = [&](const QString &account, const QString &password) {
            return employeeLogin(office.port(), account, password);
        };
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 3; ++i)
            QVERIFY(!login(QStringLiteral("0002"), QStringLiteral("000000")).succeeded());
        // Three more guesses at once: one answer per 400 ms, the last after 1.2 s.
        t.restart();
        QList<QFuture<bool>> guesses;
        for (int i = 0; i < 3; ++i)
            guesses.append(QtConcurrent::run([&] {
                return login(QStringLiteral("0002"), QStringLiteral("111111")).succeeded();
            }));
        // Another account meanwhile is answered at once.
        QElapsedTimer other;
        other.start();
        QVERIFY(login(QStringLiteral("0001"), QStringLiteral("123456")).succeeded());
        QVERIFY2(other.elapsed() < 400, qPrintable(QString::number(other.elapsed())));
        for (QFuture<bool> &g : guesses) {
            g.waitForFinished();
            QVERIFY(!g.result());
        }
        QVERIFY2(t.elapsed() >= 1150, qPrintable(QString::number(t.elapsed())));
        // The right password waits its turn too, and then starts the account afresh.
        t.restart();
        QVERIFY(login(QStringLiteral("0002"), QStringLiteral("123456")).succeeded());
        QVERIFY2(t.elapsed() >= 200, qPrintable(QString::number(t.elapsed())));
        t.restart();
        QVERIFY(!login(QStringLiteral("0002"), QStringLiteral("000000")).succeeded());
        QVERIFY2(t.elapsed() < 400, qPrintable(QString::number(t.elapsed())));
    }

    // A flood of wrong passwords for an account from one client address slows that address
    // alone: it stays throttled, while the employee at another address is answered at
    // once. A minute's turn and four threads (one login may wait) make a throttled answer
    // a refusal at once, so no answer here waits.
    void floodFromOneAddressSlowsOnlyIt_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message");
        QTest::newRow("right password, another address") << "127.0.0.2"
                                                         << "0001"
                                                         << "123456" << true << QString();
        QTest::newRow("wrong password, another address") << "127.0.0.2"
                                                         << "0001"
                                                         << "000000" << false << kWrongPassword;
        QTest::newRow("right password, the flooding address") << "127.0.0.3"
                                                              << "0001"
                                                              << "123456" << false << kTooOften;
        QTest::newRow("another account, the flooding address") << "127.0.0.3"
                                                               << "0002"
                                                               << "123456" << true << QString();
    }
    void floodFromOneAddressSlowsOnlyIt()
    {
        QFETCH(QString, from);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        BackOffice office;
        office.setWorkerLimit(4);
        office.setLoginThrottle(3, 60000);
        QVERIFY(office.start(0));
        const QString flooder = QStringLiteral("127.0.0.3");
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(employeeLoginFrom(flooder, office.port(), QStringLiteral("0001"),
                                       QStringLiteral("000000"))
                         .message(),
                     kWrongPassword);
        }
        // Twelve clients guess at once: one waits its turn, eleven are refused untried.
        auto flood = wrongLoginsFrom(flooder, office.port(), QStringLiteral("0001"), 12);
        QCOMPARE(flood.size(), size_t(12));
        QTRY_COMPARE_WITH_TIMEOUT(tooOftenAnswers(flood), 11, 5000);

        const RawReply r = employeeLoginFrom(from, office.port(), account, password);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.succeeded(), succeeds);
        if (!message.isEmpty())
            QCOMPARE(r.message(), message);
    }

    // A success starts the account afresh at its own address only: the address that
    // floods stays throttled.
    void successClearsOnlyItsAddressFailures()
    {
        BackOffice office;
        office.setWorkerLimit(4);
        office.setLoginThrottle(3, 60000);
        QVERIFY(office.start(0));
        const QString account = QStringLiteral("0001");
        const QString flooder = QStringLiteral("127.0.0.3");
        const QString till = QStringLiteral("127.0.0.2");
        const auto login = [&](const QString &from, const QString &password) {
            return employeeLoginFrom(from, office.port(), account, password).message();
        };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(login(flooder, QStringLiteral("000000")), kWrongPassword);
        // Two guesses at once: one waits a minute for its turn (the only wait the four
        // threads allow), the other is refused.
        auto flood = wrongLoginsFrom(flooder, office.port(), account, 2);
        QCOMPARE(flood.size(), size_t(2));
        QTRY_COMPARE_WITH_TIMEOUT(tooOftenAnswers(flood), 1, 5000);

        // The till's address: two typing errors, then the right password.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(login(till, QStringLiteral("000000")), kWrongPassword);
        QVERIFY(
            employeeLoginFrom(till, office.port(), account, QStringLiteral("123456")).succeeded());
        // Its three free failures again (not one left over from before), then its own
        // throttle.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(login(till, QStringLiteral("000000")), kWrongPassword);
        QCOMPARE(login(till, QStringLiteral("000000")), kTooOften);
        // The flooding address kept its failures.
        QCOMPARE(login(flooder, QStringLiteral("123456")), kTooOften);
    }

    // Guesses at one account from a swarm of addresses, each within its own allowance, are
    // tried a few a second all together: ten at once, then one per quarter second, however
    // many addresses send them. The employee at a quiet till still gets in meanwhile, each
    // time, ahead of the swarm.
    void swarmOfAddressesGetsFewGuessesAtOneAccount()
    {
        BackOffice office;
        // Sixteen threads: four logins may wait for a turn, the others are refused untried.
        office.setWorkerLimit(16);
        QVERIFY(office.start(0));
        const QString account = QStringLiteral("0001");
        // 127.0.0.10 to 127.0.0.109.
        QStringList swarm;
        for (int i = 10; i < 110; ++i)
            swarm.append(QStringLiteral("127.0.0.%1").arg(i));
        const auto answered = [](const std::vector<std::unique_ptr<QTcpSocket>> &guesses) {
            int n = 0;
            for (const auto &s : guesses)
                n += s->peek(4096).contains("\"Message\"") ? 1 : 0;
            return n;
        };
        // Each address guesses once a round, the next round once all are answered; rounds go
        // on for two seconds (at most twenty rounds).
        std::vector<std::unique_ptr<QTcpSocket>> guesses;
        QElapsedTimer window;
        window.start();
        for (int round = 0; round < 20 && (round == 0 || window.elapsed() < 2000); ++round) {
            for (const QString &from : swarm) {
                auto sent = wrongLoginsFrom(from, office.port(), account, 1);
                QCOMPARE(sent.size(), size_t(1));
                guesses.push_back(std::move(sent.front()));
            }
            QTRY_COMPARE_WITH_TIMEOUT(answered(guesses), int(guesses.size()), 20000);
        }
        const qint64 elapsedMs = window.elapsed();
        const int tried = triedAnswers(guesses);
        QCOMPARE(tried + tooOftenAnswers(guesses), int(guesses.size()));
        // Ten free ones, then four a second: eleven and eight in two seconds. Allowed with
        // room to spare: twelve, then five a second.
        QVERIFY2(tried >= 10, qPrintable(QString::number(tried)));
        QVERIFY2(tried <= 12 + elapsedMs / 200,
                 qPrintable(QStringLiteral("%1 tried in %2 ms").arg(tried).arg(elapsedMs)));

        // The swarm goes on; the right password from a quiet address is tried, five times of
        // five.
        for (int i = 0; i < 5; ++i) {
            std::vector<std::unique_ptr<QTcpSocket>> more;
            for (const QString &from : swarm) {
                auto sent = wrongLoginsFrom(from, office.port(), account, 1);
                QCOMPARE(sent.size(), size_t(1));
                more.push_back(std::move(sent.front()));
            }
            const RawReply r = employeeLoginFrom(QStringLiteral("127.0.0.2"), office.port(),
                                                 account, QStringLiteral("123456"));
            QVERIFY2(r.succeeded(),
                     qPrintable(QString::number(i) + QLatin1Char(' ') + r.message()));
            QTRY_COMPARE_WITH_TIMEOUT(answered(more), int(more.size()), 20000);
        }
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
