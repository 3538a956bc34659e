#include "backoffice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <shared_mutex>
#include <thread>
#include <vector>

static void initSeedResources()
{
    Q_INIT_RESOURCE(backoffice_seed);
}

namespace backoffice {

QJsonObject ok(const QJsonValue &data, const QString &message)
{
    return QJsonObject{{QStringLiteral("IsSuccess"), true},
                       {QStringLiteral("Message"), message},
                       {QStringLiteral("Data"), data}};
}

QJsonObject fail(const QString &message, const QJsonValue &data)
{
    return QJsonObject{{QStringLiteral("IsSuccess"), false},
                       {QStringLiteral("Message"), message},
                       {QStringLiteral("Data"), data}};
}

QString text(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

double number(const QJsonObject &o, const QString &key, double fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool okConv = false;
        const double d = v.toString().trimmed().toDouble(&okConv);
        return okConv && std::isfinite(d) ? d : fallback;
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return fallback;
}

// ---------------------------------------------------------------- Store

Store::Store() { reset(); }

QJsonArray Store::list(const QString &name) const { return m_lists.value(name); }

void Store::setList(const QString &name, const QJsonArray &rows) { m_lists.insert(name, rows); }

void Store::append(const QString &name, const QJsonObject &row) { m_lists[name].append(row); }

QJsonObject Store::find(const QString &name, const QString &key, const QString &value) const
{
    for (const QJsonValue &v : m_lists.value(name)) {
        const QJsonObject o = v.toObject();
        if (text(o, key) == value)
            return o;
    }
    return QJsonObject();
}

QJsonArray Store::filter(const QString &name, const QString &key, const QString &value) const
{
    QJsonArray out;
    for (const QJsonValue &v : m_lists.value(name)) {
        const QJsonObject o = v.toObject();
        if (text(o, key) == value)
            out.append(o);
    }
    return out;
}

bool Store::update(const QString &name, const QString &key, const QString &value,
                   const QJsonObject &row)
{
    QJsonArray &rows = m_lists[name];
    for (int i = 0; i < rows.size(); ++i) {
        if (text(rows.at(i).toObject(), key) == value) {
            rows.replace(i, row);
            return true;
        }
    }
    return false;
}

QJsonObject Store::object(const QString &name) const { return m_objects.value(name); }

void Store::setObject(const QString &name, const QJsonObject &value)
{
    m_objects.insert(name, value);
}

QString Store::nextId(const QString &prefix, int width)
{
    const int n = ++m_counters[prefix];
    return prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QJsonObject Store::savedReply(const QString &key) const
{
    return m_replies.value(key);
}

void Store::keepReply(const QString &key, const QJsonObject &reply)
{
    m_replies.insert(key, reply);
}

void Store::reset()
{
    initSeedResources();
    m_replies.clear();
    m_lists.clear();
    m_objects.clear();
    m_counters.clear();
    const QDir dir(QStringLiteral(":/backoffice/seed"));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("backoffice: cannot open seed %s", qPrintable(f));
            continue;
        }
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &err);
        const QString name = f.left(f.size() - 5);
        if (err.error != QJsonParseError::NoError) {
            qWarning("backoffice: seed %s: %s", qPrintable(f), qPrintable(err.errorString()));
        } else if (doc.isArray()) {
            m_lists.insert(name, doc.array());
        } else {
            m_objects.insert(name, doc.object());
        }
    }
}

// ---------------------------------------------------------------- server

