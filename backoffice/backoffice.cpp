#include "backoffice.h"
#include "indexes.h"
#include "request.h"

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
#include <poll.h>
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
#include <unordered_map>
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

Store::Store()
    : m_salesIndex(new BillIndex(QStringLiteral("SaleId"))),
      m_returnsIndex(new BillIndex(QStringLiteral("ReturnId"))), m_productIndex(new ProductIndex)
{
    reset();
}

Store::~Store() = default;

ListIndex *Store::indexOf(const QString &name) const
{
    if (name == QLatin1String("sales"))
        return m_salesIndex.get();
    if (name == QLatin1String("salereturns"))
        return m_returnsIndex.get();
    if (name == QLatin1String("products"))
        return m_productIndex.get();
    return nullptr;
}

const BillIndex &Store::billIndex(const QString &name) const
{
    return name == QLatin1String("salereturns") ? *m_returnsIndex : *m_salesIndex;
}

const ProductIndex &Store::productIndex() const
{
    return *m_productIndex;
}

int Store::indexedRow(const QString &name, const QString &key, const QString &value) const
{
    const ListIndex *index = indexOf(name);
    return index ? index->firstWhere(key, value) : ListIndex::kNotKept;
}

QJsonArray Store::list(const QString &name) const { return m_lists.value(name); }

QJsonObject Store::row(const QString &name, int pos) const
{
    // Read in place: a copy of the list would change its count of users, which every
    // reader shares.
    const auto it = m_lists.constFind(name);
    return it == m_lists.constEnd() ? QJsonObject() : it->at(pos).toObject();
}

void Store::setList(const QString &name, const QJsonArray &rows)
{
    m_lists.insert(name, rows);
    if (ListIndex *index = indexOf(name))
        index->rebuild(rows);
}

void Store::append(const QString &name, const QJsonObject &row)
{
    QJsonArray &rows = m_lists[name];
    rows.append(row);
    if (ListIndex *index = indexOf(name))
        index->added(rows.size() - 1, row);
}

QJsonObject Store::find(const QString &name, const QString &key, const QString &value) const
{
    const int at = indexedRow(name, key, value);
    if (at != ListIndex::kNotKept)
        return at < 0 ? QJsonObject() : row(name, at);
    const auto rows = m_lists.constFind(name);
    if (rows == m_lists.constEnd())
        return QJsonObject();
    for (const QJsonValue &v : *rows) {
        const QJsonObject o = v.toObject();
        if (text(o, key) == value)
            return o;
    }
    return QJsonObject();
}

