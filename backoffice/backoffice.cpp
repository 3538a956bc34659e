#include "backoffice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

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
        return okConv ? d : fallback;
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

void Store::reset()
{
    initSeedResources();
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

struct BackOffice::Impl
{
    httplib::Server server;
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> running{false};
    QString error; // why start() failed

    mutable std::mutex lock; // handlers, the store, overrides, the clock
    Store store;
    QHash<QString, Handler> handlers;
    QHash<QString, Override> overrides;
    QDateTime serverTime; // fixed clock for tests; invalid = real clock
    qint64 clockSetAt = 0;

    QHash<QString, QByteArray> files;

    mutable std::mutex logLock;
    QList<RecordedRequest> log;

    // Logins survive a reset of the store: a test that starts its data afresh keeps the
    // session it logged in with.
    mutable std::mutex sessionLock;
    QHash<QString, Session> sessions;

    void handle(const std::string &action, const httplib::Request &req, httplib::Response &res);
    QDateTime now() const;
    Session sessionOf(const httplib::Request &req) const;
    void keepSession(const QJsonObject &loginReply, httplib::Response &res);
};

const char *const kSessionCookie = "Token";

QStringList BackOffice::openActions()
{
    return {QStringLiteral("Common/GetVersion"), QStringLiteral("Common/UploadDataStatisLog"),
            QStringLiteral("Common/UserLogin")};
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
    // RFC 7231 IMF-fixdate, always in English whatever the process locale.
    const QLocale c = QLocale::c();
    return c.toString(utc.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toStdString();
}

void BackOffice::Impl::handle(const std::string &actionStd, const httplib::Request &req,
                              httplib::Response &res)
{
    const QString action = QString::fromStdString(actionStd);
    RecordedRequest rec;
    rec.action = action;
    rec.body = QByteArray::fromStdString(req.body);
    rec.json = QJsonDocument::fromJson(rec.body).object();
    for (const auto &h : req.headers)
        rec.headers.insert(QString::fromStdString(h.first).toLower(),
                           QString::fromStdString(h.second));
    rec.startedMs = nowMs();
    rec.remotePort = req.remote_port;

    Override ov;
    bool hasOverride = false;
    QDateTime stamp;
    {
        std::lock_guard<std::mutex> g(lock);
        auto it = overrides.constFind(action);
        if (it != overrides.constEnd()) {
            ov = it.value();
            hasOverride = true;
        }
        stamp = now();
    }
    res.set_header("Date", httpDate(stamp));

    auto finish = [&]() {
        rec.finishedMs = nowMs();
        std::lock_guard<std::mutex> g(logLock);
        log.append(rec);
    };

    if (hasOverride && ov.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ov.delayMs));

    if (hasOverride && ov.kind != Override::Delay) {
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
        case Override::Delay:
            break;
        }
        finish();
        return;
    }

    QJsonObject reply;
    const Session session = sessionOf(req);
    {
        std::lock_guard<std::mutex> g(lock);
        const Handler h = handlers.value(action);
        if (!h) {
            res.status = 404;
            reply = fail(QStringLiteral("未知的接口: ") + action);
        } else if (session.token.isEmpty() && !openActions().contains(action)) {
            // Ids in a body prove nothing: only a login made here opens the shop's data.
            reply = fail(QStringLiteral("登录已失效，请重新登录"));
        } else {
            Context ctx{action, rec.json, rec.body, rec.headers, store, stamp, session};
            reply = h(ctx);
        }
    }
    if (action == QLatin1String("Common/UserLogin"))
        keepSession(reply, res);
    res.set_content(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
    finish();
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
            std::lock_guard<std::mutex> g(d->lock);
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
    // Only one server may listen on a port: without SO_REUSEPORT a second back office
    // started on the same port fails to bind instead of sharing the requests (and the
    // held bills) with the first. SO_REUSEADDR still lets a restart take the port while
    // the old connections linger in TIME_WAIT.
    d->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    d->server.set_keep_alive_max_count(1000000);
    d->server.set_keep_alive_timeout(5);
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
    std::lock_guard<std::mutex> g(d->lock);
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

void BackOffice::clearOverride(const QString &action)
{
    std::lock_guard<std::mutex> g(d->lock);
    d->overrides.remove(action);
}

void BackOffice::clearOverrides()
{
    std::lock_guard<std::mutex> g(d->lock);
    d->overrides.clear();
}

void BackOffice::setServerTime(const QDateTime &utc)
{
    std::lock_guard<std::mutex> g(d->lock);
    d->serverTime = utc.toUTC();
    d->clockSetAt = nowMs();
}

QList<RecordedRequest> BackOffice::requests(const QString &action) const
{
    std::lock_guard<std::mutex> g(d->logLock);
    if (action.isEmpty())
        return d->log;
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : d->log)
        if (r.action == action)
            out.append(r);
    return out;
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
    std::lock_guard<std::mutex> g(d->lock);
    fn(d->store);
}

void BackOffice::setFile(const QString &name, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> g(d->lock);
    d->files.insert(name, bytes);
}

QString BackOffice::fileUrl(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/files/%2").arg(port()).arg(name);
}

QStringList BackOffice::actions() const
{
    std::lock_guard<std::mutex> g(d->lock);
    QStringList out = d->handlers.keys();
    std::sort(out.begin(), out.end());
    return out;
}

void BackOffice::setHandler(const QString &action, Handler h)
{
    std::lock_guard<std::mutex> g(d->lock);
    d->handlers.insert(action, std::move(h));
}

} // namespace backoffice
