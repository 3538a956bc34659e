/*
 * Sends the till's requests to the server and keeps what is learned on the way: the last error,
 * the server's date, its cookies and whether it can be reached. post builds the body with
 * ServerRequest, HttpRequest sends it and waits for the answer, and ServerReply::from turns the
 * result into message, data and success flag. Each finished request also updates the reachability
 * cache, which getNetIsConnection answers from and renews with a probe when it is stale. The
 * shared state sits in two function-local statics, each with its own mutex, because requests and
 * probes may run on different threads.
 */
#include "HttpClient.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "HttpTransport.h"
#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QTcpSocket>
#include <QUrl>
#include <QtDebug>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// ---------------------------------------------------------------- state
struct Pool
{
    // Atomic, so a request reads it without taking errLock.
    std::atomic<int> timeoutMs{15000};
    // Guards lastError, lastDateText and lastDate.
    std::mutex errLock;
    QString lastError;
    // The Date header of the last reply as it came; read only when asked for.
    std::string lastDateText;
    QDateTime lastDate; // the last one read that was a date
};

Pool &pool()
{
    static Pool p;
    return p;
}

void setError(const QString &e)
{
    Pool &p = pool();
    std::lock_guard<std::mutex> g(p.errLock);
    p.lastError = e;
}

// ---------------------------------------------------------------- reachability
struct Reach
{
    std::mutex lock;
    // -1 follows the real state; 0 and 1 force the answer to offline and online.
    int forced = -1;
    bool known = false;
    bool online = false;
    // Taken from the steady clock, so setting the system time does not make the cached answer look
    // fresh or stale.
    std::chrono::steady_clock::time_point stamp;
    // True while a background probe runs, so that calls made meanwhile do not start another one.
    bool probing = false;
};

Reach &reach()
{
    static Reach r;
    return r;
}

// Called after requests as well as probes. Each call renews the stamp, so a till that is busy
// sending requests seldom needs a probe.
void noteReachable(bool up)
{
    Reach &r = reach();
    std::lock_guard<std::mutex> g(r.lock);
    r.known = true;
    r.online = up;
    r.stamp = std::chrono::steady_clock::now();
}

// Only opens a TCP connection and drops it, sending no request. It blocks its thread for up to a
// second, so it must not be called with the reach lock held.
bool probeOnce()
{
    const QUrl u(ActionURL::URL_API_HOST);
    const int port = u.port(u.scheme() == QLatin1String("https") ? 443 : 80);
    QTcpSocket s;
    s.connectToHost(u.host(), static_cast<quint16>(port));
    const bool up = s.waitForConnected(1000);
    s.abort();
    return up;
}

QString transportError(const HttpTransport::Reply &reply)
{
    using HttpTransport::Failure;
    switch (reply.failure) {
    case Failure::Connection:
        return QStringLiteral("无法连接服务器");
    case Failure::Read:
        return QStringLiteral("读取服务器应答失败或超时");
    case Failure::Write:
        return QStringLiteral("发送请求失败");
    case Failure::ConnectionTimeout:
        return QStringLiteral("连接服务器超时");
    default:
        return QStringLiteral("网络错误: ") + QString::fromStdString(reply.failureText);
    }
}

} // namespace

// ---------------------------------------------------------------- ServerReply

ServerReply ServerReply::from(const HttpRequestResult &r)
{
    // There are three outcomes: no usable HTTP reply, where the message is the transport's own
    // text; a body without a readable JSON object; and a parsed reply, where the server's own
    // success flag decides ok.
    ServerReply s;
    s.transport = r.state;
    s.unanswered = r.unanswered;
    s.status = r.status;
    if (!r.state) {
        s.message = r.message;
        return s;
    }
    s.raw = StringUtil::QStringToQJson(r.message);
    // An empty object counts as unreadable too, since it carries neither a message nor a success
    // flag.
    if (s.raw.isEmpty()) {
        s.message = QStringLiteral("服务器应答无法识别");
        return s;
    }
    s.message = Json::text(s.raw, QStringLiteral("Message"));
    s.data = s.raw.value(QStringLiteral("Data"));
    s.ok = Json::succeeded(s.raw);
    return s;
}

bool ServerReply::outcomeUnknown() const
{
    if (ok)
        return false;
    // Tells whether the server may have carried out the action although no success was reported. A
    // lost answer or HTTP 500 gives true, and so does a 200 reply without a boolean IsSuccess. A
    // refused connection (status 0, not unanswered) or HTTP 404 gives false, as does a clear
    // IsSuccess of false.
    if (unanswered || status >= 500)
        return true;
    return transport && !raw.value(QStringLiteral("IsSuccess")).isBool();
}