namespace {

// What the server takes of one request: the till's largest posts (a sale of many lines,
// the statistics of a long offline spell) stay far below it.
constexpr size_t kMaxBody = 4 * 1024 * 1024;
// The requests kept for tests to read: the latest ones, so that a long run (a load test,
// a till left running for days) does not grow the log without end.
constexpr int kLogSize = 5000;
// A connection waits this long for the next request, and a request for its next bytes.
constexpr time_t kKeepAliveSeconds = 5;
constexpr time_t kReadSeconds = 5;
// Threads serving connections: one per open connection, made as they are needed.
constexpr size_t kFirstThreads = 8;
constexpr size_t kMaxThreads = 512;

// Each open connection, idle keep-alive ones included, holds a thread for its life: a
// fixed handful of threads would let a few idle or slow clients keep every other client
// waiting. Here a thread that takes up a connection while no other thread is free starts
// a spare one (up to a bound), so the accepting thread never waits for a thread to start.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    ConnectionThreads(size_t first, size_t max) : m_max(max)
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (size_t i = 0; i < first; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    void enqueue(std::function<void()> fn) override
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_jobs.push_back(std::move(fn));
        }
        m_wake.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_shutdown = true;
        }
        m_wake.notify_all();
        for (;;) {
            std::vector<std::thread> threads;
            {
                std::unique_lock<std::mutex> g(m_lock);
                m_started.wait(g, [this] { return m_starting == 0; });
                threads.swap(m_threads);
            }
            if (threads.empty())
                return;
            for (std::thread &t : threads)
                t.join();
        }
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> g(m_lock);
        for (;;) {
            ++m_idle;
            m_wake.wait(g, [this] { return !m_jobs.empty() || m_shutdown; });
            --m_idle;
            if (m_jobs.empty())
                return;
            std::function<void()> fn = std::move(m_jobs.front());
            m_jobs.pop_front();
            const bool spare = m_idle == 0 && !m_shutdown && m_threads.size() + m_starting < m_max;
            if (spare)
                ++m_starting;
            g.unlock();
            if (spare) {
                std::thread t([this] { work(); });
                std::lock_guard<std::mutex> added(m_lock);
                m_threads.push_back(std::move(t));
                --m_starting;
                m_started.notify_all();
            }
            fn();
            g.lock();
        }
    }

    const size_t m_max;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_started;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;
    size_t m_starting = 0;
    bool m_shutdown = false;
};

} // namespace

struct BackOffice::Impl
{
    httplib::Server server;
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> running{false};
    QString error;     // why start() failed
    int listener = -1; // the listening socket

    // The store: actions that only read it run side by side, the others one at a time.
    mutable std::shared_mutex storeLock;
    Store store;

    // Handlers, overrides, the clock and the files: read by every request, changed by tests.
    mutable std::shared_mutex configLock;
    QHash<QString, Handler> handlers;
    QSet<QString> readers; // actions that only read the store
    QHash<QString, Override> overrides;
    QDateTime serverTime; // fixed clock for tests; invalid = real clock
    qint64 clockSetAt = 0;
    QHash<QString, QByteArray> files;

    mutable std::mutex logLock;
    std::deque<RecordedRequest> log;

    // Logins survive a reset of the store: a test that starts its data afresh keeps the
    // session it logged in with.
    mutable std::mutex sessionLock;
    QHash<QString, Session> sessions;

    void handle(const std::string &action, const httplib::Request &req, httplib::Response &res);
    QJsonObject dispatch(const QString &action, const Handler &h, bool reader, Context &ctx);
    QDateTime now() const;
    Session sessionOf(const httplib::Request &req) const;
    void keepSession(const QJsonObject &loginReply, httplib::Response &res);
    void record(RecordedRequest &&rec);
};

const char *const kSessionCookie = "Token";

QStringList BackOffice::openActions()
{
    static const QStringList open{QStringLiteral("Common/GetVersion"),
                                  QStringLiteral("Common/UploadDataStatisLog"),
                                  QStringLiteral("Common/UserLogin")};
    return open;
}

QStringList BackOffice::onceActions()
{
    static const QStringList once{QStringLiteral("ClientInfo/AddClientReceive"),
                                  QStringLiteral("Sale/AddSale"),
                                  QStringLiteral("Sale/AddSaleReturn")};
    return once;
}