QJsonArray Store::filter(const QString &name, const QString &key, const QString &value) const
{
    QJsonArray out;
    const auto rows = m_lists.constFind(name);
    if (rows == m_lists.constEnd())
        return out;
    for (const QJsonValue &v : *rows) {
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
    ListIndex *index = indexOf(name);
    const int at = indexedRow(name, key, value);
    if (at != ListIndex::kNotKept) {
        if (at < 0)
            return false;
        rows.replace(at, row);
        index->replaced(at, row);
        return true;
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (text(rows.at(i).toObject(), key) == value) {
            rows.replace(i, row);
            if (index)
                index->replaced(i, row);
            return true;
        }
    }
    return false;
}

bool Store::setField(const QString &name, const QString &key, const QString &value,
                     const QString &field, const QJsonValue &v)
{
    QJsonObject row = find(name, key, value);
    if (row.isEmpty())
        return false;
    row.insert(field, v);
    return update(name, key, value, row);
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
    for (const QString &name :
         {QStringLiteral("sales"), QStringLiteral("salereturns"), QStringLiteral("products")})
        indexOf(name)->rebuild(m_lists.value(name));
}

// ---------------------------------------------------------------- server

namespace {

// What the server takes of one request: the till's largest posts (a sale of many lines,
// the statistics of a long offline spell) stay far below it.
constexpr size_t kMaxBody = 4 * 1024 * 1024;
// The requests kept for tests to read: the latest ones, so that a long run (a load test,
// a till left running for days) does not grow the log without end.
constexpr int kLogSize = 5000;
// A recorded body up to this length is kept whole (every ordinary request of the till);
// a longer one is kept as its first kLogBodyCut bytes, so that a stream of large posts
// cannot grow the log by their size.
constexpr int kLogBodyWhole = 64 * 1024;
constexpr int kLogBodyCut = 4 * 1024;
// Connections one client address may hold open, and the time a request has to send its
// request line and headers: a client that trickles them holds a thread for no longer.
constexpr int kConnectionsPerAddress = 128;
constexpr int kHeaderMs = 10000;
// Failed logins of one account answered at once; later answers for it come one per delay.
constexpr int kFreeLoginFailures = 5;
constexpr int kLoginDelayMs = 1000;
// Failed logins older than this are forgotten.
constexpr qint64 kLoginMemoryMs = 15 * 60 * 1000;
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

// The connections each client address holds open.
class AddressCount
{
public:
    bool admit(const std::string &address, int cap)
    {
        std::lock_guard<std::mutex> g(m_lock);
        int &n = m_open[address];
        if (n >= cap)
            return false;
        ++n;
        return true;
    }
    void release(const std::string &address)
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_open.find(address);
        if (it != m_open.end() && --it->second <= 0)
            m_open.erase(it);
    }

private:
    std::mutex m_lock;
    std::unordered_map<std::string, int> m_open;
};

using Clock = std::chrono::steady_clock;

// Set while a connection's thread answers a request whose reply closes the connection
// (a body that cannot be read is left unread): the next bytes are no request.
thread_local bool t_closeAfterReply = false;

int msUntil(Clock::time_point t)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), INT32_MAX));
}

// One connection's socket as the library reads a request from it, with a limit on the
// whole of the request line and headers besides the limit on each read.
class GuardedStream : public httplib::Stream
{
public:
    GuardedStream(socket_t sock, int readMs, int writeMs)
        : m_sock(sock), m_readMs(readMs), m_writeMs(writeMs)
    {
    }

    // The request's line and headers must be in by `deadline`.
    void startHeaders(Clock::time_point deadline)
    {
        m_deadline = deadline;
        m_inHeaders = true;
    }
    void headersDone() { m_inHeaders = false; }
    bool deadlinePassed() const { return m_deadlinePassed; }
    bool hasBuffered() const { return m_off < m_len; }

    bool is_readable() const override
    {
        int wait = m_readMs;
        if (m_inHeaders) {
            wait = std::min(wait, msUntil(m_deadline));
            if (wait == 0) {
                m_deadlinePassed = true;
                return false;
            }
        }
        if (waitFor(POLLIN, wait))
            return true;
        if (m_inHeaders && msUntil(m_deadline) == 0)
            m_deadlinePassed = true;
        return false;
    }
    bool is_writable() const override { return waitFor(POLLOUT, m_writeMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_off < m_len) {
            const size_t n = std::min(size, m_len - m_off);
            std::memcpy(ptr, m_buffer + m_off, n);
            m_off += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable())
            return -1;
        if (size >= sizeof(m_buffer))
            return receive(ptr, size);
        // The library reads a request line by the byte: one call of the system fills
        // the buffer for many of them.
        const ssize_t got = receive(m_buffer, sizeof(m_buffer));
        if (got <= 0)
            return got;
        m_len = static_cast<size_t>(got);
        m_off = std::min(size, m_len);
        std::memcpy(ptr, m_buffer, m_off);
        return static_cast<ssize_t>(m_off);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }
    socket_t socket() const override { return m_sock; }

    static void addressOf(const sockaddr_storage &addr, std::string &ip, int &port)
    {
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto *a = reinterpret_cast<const sockaddr_in *>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
            port = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto *a = reinterpret_cast<const sockaddr_in6 *>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
            port = ntohs(a->sin6_port);
        }
        ip = text;
    }