QString ServerReply::ext(const QString &key) const
{
    // Data is searched first, then the top level of the reply. A key that is present in Data with
    // a null value is not undefined, so it hides one of the same name at the top level. When Data
    // is not an object, toObject gives an empty one and only the top level counts.
    QJsonValue v = data.toObject().value(key);
    if (v.isUndefined())
        v = raw.value(key);
    return Json::text(v);
}

// ---------------------------------------------------------------- HttpClient

HttpRequestResult HttpClient::HttpRequest(const QString &url, const QString &headerLines,
                                          const QString &body, const QString &extra)
{
    return HttpRequest(url, headerLines, body.toUtf8(), extra);
}

HttpRequestResult HttpClient::HttpRequest(const QString &url, const QString &headerLines,
                                          const QByteArray &body, const QString &)
{
    HttpRequestResult result;
    QString originText;
    QString path;
    if (!splitUrl(url, &originText, &path)) {
        result.message = QStringLiteral("无效的服务器地址: ") + url;
        setError(result.message);
        return result;
    }
    const QUrl u(url);
    const std::string origin = originText.toStdString();

    // Default headers, then the caller's lines, which replace a default of the same name.
    std::string contentType = "application/json; charset=utf-8";
    HttpTransport::Headers headers;
    headers.emplace_back("Accept", "application/json");
    {
        // The session's cookies go in as an ordinary default header, so a Cookie line from the
        // caller replaces them all.
        const QList<QNetworkCookie> cookies = Session::current().cookiesFor(u);
        QStringList parts;
        for (const QNetworkCookie &c : cookies)
            parts << QString::fromLatin1(c.toRawForm(QNetworkCookie::NameAndValueOnly));
        if (!parts.isEmpty())
            headers.emplace_back("Cookie", parts.join(QStringLiteral("; ")).toStdString());
    }
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    const QStringList lines = headerLines.split(lineBreaks, Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Splits at the first colon only, so a value may contain colons itself. A line without a
        // colon, or with nothing before it, is dropped.
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const std::string name = line.left(colon).trimmed().toStdString();
        const std::string value = line.mid(colon + 1).trimmed().toStdString();
        const QString qname = QString::fromStdString(name);
        // The transport writes these itself; a caller's wrong length would stall the request.
        if (qname.compare(QStringLiteral("Content-Length"), Qt::CaseInsensitive) == 0 ||
            qname.compare(QStringLiteral("Host"), Qt::CaseInsensitive) == 0)
            continue;
        // The content type is passed to post as an argument of its own; left among the headers it
        // would be given twice.
        if (qname.compare(QStringLiteral("Content-Type"), Qt::CaseInsensitive) == 0) {
            contentType = value;
            continue;
        }
        // Header names are compared without regard to case. This also removes an earlier line of
        // the caller, so of two lines with the same name the last one counts.
        for (auto it = headers.begin(); it != headers.end();) {
            if (QString::fromStdString(it->first).compare(QString::fromStdString(name),
                                                          Qt::CaseInsensitive) == 0)
                it = headers.erase(it);
            else
                ++it;
        }
        headers.emplace_back(name, value);
    }

    std::string missing;
    HttpTransport::Transport *transport = HttpTransport::instance(&missing);
    // Nothing was sent and nothing was learned about the server, so the reachability cache is left
    // as it was.
    if (!transport) {
        result.message = QStringLiteral("网络模块无法载入: ") + QString::fromStdString(missing);
        setError(result.message);
        qWarning().noquote() << "request failed:" << url << result.message;
        return result;
    }
    const HttpTransport::Reply res =
        transport->post(origin, path.toStdString(), headers, body.constData(),
                        static_cast<size_t>(body.size()), contentType, timeoutMs());
    if (res.failure != HttpTransport::Failure::None) {
        using HttpTransport::Failure;
        const Failure err = res.failure;
        result.message = transportError(res);
        // A failure while sending or waiting may come after the server had the whole
        // request; without a connection nothing was sent.
        result.unanswered = err == Failure::Read || err == Failure::Write ||
                            err == Failure::Canceled || err == Failure::Unknown;
        setError(result.message);
        // A server that accepted the connection but stalled is still reachable.
        noteReachable(err != Failure::Connection && err != Failure::ConnectionTimeout);
        qWarning().noquote() << "request failed:" << url << result.message;
        return result;
    }

    // A reply with any status proves that the server can be reached, even an HTTP 500.
    noteReachable(true);
    // Only the text is stored here; lastServerDate does the parsing when somebody asks.
    if (res.hasDate) {
        std::lock_guard<std::mutex> g(pool().errLock);
        pool().lastDateText = res.date;
    }
    // Done before the status is looked at, so cookies set by an error reply are kept as well.
    if (!res.setCookies.empty()) {
        QList<QNetworkCookie> got;
        for (const std::string &line : res.setCookies)
            got += QNetworkCookie::parseCookies(QByteArray::fromStdString(line));
        Session::current().keepCookies(got, u);
    }

    // Set for failed replies too, because outcomeUnknown needs it to tell a 5xx from a plain
    // refusal.
    result.status = res.status;
    // Only 200 counts as success; 204 or a redirect status ends as an error with state not set.
    if (res.status != 200) {
        result.message = QStringLiteral("服务器错误 (HTTP %1)").arg(res.status);
        setError(result.message);
    } else {
        result.state = true;
        result.message = QString::fromUtf8(res.body.data(), static_cast<int>(res.body.size()));
    }
    return result;
}