// The actions that never change the store.
static QStringList readingActions()
{
    return {
        QStringLiteral("ClientInfo/GetRankList"),
        QStringLiteral("ClientInfo/IsUseOfClientId"),
        QStringLiteral("ClientInfo/QueryClientInfo"),
        QStringLiteral("ClientInfo/QueryDefaultRank"),
        QStringLiteral("Common/GetSobState"),
        QStringLiteral("Common/GetSyncData"),
        QStringLiteral("Common/GetVersion"),
        QStringLiteral("GoodsNotice/GetGoodsNoticeForTip"),
        QStringLiteral("GoodsNotice/QueryGoodsNoticeDetail"),
        QStringLiteral("GoodsNotice/QueryGoodsNoticeList"),
        QStringLiteral("Print/GetPrintTemplate"),
        QStringLiteral("Print/GetSettingByUserIdAndType"),
        QStringLiteral("Product/GetClassLocation"),
        QStringLiteral("Product/QueryProductByBarCode"),
        QStringLiteral("Product/QueryProductCanPointAndDiscount"),
        QStringLiteral("Product/QueryProductCanPointMain"),
        QStringLiteral("Product/QueryProductClassList"),
        QStringLiteral("Product/QueryProductDiscount"),
        QStringLiteral("Product/QueryProductList"),
        QStringLiteral("Product/QueryProductListDiscount"),
        QStringLiteral("Sale/QueryBillList"),
        QStringLiteral("Sale/QueryLastSaleDetail"),
        QStringLiteral("Sale/QuerySaleDetail"),
        QStringLiteral("Sale/QuerySaleListForMobileReturn"),
        QStringLiteral("Sale/QuerySaleReturnDetail"),
        QStringLiteral("Sale/QueryTotalSaleAmt"),
        QStringLiteral("Sale/QueryTotalSaleDetail"),
    };
}

// The token a request carries: the session cookie, or the token header that the
// password change sends ("Token: <token>").
static QString requestToken(const httplib::Request &req)
{
    const std::string cookies = req.get_header_value("Cookie");
    const std::string name = std::string(kSessionCookie) + "=";
    size_t at = 0;
    while (at < cookies.size()) {
        size_t end = cookies.find(';', at);
        if (end == std::string::npos)
            end = cookies.size();
        std::string part = cookies.substr(at, end - at);
        const size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first);
        if (part.compare(0, name.size(), name) == 0)
            return QString::fromStdString(part.substr(name.size())).trimmed();
        at = end + 1;
    }
    return QString::fromStdString(req.get_header_value(kSessionCookie)).trimmed();
}

Session BackOffice::Impl::sessionOf(const httplib::Request &req) const
{
    const QString token = requestToken(req);
    if (token.isEmpty())
        return Session();
    std::lock_guard<std::mutex> g(sessionLock);
    return sessions.value(token);
}

// A successful login becomes a session, and its token the session cookie the till keeps.
void BackOffice::Impl::keepSession(const QJsonObject &loginReply, httplib::Response &res)
{
    if (loginReply.value(QStringLiteral("IsSuccess")) != QJsonValue(true))
        return;
    const QJsonObject data = loginReply.value(QStringLiteral("Data")).toObject();
    Session s;
    s.token = text(data, QStringLiteral("Token"));
    s.userId = text(data, QStringLiteral("UserId"));
    s.contactId = text(data, QStringLiteral("ContactId"));
    s.sobId = text(data, QStringLiteral("SOBId"));
    s.loginType = text(data, QStringLiteral("IsRoot")) == QLatin1String("1") ? 1 : 2;
    if (s.token.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> g(sessionLock);
        sessions.insert(s.token, s);
    }
    res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + s.token.toStdString() +
                                     "; Path=/; HttpOnly");
}

void BackOffice::Impl::record(RecordedRequest &&rec)
{
    rec.finishedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::lock_guard<std::mutex> g(logLock);
    log.push_back(std::move(rec));
    while (log.size() > size_t(kLogSize))
        log.pop_front();
}

static qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QDateTime BackOffice::Impl::now() const
{
    if (!serverTime.isValid())
        return QDateTime::currentDateTimeUtc();
    return serverTime.addMSecs(nowMs() - clockSetAt);
}