private:
    bool waitFor(short events, int ms) const
    {
        pollfd p{m_sock, events, 0};
        int r;
        do {
            r = ::poll(&p, 1, ms);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }
    ssize_t receive(char *ptr, size_t size)
    {
        ssize_t got;
        do {
            got = ::recv(m_sock, ptr, size, 0);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    socket_t m_sock;
    int m_readMs;
    int m_writeMs;
    Clock::time_point m_deadline;
    bool m_inHeaders = false;
    mutable bool m_deadlinePassed = false;
    char m_buffer[4096];
    size_t m_off = 0;
    size_t m_len = 0;
};

// The library's server with two bounds of its own on every connection: how many one
// client address may hold, and how long a request may take to send its line and headers.
// Without them a client that opens many connections and trickles a header line now and
// then (each within the read time-out) holds every thread and no one else is answered.
class GuardedServer : public httplib::Server
{
public:
    std::atomic<int> perAddress{kConnectionsPerAddress};
    std::atomic<int> headerMs{kHeaderMs};

private:
    bool process_and_close_socket(socket_t sock) override
    {
        std::string address;
        {
            sockaddr_storage addr{};
            socklen_t len = sizeof(addr);
            int port = 0;
            if (::getpeername(sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
                GuardedStream::addressOf(addr, address, port);
        }
        if (!m_open.admit(address, perAddress)) {
            refuse(sock);
            return false;
        }
        const auto ms = [](time_t sec, time_t usec) {
            return static_cast<int>(sec * 1000 + usec / 1000);
        };
        GuardedStream strm(sock, ms(read_timeout_sec_, read_timeout_usec_),
                           ms(write_timeout_sec_, write_timeout_usec_));
        bool ret = false;
        size_t left = keep_alive_max_count_;
        while (left > 0 && nextRequest(strm)) {
            strm.startHeaders(Clock::now() + std::chrono::milliseconds(headerMs.load()));
            bool closed = false;
            t_closeAfterReply = false;
            ret = process_request(strm, left == 1, closed,
                                  [&strm](httplib::Request &) { strm.headersDone(); });
            if (!ret || closed || strm.deadlinePassed() || t_closeAfterReply)
                break;
            --left;
        }
        m_open.release(address);
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ret;
    }

    // Waits for the first byte of the next request while the server runs, at most the
    // keep-alive time.
    bool nextRequest(GuardedStream &strm) const
    {
        if (strm.hasBuffered())
            return true;
        const Clock::time_point until =
            Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET) {
            const int wait = std::min(50, msUntil(until));
            pollfd p{strm.socket(), POLLIN, 0};
            const int r = ::poll(&p, 1, wait);
            if (r > 0)
                return true;
            if (r < 0 && errno != EINTR)
                return false;
            if (wait == 0)
                return false;
        }
        return false;
    }

    // A connection over its address's bound is told so and closed at once.
    static void refuse(socket_t sock)
    {
        static const std::string body =
            QJsonDocument(fail(QStringLiteral("连接过多，请稍后再试")))
                .toJson(QJsonDocument::Compact)
                .toStdString();
        const std::string reply = "HTTP/1.1 503 Service Unavailable\r\n"
                                  "Content-Type: application/json; charset=utf-8\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(sock, SHUT_WR);
        // What the client sent already is read away, so that closing does not reset the
        // connection before the answer is read.
        char drain[1024];
        while (::recv(sock, drain, sizeof(drain), MSG_DONTWAIT) > 0) {
        }
        ::close(sock);
    }

    AddressCount m_open;
};

// Failed logins of one account: how many, and when its next answer may leave.
struct LoginFailures
{
    int failures = 0;
    Clock::time_point last;
    Clock::time_point nextAnswer;
};

// One request as the log keeps it, in a slot of the log's ring that is written over by a
// later request. A request is mostly served by another thread than the one whose request
// it replaces, and a block of memory freed by another thread than the one that made it
// waits for that thread's allocator: so a slot keeps the request in one buffer of its own
// (its action, body and headers, each after its length), which the next request written
// there fills again without freeing it; it becomes a RecordedRequest when a test reads it.
struct LogSlot
{
    std::string bytes;
    QJsonObject summary;     // the JSON of a cut body
    bool bodyIsJson = false; // the request's JSON is its (whole) body read again
    qint64 bodySize = 0;
    qint64 startedMs = 0;
    qint64 finishedMs = 0;
    int remotePort = 0;

    static void put(std::string &to, const char *data, size_t size)
    {
        const quint32 n = quint32(size);
        to.append(reinterpret_cast<const char *>(&n), sizeof n);
        to.append(data, size);
    }
    static void put(std::string &to, const QByteArray &b)
    {
        put(to, b.constData(), size_t(b.size()));
    }
    // The field at `at`, which moves past it.
    QByteArray take(size_t &at) const
    {
        quint32 n = 0;
        std::memcpy(&n, bytes.data() + at, sizeof n);
        at += sizeof n;
        const QByteArray out(bytes.data() + at, int(n));
        at += n;
        return out;
    }
    bool isOf(const QByteArray &action) const
    {
        size_t at = 0;
        return action.isEmpty() || take(at) == action;
    }

    RecordedRequest recorded() const
    {
        RecordedRequest r;
        size_t at = 0;
        r.action = QString::fromUtf8(take(at));
        r.body = take(at);
        while (at < bytes.size()) {
            const QString name = QString::fromUtf8(take(at));
            r.headers.insert(name, QString::fromUtf8(take(at)));
        }
        r.json = bodyIsJson ? QJsonDocument::fromJson(r.body).object() : summary;
        r.bodySize = bodySize;
        r.startedMs = startedMs;
        r.finishedMs = finishedMs;
        r.remotePort = remotePort;
        return r;
    }
};

} // namespace

struct BackOffice::Impl
{
    GuardedServer server;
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

    // The latest kLogSize requests: `logCount` of them, the next one written at `logNext`.
    mutable std::mutex logLock;
    std::vector<LogSlot> log = std::vector<LogSlot>(size_t(kLogSize));
    size_t logNext = 0;
    size_t logCount = 0;
    // The slots of the log from the oldest request on, as `fn(slot)`; under logLock.
    template <typename Fn> void eachLogged(Fn fn) const
    {
        for (size_t i = 0; i < logCount; ++i)
            fn(log[(logNext + log.size() - logCount + i) % log.size()]);
    }

    // Logins survive a reset of the store: a test that starts its data afresh keeps the
    // session it logged in with. Every request reads them; only a login writes.
    mutable std::shared_mutex sessionLock;
    QHash<QString, Session> sessions;

    // Failed logins by account, and the bounds of their throttle.
    std::mutex loginLock;
    std::unordered_map<std::string, LoginFailures> loginFailures;
    std::atomic<int> freeLoginFailures{kFreeLoginFailures};
    std::atomic<int> loginDelayMs{kLoginDelayMs};

    // A reply a test made late is held back for its time, but no longer than the server
    // runs: stopping does not wait out the answers nobody waits for any more.
    std::mutex holdLock;
    std::condition_variable holdWake;
    bool stopping = false;
    void holdBack(int ms)
    {
        std::unique_lock<std::mutex> g(holdLock);
        holdWake.wait_for(g, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    void handle(const std::string &action, const httplib::Request &req, httplib::Response &res);
    QJsonObject dispatch(const QString &action, const Handler &h, bool reader, Context &ctx);
    QDateTime now() const;
    Session sessionOf(const httplib::Request &req) const;
    void keepSession(const QJsonObject &loginReply, httplib::Response &res);
    void record(RecordedRequest &&rec);
    std::string loginKey(const QJsonObject &body) const;
    void awaitLoginTurn(const std::string &key);
    void countLogin(const std::string &key, bool succeeded);
};

const char *const kSessionCookie = "Token";
const char *const kAdminRight = "Admin";

bool Session::mayDo(const QString &right) const
{
    return loginType == 1 || isAdmin || (right != QLatin1String(kAdminRight) && rights.contains(right));
}

// What a login's reply says the employee may do.
static void takeRights(Session &s, const QJsonObject &user)
{
    s.isAdmin = user.value(QStringLiteral("IsAdmin")).toBool();
    s.rights.clear();
    for (const QJsonValue &v : user.value(QStringLiteral("UserPerm")).toArray())
        s.rights.append(v.toString());
}

// The right each action needs, the one the till checks before it offers the action;
// actions not named need a session only. The keypad switch is the one setting of the
// shop that the till lets every employee save.
static QString rightFor(const QString &action, const QJsonObject &body)
{
    static const QHash<QString, QString> rights{
        {QStringLiteral("Sale/AddSale"), QStringLiteral("Sale")},
        {QStringLiteral("Sale/AddSaleHangUp"), QStringLiteral("Sale")},
        {QStringLiteral("Sale/QuerySaleHangUpDetail"), QStringLiteral("Sale")},
        {QStringLiteral("Sale/UserShift"), QStringLiteral("Sale")},
        {QStringLiteral("Coupon/TicketUsed"), QStringLiteral("Sale")},
        {QStringLiteral("Sale/AddSaleReturn"), QStringLiteral("SaleReturn")},
        {QStringLiteral("ClientInfo/AddClientInfo"), QStringLiteral("AddClient")},
        {QStringLiteral("ClientInfo/EditClientInfo"), QStringLiteral("AddClient")},
        {QStringLiteral("GoodsNotice/ConfirmGoods"), QStringLiteral("GoodsConfirm")},
        {QStringLiteral("GoodsNotice/EditNoticeState"), QStringLiteral("GoodsConfirm")},
    };
    if (action == QLatin1String("Common/SaveSysConfig"))
        return text(body, QStringLiteral("ConfigCode")) == QLatin1String("OpenKeyboard")
                   ? QString()
                   : QString::fromLatin1(kAdminRight);
    return rights.value(action);
}

// The employee of a request is the session's, whatever the body names: the keys that
// name the employee are set from the session. The records below always carry it.
static void employeeFromSession(const QString &action, const Session &session, QJsonObject &body)
{
    static const QStringList records{
        QStringLiteral("Sale/AddSale"),          QStringLiteral("Sale/AddSaleReturn"),
        QStringLiteral("Sale/AddSaleHangUp"),    QStringLiteral("Sale/UserShift"),
        QStringLiteral("Sale/StartUserShiftInfo"), QStringLiteral("Print/SavePrintSetting"),
        QStringLiteral("ClientInfo/AddClientInfo"), QStringLiteral("ClientInfo/AddClientReceive")};
    // The password change refuses another employee's id with its own words.
    if (action == QLatin1String("Common/EditPassword"))
        return;
    const bool record = records.contains(action);
    for (const QString &key : {QStringLiteral("UserId"), QStringLiteral("CreateUserId")}) {
        if (record || body.contains(key))
            body.insert(key, session.userId);
    }
}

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

// The lists above as every request reads them: without a copy of a list shared by all
// threads (whose count of users each copy would change).
static const QStringList kOpenActions = BackOffice::openActions();
static const QStringList kOnceActions = BackOffice::onceActions();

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
    std::shared_lock<std::shared_mutex> g(sessionLock);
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
    takeRights(s, data);
    if (s.token.isEmpty())
        return;
    {
        std::unique_lock<std::shared_mutex> g(sessionLock);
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
    // The request is written into this thread's buffer first, so that the lock is held
    // only while it is copied into its slot (whose buffer is mostly large enough already).
    thread_local std::string bytes;
    bytes.clear();
    LogSlot::put(bytes, rec.action.toUtf8());
    const bool cut = rec.body.size() > kLogBodyWhole;
    LogSlot::put(bytes, cut ? rec.body.left(kLogBodyCut) : rec.body);
    for (auto it = rec.headers.constBegin(); it != rec.headers.constEnd(); ++it) {
        LogSlot::put(bytes, it.key().toUtf8());
        LogSlot::put(bytes, it.value().toUtf8());
    }
    QJsonObject summary;
    if (cut) {
        for (auto it = rec.json.begin(); it != rec.json.end(); ++it) {
            const QJsonValue v = it.value();
            if (v.isString() && v.toString().size() > 256)
                summary.insert(it.key(), v.toString().left(256));
            else if (!v.isArray() && !v.isObject())
                summary.insert(it.key(), v);
        }
    }
    // A slot's buffer grown by a large request is let go of (outside the lock) once it is
    // far larger than what it holds.
    std::string dropped;
    {
        std::lock_guard<std::mutex> g(logLock);
        LogSlot &slot = log[logNext];
        logNext = (logNext + 1) % log.size();
        logCount = std::min(logCount + 1, log.size());
        if (slot.bytes.capacity() > 64 * 1024 && slot.bytes.capacity() > 4 * bytes.size())
            dropped.swap(slot.bytes);
        slot.bytes.assign(bytes);
        slot.summary = summary;
        // The JSON is the body's, unless the body could not be read (then it is empty).
        slot.bodyIsJson = !cut && !rec.json.isEmpty();
        slot.bodySize = rec.body.size();
        slot.startedMs = rec.startedMs;
        slot.finishedMs = rec.finishedMs;
        slot.remotePort = rec.remotePort;
    }
}

// Logins are throttled per account and kind of login.
std::string BackOffice::Impl::loginKey(const QJsonObject &body) const
{
    const QString account =
        fieldText(body, {QStringLiteral("Account"), QStringLiteral("UserAccount")}).trimmed();
    return (fieldText(body, {QStringLiteral("LoginType")}) + QLatin1Char('|') +
            fieldText(body, {QStringLiteral("ContactId")}).trimmed() + QLatin1Char('|') +
            account.toLower())
        .toStdString();
}

// Once an account has failed too often, each answer for it waits for its turn, one per
// delay, however many are asked at once.
void BackOffice::Impl::awaitLoginTurn(const std::string &key)
{
    Clock::time_point turn;
    {
        std::lock_guard<std::mutex> g(loginLock);
        auto it = loginFailures.find(key);
        if (it == loginFailures.end() || it->second.failures < freeLoginFailures)
            return;
        turn = std::max(Clock::now(), it->second.nextAnswer);
        it->second.nextAnswer = turn + std::chrono::milliseconds(loginDelayMs.load());
    }
    std::this_thread::sleep_until(turn);
}

void BackOffice::Impl::countLogin(const std::string &key, bool succeeded)
{
    std::lock_guard<std::mutex> g(loginLock);
    const Clock::time_point now = Clock::now();
    if (succeeded) {
        loginFailures.erase(key);
        return;
    }
    // Guesses at many accounts cannot grow the record without end.
    if (loginFailures.size() > 10000) {
        for (auto it = loginFailures.begin(); it != loginFailures.end();) {
            if (now - it->second.last > std::chrono::milliseconds(kLoginMemoryMs))
                it = loginFailures.erase(it);
            else
                ++it;
        }
        if (loginFailures.size() > 10000)
            loginFailures.clear();
    }
    LoginFailures &f = loginFailures[key];
    if (f.failures > 0 && now - f.last > std::chrono::milliseconds(kLoginMemoryMs))
        f = LoginFailures();
    ++f.failures;
    f.last = now;
    if (f.failures == freeLoginFailures)
        f.nextAnswer = now + std::chrono::milliseconds(loginDelayMs.load());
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
// empty request. The body read goes to `json` (empty when it is no object); on refusal
// `status` and `message` say why.
static bool acceptBody(const httplib::Request &req, const QByteArray &body, QJsonObject *json,
                       int *status, QString *message)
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
    *json = doc.object();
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
    if (kOnceActions.contains(action)) {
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
    QJsonObject reply = h(ctx);
    if (reply.value(QStringLiteral("IsSuccess")) == QJsonValue(true)) {
        store.keepReply(key, reply);
        return reply;
    }
    // The action itself refused this record, so nothing was stored under its id: the
    // answer says so by naming the id. A refusal before the action (the session, a right,
    // an unreadable body) names none and proves nothing about an earlier send.
    QJsonObject data = reply.value(QStringLiteral("Data")).toObject();
    data.insert(QStringLiteral("TillBillId"), once);
    data.insert(QStringLiteral("Stored"), false);
    reply.insert(QStringLiteral("Data"), data);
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
    const bool readable = acceptBody(req, rec.body, &rec.json, &refusedStatus, &refusal);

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
                        ov.kind == Override::GarbageAfterWork || ov.afterAction);
    if (hasOverride && !afterHandling && ov.delayMs > 0)
        holdBack(ov.delayMs);

    // The answer an override puts in place of the action's.
    const auto replaceAnswer = [&res, &ov] {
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
    };
    if (hasOverride && !afterHandling && ov.kind != Override::Delay) {
        replaceAnswer();
        record(std::move(rec));
        return;
    }

    QJsonObject reply;
    const Session session = sessionOf(req);
    const QString right = rightFor(action, rec.json);
    if (!h) {
        res.status = 404;
        reply = fail(QStringLiteral("未知的接口: ") + action);
    } else if (session.token.isEmpty() && !kOpenActions.contains(action)) {
        // Ids in a body prove nothing: only a login made here opens the shop's data.
        reply = fail(QStringLiteral("登录已失效，请重新登录"));
    } else if (!right.isEmpty() && !session.mayDo(right)) {
        reply = fail(QStringLiteral("对不起，您无权进行该操作"));
    } else {
        const bool login = action == QLatin1String("Common/UserLogin");
        const std::string loginAccount = login ? loginKey(rec.json) : std::string();
        if (login)
            awaitLoginTurn(loginAccount);
        Context ctx{action, rec.json, rec.body, rec.headers, store, stamp, session};
        if (!session.token.isEmpty())
            employeeFromSession(action, session, ctx.body);
        reply = dispatch(action, h, reader, ctx);
        if (login)
            countLogin(loginAccount, reply.value(QStringLiteral("IsSuccess")) == QJsonValue(true));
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
    if (afterHandling && ov.afterAction) {
        // The work is done and stored; the answer is not the server's.
        replaceAnswer();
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
        holdBack(ov.delayMs);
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
        takeRights(s, d->store.find(QStringLiteral("users"), QStringLiteral("UserId"), s.userId));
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
            t_closeAfterReply = true;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    d->server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.status == 413) {
            sendEnvelope(
                res, 413,
                fail(QStringLiteral("请求内容过大，最多%1MB").arg(kMaxBody / (1024 * 1024))));
            res.set_header("Connection", "close");
            t_closeAfterReply = true;
        }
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
    {
        std::lock_guard<std::mutex> g(d->holdLock);
        d->stopping = false;
    }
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
    {
        std::lock_guard<std::mutex> g(d->holdLock);
        d->stopping = true;
    }
    d->holdWake.notify_all();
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
    const QByteArray name = action.toUtf8();
    std::vector<LogSlot> kept;
    {
        std::lock_guard<std::mutex> g(d->logLock);
        d->eachLogged([&](const LogSlot &slot) {
            if (slot.isOf(name))
                kept.push_back(slot);
        });
    }
    QList<RecordedRequest> out;
    for (const LogSlot &slot : kept)
        out.append(slot.recorded());
    return out;
}

int BackOffice::logCapacity()
{
    return kLogSize;
}

int BackOffice::logBodyLimit()
{
    return kLogBodyWhole;
}

void BackOffice::setConnectionLimits(int perAddress, int headerMs)
{
    d->server.perAddress = perAddress;
    d->server.headerMs = headerMs;
}

int BackOffice::defaultConnectionsPerAddress()
{
    return kConnectionsPerAddress;
}

void BackOffice::setLoginThrottle(int freeFailures, int delayMs)
{
    d->freeLoginFailures = freeFailures;
    d->loginDelayMs = delayMs;
}

RecordedRequest BackOffice::lastRequest(const QString &action) const
{
    const QByteArray name = action.toUtf8();
    LogSlot last;
    bool found = false;
    {
        std::lock_guard<std::mutex> g(d->logLock);
        d->eachLogged([&](const LogSlot &slot) {
            if (slot.isOf(name)) {
                last = slot;
                found = true;
            }
        });
    }
    return found ? last.recorded() : RecordedRequest();
}

void BackOffice::clearLog()
{
    std::lock_guard<std::mutex> g(d->logLock);
    d->logCount = 0;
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