bool HttpClient::splitUrl(const QString &url, QString *origin, QString *pathAndQuery)
{
    // Cuts an address into what the transport connects to and what it asks for. The port is always
    // written out, 443 for https and 80 for http when the address names none, and a missing path
    // becomes a single slash. A fragment is dropped. On failure both outputs stay untouched.
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty() ||
        (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return false;
    const int defPort = u.scheme() == QLatin1String("https") ? 443 : 80;
    *origin = u.scheme() + QStringLiteral("://") + u.host() + QLatin1Char(':') +
              QString::number(u.port(defPort));
    QString path = u.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (u.hasQuery())
        path += QLatin1Char('?') + u.query(QUrl::FullyEncoded);
    *pathAndQuery = path;
    return true;
}

ServerReply HttpClient::post(const QString &action, const QJsonObject &request)
{
    return ServerReply::from(
        HttpRequest(ActionURL::api(action), QString(), ServerRequest::body(request), QString()));
}

bool HttpClient::getNetIsConnection(int) { return getNetIsConnection(); }

bool HttpClient::getNetIsConnection()
{
    Reach &r = reach();
    bool needFirst = false;
    bool startProbe = false;
    {
        std::lock_guard<std::mutex> g(r.lock);
        // A forced state wins over the cache and starts no probe.
        if (r.forced >= 0)
            return r.forced == 1;
        // Before anything is known the caller waits for a probe. After that the cache answers: a
        // result 2 s old is returned as it is, while one 4 s old is still returned but starts a
        // probe whose outcome later calls see.
        if (!r.known) {
            needFirst = true;
        } else if (!r.probing &&
                   std::chrono::steady_clock::now() - r.stamp > std::chrono::seconds(3)) {
            r.probing = true;
            startProbe = true;
        }
        if (!needFirst && !startProbe)
            return r.online;
    }
    if (needFirst) {
        // Runs after the block above has released the lock: noteReachable takes the same mutex,
        // which is not recursive, and would deadlock. Two first callers at the same time may
        // therefore each probe.
        noteReachable(probeOnce());
        std::lock_guard<std::mutex> g(r.lock);
        // Looked at again, since setForcedConnection may have been called while the probe was
        // running.
        return r.forced >= 0 ? r.forced == 1 : r.online;
    }
    // Renew in the background; answer from the cache meanwhile.
    std::thread([] {
        const bool up = probeOnce();
        noteReachable(up);
        std::lock_guard<std::mutex> g(reach().lock);
        // Cleared only after noteReachable has renewed the stamp; the other way round, a call in
        // between would find the old stamp and start a second probe.
        reach().probing = false;
    }).detach();
    std::lock_guard<std::mutex> g(r.lock);
    return r.online;
}

void HttpClient::setForcedConnection(int state)
{
    Reach &r = reach();
    std::lock_guard<std::mutex> g(r.lock);
    r.forced = state < 0 ? -1 : (state ? 1 : 0);
    // Leaving the forced state forgets the cached result, so the next query waits for a fresh
    // probe.
    if (state < 0)
        r.known = false;
}

QString HttpClient::strErrors()
{
    // A successful request does not clear the text, so it tells the last failure and not the state
    // of the last request.
    std::lock_guard<std::mutex> g(pool().errLock);
    return pool().lastError;
}

QDateTime HttpClient::lastServerDate()
{
    std::lock_guard<std::mutex> g(pool().errLock);
    Pool &p = pool();
    // Each header text is parsed at most once and then cleared. One that is not a date leaves the
    // previous date standing; before the first valid one the result is a null QDateTime.
    if (!p.lastDateText.empty()) {
        const QDateTime d = parseHttpDate(QByteArray::fromStdString(p.lastDateText));
        if (d.isValid())
            p.lastDate = d;
        p.lastDateText.clear();
    }
    return p.lastDate;
}

QDateTime HttpClient::parseHttpDate(const QByteArray &text)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT": fixed fields, English names, always GMT. A day of
    // one digit is taken too.
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QByteArray v = text.trimmed();
    // The position shared by the three helpers below. In the example above it goes from 0 to 3
    // after the day name, 5 after the comma and space, 7 after the day and 8 after the next space,
    // where the month begins.
    int at = 0;
    const auto name = [&v, &at](const char *const *names, int count) {
        for (int i = 0; i < count; ++i) {
            if (v.mid(at, 3) == names[i]) {
                at += 3;
                return i;
            }
        }
        return -1;
    };
    const auto literal = [&v, &at](const char *expected) {
        const int n = static_cast<int>(qstrlen(expected));
        if (v.mid(at, n) != expected)
            return false;
        at += n;
        return true;
    };
    // Reads up to `most` digits and gives -1 when there are fewer than `least`. With (1, 2) the
    // text "6 " gives 6; with (4, 4) a year written "94 " gives -1.
    const auto digits = [&v, &at](int least, int most) {
        int value = 0;
        int n = 0;
        while (n < most && at < v.size() && v.at(at) >= '0' && v.at(at) <= '9') {
            value = value * 10 + (v.at(at) - '0');
            ++at;
            ++n;
        }
        return n >= least ? value : -1;
    };
    // The weekday must be a known name but is not compared with the date.
    if (name(days, 7) < 0 || !literal(", "))
        return QDateTime();
    const int day = digits(1, 2);
    if (day < 0 || !literal(" "))
        return QDateTime();
    const int month = name(months, 12);
    if (month < 0 || !literal(" "))
        return QDateTime();
    const int year = digits(4, 4);
    if (year < 0 || !literal(" "))
        return QDateTime();
    const int hour = digits(2, 2);
    if (hour < 0 || !literal(":"))
        return QDateTime();
    const int minute = digits(2, 2);
    if (minute < 0 || !literal(":"))
        return QDateTime();
    const int second = digits(2, 2);
    // The position must have reached the end, so text after GMT makes the whole date invalid.
    if (second < 0 || !literal(" GMT") || at != v.size())
        return QDateTime();
    // name() counts from 0 and QDate from 1: Nov is found at 10 and becomes month 11.
    const QDate date(year, month + 1, day);
    const QTime time(hour, minute, second);
    // The digits alone would admit 31 Feb or 25:00:00; these are refused here, and so is a leap
    // second written as 60.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

int HttpClient::timeoutMs()
{
    return pool().timeoutMs.load();
}

void HttpClient::setTimeoutMs(int ms)
{
    // Zero or a negative value restores the default of 15 seconds.
    pool().timeoutMs = ms > 0 ? ms : 15000;
}

void HttpClient::resetConnections()
{
    if (HttpTransport::Transport *transport = HttpTransport::instance())
        transport->resetConnections();
}

// ---------------------------------------------------------------- ServerRequest

QJsonObject ServerRequest::make(const QJsonObject &own, int keys)
{
    const UserLoginInfo &u = ::Session::current().login();
    QJsonObject o;
    o.insert(QStringLiteral("ContactId"), u.ContactId);
    o.insert(QStringLiteral("SOBId"), u.SOBId);
    // keys is a set of bit flags, so the optional fields can be asked for in any combination;
    // ContactId and SOBId go in regardless.
    if (keys & WithUser)
        o.insert(QStringLiteral("UserId"), u.UserId);
    if (keys & WithDevice)
        o.insert(QStringLiteral("DeviceId"), u.DeviceId);
    if (keys & WithAppId)
        o.insert(QStringLiteral("APPid"), AppProperty::APPid);
    if (keys & WithSobState)
        o.insert(QStringLiteral("Sobstate"), u.SOBState);
    // Copied last, because insert replaces an existing key: a UserId in `own` wins over the one of
    // the login.
    for (auto it = own.begin(); it != own.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QByteArray ServerRequest::body(const QJsonObject &request)
{
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}