static std::string httpDate(const QDateTime &utc)
{
    // RFC 7231 IMF-fixdate, always in English whatever the process locale; written once a
    // second per thread, as every reply carries it.
    thread_local qint64 second = -1;
    thread_local std::string text;
    const qint64 now = utc.toSecsSinceEpoch();
    if (now != second) {
        second = now;
        text = QLocale::c()
                   .toString(utc.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                   .toStdString();
    }
    return text;
}

static void sendEnvelope(httplib::Response &res, int status, const QJsonObject &reply)
{
    res.status = status;
    res.set_content(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

// Whether a request's body can be read at all: JSON, sent as JSON. An empty body is an
// empty request. On refusal `status` and `message` say why.
static bool acceptBody(const httplib::Request &req, const QByteArray &body, int *status,
                       QString *message)
{
    if (body.isEmpty())
        return true;
    const QString type = QString::fromStdString(req.get_header_value("Content-Type"))
                             .section(QLatin1Char(';'), 0, 0)
                             .trimmed();
    if (type.compare(QLatin1String("application/json"), Qt::CaseInsensitive) != 0) {
        *status = 415;
        *message = QStringLiteral("请求内容必须是JSON（application/json）");
        return false;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || doc.isNull()) {
        // Answered like any refused request, so that the till shows the reason.
        *status = 200;
        *message = QStringLiteral("请求内容不是有效的JSON");
        return false;
    }
    return true;
}

// The id the till gives every sale, return and top-up record once, so that sending it
// again after a lost reply finds the first result instead of storing it twice.
static bool tillBillId(const QJsonObject &body, QString *id, QString *error)
{
    const QJsonValue v = body.value(QStringLiteral("TillBillId"));
    if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty())) {
        id->clear();
        return true;
    }
    const QUuid uuid = v.isString() ? QUuid::fromString(v.toString().trimmed()) : QUuid();
    if (uuid.isNull()) {
        *error = QStringLiteral("参数TillBillId应为UUID文本");
        return false;
    }
    *id = uuid.toString(QUuid::WithoutBraces);
    return true;
}

QJsonObject BackOffice::Impl::dispatch(const QString &action, const Handler &h, bool reader,
                                       Context &ctx)
{
    if (reader) {
        std::shared_lock<std::shared_mutex> g(storeLock);
        return h(ctx);
    }
    QString once;
    if (onceActions().contains(action)) {
        QString error;
        if (!tillBillId(ctx.body, &once, &error))
            return fail(error);
    }
    std::unique_lock<std::shared_mutex> g(storeLock);
    if (once.isEmpty())
        return h(ctx);
    // One result per record of one account: a repeat gets the first answer and changes
    // nothing (no second charge, no second bill).
    const QString key = action + QLatin1Char('|') + ctx.session.contactId + QLatin1Char('|') + once;
    const QJsonObject first = store.savedReply(key);
    if (!first.isEmpty())
        return first;
    const QJsonObject reply = h(ctx);
    if (reply.value(QStringLiteral("IsSuccess")) == QJsonValue(true))
        store.keepReply(key, reply);
    return reply;
}

void BackOffice::Impl::handle(const std::string &actionStd, const httplib::Request &req,
                              httplib::Response &res)
{
    const QString action = QString::fromStdString(actionStd);
    RecordedRequest rec;
    rec.action = action;
    rec.body = QByteArray::fromStdString(req.body);
    for (const auto &h : req.headers)
        rec.headers.insert(QString::fromStdString(h.first).toLower(),
                           QString::fromStdString(h.second));
    rec.startedMs = nowMs();
    rec.remotePort = req.remote_port;

    int refusedStatus = 0;
    QString refusal;
    const bool readable = acceptBody(req, rec.body, &refusedStatus, &refusal);
    if (readable)
        rec.json = QJsonDocument::fromJson(rec.body).object();

    Override ov;
    bool hasOverride = false;
    bool reader = false;
    Handler h;
    QDateTime stamp;
    {
        std::shared_lock<std::shared_mutex> g(configLock);
        auto it = overrides.constFind(action);
        if (it != overrides.constEnd()) {
            ov = it.value();
            hasOverride = true;
        }
        h = handlers.value(action);
        reader = readers.contains(action);
        stamp = now();
    }
    res.set_header("Date", httpDate(stamp));

    if (!readable) {
        sendEnvelope(res, refusedStatus, fail(refusal));
        record(std::move(rec));
        return;
    }

    const bool afterHandling =
        hasOverride && (ov.kind == Override::LostReply || ov.kind == Override::LateReply ||
                        ov.kind == Override::GarbageAfterWork);
    if (hasOverride && !afterHandling && ov.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ov.delayMs));

    if (hasOverride && !afterHandling && ov.kind != Override::Delay) {
        switch (ov.kind) {
        case Override::FixedReply:
            res.status = ov.status;
            res.set_content(ov.body.toStdString(), "application/json; charset=utf-8");
            break;
        case Override::Refusal:
            res.status = ov.status > 0 && ov.status != 200 ? ov.status : 500;
            res.set_content("", "text/plain");
            break;
        case Override::Garbage:
            res.status = 200;
            res.set_content("<html>502 bad gateway</html>", "text/html");
            break;
        case Override::Drop:
            res.status = 200;
            // Promise a body and never send it: the client sees the connection die.
            res.set_content_provider(
                1024, "application/json",
                [](size_t, size_t, httplib::DataSink &) { return false; });
            break;
        default:
            break;
        }
        record(std::move(rec));
        return;
    }

    QJsonObject reply;
    const Session session = sessionOf(req);
    if (!h) {
        res.status = 404;
        reply = fail(QStringLiteral("未知的接口: ") + action);
    } else if (session.token.isEmpty() && !openActions().contains(action)) {
        // Ids in a body prove nothing: only a login made here opens the shop's data.
        reply = fail(QStringLiteral("登录已失效，请重新登录"));
    } else {
        Context ctx{action, rec.json, rec.body, rec.headers, store, stamp, session};
        reply = dispatch(action, h, reader, ctx);
    }
    if (action == QLatin1String("Common/UserLogin"))
        keepSession(reply, res);

    if (afterHandling && ov.kind == Override::LostReply) {
        // The work is done and stored; the answer never arrives.
        res.status = 200;
        res.set_content_provider(1024, "application/json",
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        record(std::move(rec));
        return;
    }
    if (afterHandling && ov.kind == Override::GarbageAfterWork) {
        res.status = 200;
        res.set_content("<html>502 bad gateway</html>", "text/html");
        record(std::move(rec));
        return;
    }
    if (afterHandling && ov.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ov.delayMs));
    res.set_content(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
    record(std::move(rec));
}

BackOffice::BackOffice() : d(new Impl)
{
    registerCommonActions(d->handlers);
    registerSaleActions(d->handlers);
    registerProductActions(d->handlers);
    registerClientActions(d->handlers);
    registerGoodsNoticeActions(d->handlers);
    registerPrintActions(d->handlers);
    registerPayActions(d->handlers);
    for (const QString &a : readingActions())
        d->readers.insert(a);
    // The sessions handed out before this server started: the demo shop's standing
    // session, which the till's demo login uses without logging in.
    const QJsonObject shop = d->store.object(QStringLiteral("shop"));
    for (const QJsonValue &v : d->store.list(QStringLiteral("sessions"))) {
        const QJsonObject row = v.toObject();
        Session s;
        s.token = text(row, QStringLiteral("Token"));
        s.userId = text(row, QStringLiteral("UserId"));
        s.contactId = text(shop, QStringLiteral("ContactId"));
        s.sobId = text(shop, QStringLiteral("SOBId"));
        s.loginType = static_cast<int>(number(row, QStringLiteral("LoginType"), 2));
        if (!s.token.isEmpty())
            d->sessions.insert(s.token, s);
    }

    auto route = [this](const httplib::Request &req, httplib::Response &res) {
        d->handle(req.matches[1].str() + "/" + req.matches[2].str(), req, res);
    };
    d->server.Post(R"(/api/([A-Za-z]+)/([A-Za-z0-9_]+))", route);
    d->server.Get(R"(/api/([A-Za-z]+)/([A-Za-z0-9_]+))", route);
    d->server.Get(R"(/files/([A-Za-z0-9_.\-]+))", [this](const httplib::Request &req,
                                                          httplib::Response &res) {
        QByteArray bytes;
        bool found = false;
        {
            std::shared_lock<std::shared_mutex> g(d->configLock);
            const QString name = QString::fromStdString(req.matches[1].str());
            found = d->files.contains(name);
            bytes = d->files.value(name);
        }
        res.set_header("Date", httpDate(QDateTime::currentDateTimeUtc()));
        if (!found) {
            res.status = 404;
            return;
        }
        res.set_content(bytes.toStdString(), "application/octet-stream");
    });
    // The payment pictures: a QR order's and the shop's fixed one, made from the store.
    d->server.Get(R"(/pay/([A-Za-z0-9_.\-]+))", [this](const httplib::Request &req,
                                                        httplib::Response &res) {
        QByteArray png;
        bool found = false;
        {
            std::shared_lock<std::shared_mutex> g(d->storeLock);
            found = payPicture(d->store, QString::fromStdString(req.matches[1].str()), &png);
        }
        res.set_header("Date", httpDate(QDateTime::currentDateTimeUtc()));
        if (!found) {
            res.status = 404;
            return;
        }
        res.set_content(png.toStdString(), "image/png");
    });
    // A body past the bound is refused with 413 while it is read, never kept whole.
    d->server.set_payload_max_length(kMaxBody);
    d->server.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        // A body without a stated length could only be measured by reading it all.
        if (req.method == "POST" && req.has_header("Transfer-Encoding")) {
            sendEnvelope(res, 411, fail(QStringLiteral("请求必须注明内容长度")));
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    d->server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.status == 413)
            sendEnvelope(
                res, 413,
                fail(QStringLiteral("请求内容过大，最多%1MB").arg(kMaxBody / (1024 * 1024))));
    });
    d->server.new_task_queue = [] { return new ConnectionThreads(kFirstThreads, kMaxThreads); };
    // Only one server may listen on a port: without SO_REUSEPORT a second back office
    // started on the same port fails to bind instead of sharing the requests (and the
    // held bills) with the first. SO_REUSEADDR still lets a restart take the port while
    // the old connections linger in TIME_WAIT.
    d->server.set_socket_options([this](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        d->listener = sock;
    });
    d->server.set_keep_alive_max_count(1000000);
    d->server.set_keep_alive_timeout(kKeepAliveSeconds);
    d->server.set_read_timeout(kReadSeconds, 0);
    d->server.set_tcp_nodelay(true);
}
BackOffice::~BackOffice() { stop(); }

// The system's reason why 127.0.0.1:port cannot be bound ("Address already in use").
static QString bindProblem(quint16 port)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QString why = QStringLiteral("cannot bind");
    if (::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    ::close(sock);
    if (why.contains(QStringLiteral("in use")))
        why += QStringLiteral(" (another back office or program listens there)");
    return why;
}

bool BackOffice::start(quint16 port)
{
    if (d->running)
        return true;
    int bound = 0;
    if (port == 0) {
        bound = d->server.bind_to_any_port("127.0.0.1");
    } else {
        bound = d->server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (bound <= 0) {
        d->error = port == 0 ? QStringLiteral("no free port on 127.0.0.1") : bindProblem(port);
        return false;
    }
    d->error.clear();
    // The library listens with a backlog of 5: a burst of connections beyond it would wait
    // for the client's SYN to be sent again (a second) before the server even sees them.
    if (d->listener >= 0)
        ::listen(d->listener, SOMAXCONN);
    d->port = bound;
    d->running = true;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Requests may come the moment start() returns.
    for (int i = 0; i < 200 && !d->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

void BackOffice::stop()
{
    if (!d->running)
        return;
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
    d->running = false;
}

bool BackOffice::isRunning() const { return d->running; }

QString BackOffice::errorString() const { return d->error; }

quint16 BackOffice::port() const { return static_cast<quint16>(d->port.load()); }

QString BackOffice::apiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/").arg(port());
}

QString BackOffice::editPasswordUrl() const
{
    return apiBase() + QStringLiteral("Common/EditPassword");
}

void BackOffice::setOverride(const QString &action, const Override &o)
{
    std::unique_lock<std::shared_mutex> g(d->configLock);
    d->overrides.insert(action, o);
}

void BackOffice::setReply(const QString &action, const QByteArray &body, int status)
{
    Override o;
    o.kind = Override::FixedReply;
    o.body = body;
    o.status = status;
    setOverride(action, o);
}

void BackOffice::setReply(const QString &action, const QJsonObject &envelope)
{
    setReply(action, QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

void BackOffice::setDelay(const QString &action, int ms)
{
    Override o;
    o.kind = Override::Delay;
    o.delayMs = ms;
    setOverride(action, o);
}

void BackOffice::setRefusal(const QString &action, int status)
{
    Override o;
    o.kind = Override::Refusal;
    o.status = status;
    setOverride(action, o);
}

void BackOffice::setGarbage(const QString &action)
{
    Override o;
    o.kind = Override::Garbage;
    setOverride(action, o);
}

void BackOffice::setDrop(const QString &action)
{
    Override o;
    o.kind = Override::Drop;
    setOverride(action, o);
}

void BackOffice::setLostReply(const QString &action)
{
    Override o;
    o.kind = Override::LostReply;
    setOverride(action, o);
}

void BackOffice::setLateReply(const QString &action, int ms)
{
    Override o;
    o.kind = Override::LateReply;
    o.delayMs = ms;
    setOverride(action, o);
}

void BackOffice::setGarbageAfterWork(const QString &action)
{
    Override o;
    o.kind = Override::GarbageAfterWork;
    setOverride(action, o);
}

void BackOffice::clearOverride(const QString &action)
{
    std::unique_lock<std::shared_mutex> g(d->configLock);
    d->overrides.remove(action);
}

void BackOffice::clearOverrides()
{
    std::unique_lock<std::shared_mutex> g(d->configLock);
    d->overrides.clear();
}

void BackOffice::setServerTime(const QDateTime &utc)
{
    std::unique_lock<std::shared_mutex> g(d->configLock);
    d->serverTime = utc.toUTC();
    d->clockSetAt = nowMs();
}

QList<RecordedRequest> BackOffice::requests(const QString &action) const
{
    std::lock_guard<std::mutex> g(d->logLock);
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : d->log)
        if (action.isEmpty() || r.action == action)
            out.append(r);
    return out;
}

int BackOffice::logCapacity()
{
    return kLogSize;
}

RecordedRequest BackOffice::lastRequest(const QString &action) const
{
    const QList<RecordedRequest> all = requests(action);
    return all.isEmpty() ? RecordedRequest() : all.last();
}

void BackOffice::clearLog()
{
    std::lock_guard<std::mutex> g(d->logLock);
    d->log.clear();
}

void BackOffice::withStore(const std::function<void(Store &)> &fn)
{
    std::unique_lock<std::shared_mutex> g(d->storeLock);
    fn(d->store);
}

void BackOffice::setFile(const QString &name, const QByteArray &bytes)
{
    std::unique_lock<std::shared_mutex> g(d->configLock);
    d->files.insert(name, bytes);
}

QString BackOffice::fileUrl(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/files/%2").arg(port()).arg(name);
}

QStringList BackOffice::actions() const
{
    std::shared_lock<std::shared_mutex> g(d->configLock);
    QStringList out = d->handlers.keys();
    std::sort(out.begin(), out.end());
    return out;
}

void BackOffice::setHandler(const QString &action, Handler h)
{
    std::unique_lock<std::shared_mutex> g(d->configLock);
    // A stand-in may change the store: it runs alone.
    d->readers.remove(action);
    d->handlers.insert(action, std::move(h));
}

} // namespace backoffice
