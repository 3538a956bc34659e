#include "backoffice.h"
#include "indexes.h"
#include "request.h"

#include <QCryptographicHash>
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
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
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

QJsonArray Store::list(const QString &name) const
{
    return m_lists.value(name);
}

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
    if (name == QLatin1String("users"))
        employeesChanged();
}

void Store::append(const QString &name, const QJsonObject &row)
{
    QJsonArray &rows = m_lists[name];
    rows.append(row);
    if (ListIndex *index = indexOf(name))
        index->added(rows.size() - 1, row);
    if (name == QLatin1String("users"))
        employeesChanged();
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
    const bool replaced = replaceRow(name, key, value, row);
    if (replaced && name == QLatin1String("users"))
        employeesChanged();
    return replaced;
}

bool Store::replaceRow(const QString &name, const QString &key, const QString &value,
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

QJsonObject Store::object(const QString &name) const
{
    return m_objects.value(name);
}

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
    m_employeesHad.clear();
    employeesChanged();
}

// Every change of the employees passes here, however a test or an action makes it, so that
// a stopped or removed employee's sessions end with the very change.
void Store::employeesChanged()
{
    m_employees.clear();
    for (const QJsonValue &v : m_lists.value(QStringLiteral("users"))) {
        const QJsonObject user = v.toObject();
        const QString id = text(user, QStringLiteral("UserId"));
        if (id.isEmpty())
            continue;
        m_employees.insert(id, user.value(QStringLiteral("IsStopped")).toBool());
        m_employeesHad.insert(id);
    }
}

bool Store::isWorkingEmployee(const QString &userId) const
{
    const auto it = m_employees.constFind(userId);
    return it != m_employees.constEnd() && !it.value();
}

bool Store::hadEmployee(const QString &userId) const
{
    return !userId.isEmpty() && m_employeesHad.contains(userId);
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
// What a log entry keeps of a cut body's JSON: its short top-level values, up to this many
// bytes of names and values, so that a body of many small keys is cut as its bytes are.
constexpr int kLogSummaryBytes = 4 * 1024;
// The action a log entry names, as long as any real one: the path of an unknown action may
// be as long as a request line.
constexpr int kLogActionBytes = 256;
// The headers a log entry keeps: in the order they came, up to this many bytes of names
// and values, each value cut to kLogHeaderValue bytes.
constexpr int kLogHeaderBytes = 4 * 1024;
constexpr int kLogHeaderValue = 1024;
// What a request's head may hold (more is answered 431): header lines, the length of one
// line (the request line too), and the whole of the request line and headers.
constexpr int kHeaderLines = 100;
constexpr size_t kHeaderLineBytes = 8 * 1024;
constexpr size_t kHeadBytes = 64 * 1024;
// Connections one client address may hold open, and all of them together; the time a
// request has to arrive whole (line, headers and body) once its first byte came; the
// time a connection may wait for its next request.
constexpr int kConnectionsPerAddress = 128;
constexpr int kConnections = 4096;
constexpr int kRequestMs = 10000;
constexpr int kIdleMs = 5000;
// The bytes of requests still coming that are held at once, all connections together:
// each request is read whole before it is answered, so that many connections sending
// large bodies and stopping short of their end could otherwise hold the memory of
// thousands of bodies.
constexpr qint64 kWaitingBytes = 256 * 1024 * 1024;
// How long the body of a refused request is read away after its answer, so that closing
// does not reset the connection before the client has read the answer.
constexpr int kDrainMs = 2000;
// Failed logins of one account from one client address answered at once; later answers
// for it to that address come one per delay.
constexpr int kFreeLoginFailures = 5;
constexpr int kLoginDelayMs = 1000;
// Failed logins of one account from all addresses together tried at once; later logins for
// it, from any address, are tried one per delay: a few a second, however many addresses
// guess.
constexpr int kAccountFreeFailures = 10;
constexpr int kAccountLoginDelayMs = 250;
// Failed logins older than this are forgotten.
constexpr qint64 kLoginMemoryMs = 15 * 60 * 1000;
// The accounts (each with one client address) whose failed logins are remembered at once.
constexpr int kLoginAccounts = 100000;
// Logins of one throttled account from one address that may wait for their turn; of all
// together, one per this many of the threads that answer. Each waiting login holds a
// thread: those beyond are refused at once, untried, so that guesses cannot hold the
// threads the till needs, nor guesses from one address the turns of another.
constexpr int kLoginWaitsPerAddress = 4;
constexpr int kThreadsPerLoginWait = 4;
// Threads answering requests that arrived whole: made as they are needed, up to a bound.
constexpr size_t kFirstWorkers = 8;
constexpr size_t kWorkers = 256;
// The threads that take up accepted connections (each only hands its socket on).
constexpr size_t kAcceptThreads = 1;

// The threads that answer requests. A request is read whole before a thread takes it, so
// a thread is held only while a request is answered, never by an idle or slow client. A
// thread that takes up a request while no other thread is free starts a spare one (up to
// a bound), so that the next request does not wait for one to start.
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

using Clock = std::chrono::steady_clock;

// Set while a thread answers a request whose reply closes the connection (a body that
// cannot be read is left unread): the next bytes are no request.
thread_local bool t_closeAfterReply = false;

int msUntil(Clock::time_point t)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), INT32_MAX));
}

void addressOf(const sockaddr_storage &addr, std::string &ip, int &port)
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

bool startsWithNoCase(const std::string &line, const char *name)
{
    const size_t n = std::strlen(name);
    return line.size() > n && line[n] == ':' && ::strncasecmp(line.data(), name, n) == 0;
}

// Where the first request of a connection's bytes ends, found as the library reads it: the
// head ends at the first empty line after the request line, and the body is as long as its
// "Content-Length" says. A request whose body has no stated length, is chunked or is past
// the bound is whole with its head: the library refuses it without waiting for a body.
struct RequestExtent
{
    enum State
    {
        Partial,
        Whole,
        HeadTooLarge // more header lines, or longer ones, than a request may send
    };
    State state = Partial;
    size_t size = 0;             // the request's bytes, once whole
    bool awaitsContinue = false; // the head is in and asks for "100 Continue" before its body
};

RequestExtent measureRequest(const std::string &bytes)
{
    RequestExtent r;
    size_t at = 0;
    int lines = 0;
    bool hasLength = false;
    bool chunked = false;
    bool expect = false;
    unsigned long long length = 0;
    bool lengthRead = true;
    for (;;) {
        const size_t nl = bytes.find('\n', at);
        const size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
        if (end - at > kHeaderLineBytes || end > kHeadBytes) {
            r.state = RequestExtent::HeadTooLarge;
            return r;
        }
        if (nl == std::string::npos)
            return r;
        const std::string line = bytes.substr(at, end - at);
        at = end;
        if (lines++ == 0)
            continue; // the request line
        if (line == "\r\n")
            break;
        if (lines - 1 > kHeaderLines) {
            r.state = RequestExtent::HeadTooLarge;
            return r;
        }
        if (startsWithNoCase(line, "Content-Length") && !hasLength) {
            hasLength = true;
            const size_t first = line.find_first_not_of(" \t", 15);
            const size_t last = line.find_last_not_of(" \t\r\n");
            const std::string value = first == std::string::npos || last < first
                                          ? std::string()
                                          : line.substr(first, last - first + 1);
            lengthRead = !value.empty() && value.size() <= 18 &&
                         value.find_first_not_of("0123456789") == std::string::npos;
            length = lengthRead ? std::stoull(value) : 0;
        } else if (startsWithNoCase(line, "Transfer-Encoding")) {
            chunked = true;
        } else if (startsWithNoCase(line, "Expect")) {
            std::string value = line.substr(7);
            std::transform(value.begin(), value.end(), value.begin(),
                           [](unsigned char ch) { return char(std::tolower(ch)); });
            expect = value.find("100-continue") != std::string::npos;
        }
    }
    r.size = at;
    if (hasLength && lengthRead && !chunked && length <= kMaxBody)
        r.size += size_t(length);
    r.state = bytes.size() >= r.size ? RequestExtent::Whole : RequestExtent::Partial;
    r.awaitsContinue = r.state == RequestExtent::Partial && expect;
    return r;
}

// One request that arrived whole, as the library reads it, answered on its connection.
// Reading past the request finds its end: nothing more is waited for.
class BufferedStream : public httplib::Stream
{
public:
    BufferedStream(socket_t sock, std::string bytes, int writeMs, std::string ip, int port)
        : m_sock(sock), m_bytes(std::move(bytes)), m_writeMs(writeMs), m_ip(std::move(ip)),
          m_port(port)
    {
    }

    // The bytes after the request: the start of the next one.
    std::string rest() const { return m_bytes.substr(m_off); }

    bool is_readable() const override { return m_off < m_bytes.size(); }
    bool is_writable() const override
    {
        pollfd p{m_sock, POLLOUT, 0};
        int r;
        do {
            r = ::poll(&p, 1, m_writeMs);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }

    ssize_t read(char *ptr, size_t size) override
    {
        const size_t n = std::min(size, m_bytes.size() - m_off);
        std::memcpy(ptr, m_bytes.data() + m_off, n);
        m_off += n;
        return static_cast<ssize_t>(n);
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
        ip = m_ip;
        port = m_port;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    socket_t m_sock;
    std::string m_bytes;
    size_t m_off = 0;
    int m_writeMs;
    std::string m_ip;
    int m_port;
};

// A connection whose refused request's body is read away after its answer.
struct Draining
{
    Clock::time_point deadline;
    size_t read = 0;
};

// An open connection between its requests.
struct Connection
{
    socket_t sock = INVALID_SOCKET;
    std::string ip;
    int port = 0;
    std::string bytes;          // what came of its next request (and of any after it)
    Clock::time_point since;    // when it began to wait: taken up, answered, or its first byte
    Clock::time_point deadline; // when it is closed unless its request came whole
    bool continued = false;     // "100 Continue" was sent for the request
};

// The library's server, but a connection holds a thread only while a request of it that
// arrived whole is answered. One thread watches every connection between its requests and
// reads what comes; a request must arrive whole (line, headers and body) within a bound of
// its first byte, and a connection may wait only so long for its next request. When an
// address (or the server) holds as many connections as it may, a new one takes the place
// of the one that has waited longest without a whole request: clients that open many
// connections and trickle bytes into them, or leave them idle, cannot keep anyone else
// out, the till's own address included.
class GuardedServer : public httplib::Server
{
public:
    std::atomic<int> perAddress{kConnectionsPerAddress};
    std::atomic<int> requestMs{kRequestMs};
    std::atomic<int> idleMs{kIdleMs};
    std::atomic<int> workers{int(kWorkers)};
    std::atomic<qint64> waitingBytes{kWaitingBytes};

    // Before the server listens: the watching thread and the workers.
    void startConnections()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stopping = false;
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        m_workers = std::make_unique<ConnectionThreads>(
            std::min<size_t>(kFirstWorkers, size_t(std::max(1, workers.load()))),
            size_t(std::max(1, workers.load())));
        m_watcher = std::thread([this] { watch(); });
    }

    // After the server stopped listening: every connection is closed, and the answers
    // being made are waited for.
    void stopConnections()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_stopping = true;
        }
        wake();
        if (m_watcher.joinable())
            m_watcher.join();
        {
            std::lock_guard<std::mutex> g(m_lock);
            for (auto &e : m_waiting)
                closeSocket(e.second.sock);
            m_waiting.clear();
            m_held = 0;
            for (auto &e : m_draining)
                closeSocket(e.first);
            m_draining.clear();
        }
        if (m_workers)
            m_workers->shutdown();
        std::lock_guard<std::mutex> g(m_lock);
        m_workers.reset();
        m_open.clear();
        m_total = 0;
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
        m_wakeFd = -1;
    }

private:
    enum class Outcome
    {
        Waiting,
        Whole,
        Closed
    };

    // An accepted connection is handed to the watching thread; the accepting thread is
    // free at once.
    bool process_and_close_socket(socket_t sock) override
    {
        Connection c;
        c.sock = sock;
        {
            sockaddr_storage addr{};
            socklen_t len = sizeof(addr);
            if (::getpeername(sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
                addressOf(addr, c.ip, c.port);
        }
        int yes = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        {
            std::lock_guard<std::mutex> g(m_lock);
            const bool roomForAddress =
                m_open[c.ip] < perAddress.load() || evictLongestWaiting(&c.ip);
            const bool room =
                roomForAddress && (m_total < kConnections || evictLongestWaiting(nullptr));
            if (m_stopping || !room) {
                if (m_open[c.ip] == 0)
                    m_open.erase(c.ip);
                refuse(sock);
                return false;
            }
            ++m_open[c.ip];
            ++m_total;
            c.since = Clock::now();
            c.deadline = c.since + std::chrono::milliseconds(idleMs.load());
            wait(std::move(c));
        }
        wake();
        return true;
    }

    // Closes the connection of `ip` (of any address when null) that has waited longest
    // for a whole request; false when every one is being answered. Under m_lock.
    bool evictLongestWaiting(const std::string *ip)
    {
        auto oldest = m_waiting.end();
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            if ((!ip || it->second.ip == *ip) &&
                (oldest == m_waiting.end() || it->second.since < oldest->second.since))
                oldest = it;
        }
        if (oldest == m_waiting.end())
            return false;
        closeLocked(stopWaiting(oldest));
        return true;
    }

    // While the requests still coming hold more bytes than they may, the one holding most
    // is closed: a till's request, which comes whole at once, is never the one. Under
    // m_lock.
    void evictLargestWhileOver()
    {
        while (m_held > waitingBytes.load() && !m_waiting.empty()) {
            auto largest = m_waiting.begin();
            for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
                if (it->second.bytes.size() > largest->second.bytes.size())
                    largest = it;
            }
            closeLocked(stopWaiting(largest));
        }
    }

    // A connection starts or stops waiting for the rest of its request; the bytes it holds
    // meanwhile are counted. Under m_lock.
    void wait(Connection c)
    {
        m_held += qint64(c.bytes.size());
        const socket_t sock = c.sock;
        m_waiting.emplace(sock, std::move(c));
    }
    Connection stopWaiting(std::unordered_map<socket_t, Connection>::iterator it)
    {
        Connection c = std::move(it->second);
        m_waiting.erase(it);
        m_held -= qint64(c.bytes.size());
        return c;
    }

    static void closeSocket(socket_t sock)
    {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }

    // A connection's end: its socket closed and its place given up. Under m_lock.
    void closeLocked(const Connection &c)
    {
        closeSocket(c.sock);
        release(c);
    }
    void release(const Connection &c)
    {
        auto it = m_open.find(c.ip);
        if (it != m_open.end() && --it->second <= 0)
            m_open.erase(it);
        --m_total;
    }

    // A refused request's connection, its answer sent: the body that may still be coming
    // is read away by the watching thread, not by one that answers, until the client
    // closes, for a bounded time and size. Its place is given up at once. Under m_lock.
    void drainLocked(const Connection &c)
    {
        release(c);
        if (m_stopping || m_draining.size() >= size_t(kConnections)) {
            closeSocket(c.sock);
            return;
        }
        ::shutdown(c.sock, SHUT_WR);
        m_draining.emplace(c.sock, Draining{Clock::now() + std::chrono::milliseconds(kDrainMs), 0});
    }
    // Reads away what came; true when the connection is done with.
    static bool drainFrom(socket_t sock, Draining &d)
    {
        char chunk[16 * 1024];
        for (;;) {
            const ssize_t got = ::recv(sock, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return false;
            if (got <= 0)
                return true;
            d.read += size_t(got);
            if (d.read >= 2 * kMaxBody)
                return true;
        }
    }

    void close(const Connection &c)
    {
        std::lock_guard<std::mutex> g(m_lock);
        closeLocked(c);
    }

    void wake()
    {
        if (m_wakeFd >= 0) {
            const uint64_t one = 1;
            const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
            (void)n;
        }
    }

    // What a connection's bytes hold: a whole request, a head past the bounds (answered
    // 431), or a request still coming (told to go on when it waits for "100 Continue").
    Outcome settle(Connection &c)
    {
        const RequestExtent extent = measureRequest(c.bytes);
        if (extent.state == RequestExtent::Whole)
            return Outcome::Whole;
        if (extent.state == RequestExtent::HeadTooLarge) {
            static const std::string body =
                QJsonDocument(fail(QStringLiteral("请求头过大：最多%1行，每行最多%2KB，共%3KB")
                                       .arg(kHeaderLines)
                                       .arg(kHeaderLineBytes / 1024)
                                       .arg(kHeadBytes / 1024)))
                    .toJson(QJsonDocument::Compact)
                    .toStdString();
            sendAndClose(c.sock, "431 Request Header Fields Too Large", body);
            return Outcome::Closed;
        }
        if (extent.awaitsContinue && !c.continued) {
            static const char go[] = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(c.sock, go, sizeof(go) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            c.continued = true;
        }
        return Outcome::Waiting;
    }

    // Reads what arrived on a waiting connection, no more than its request can still
    // take. Under m_lock.
    Outcome readFrom(Connection &c)
    {
        char chunk[16 * 1024];
        const ssize_t got = ::recv(c.sock, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return Outcome::Waiting;
        if (got <= 0)
            return Outcome::Closed;
        if (c.bytes.empty()) {
            c.since = Clock::now();
            c.deadline = c.since + std::chrono::milliseconds(requestMs.load());
        }
        c.bytes.append(chunk, size_t(got));
        m_held += got;
        return settle(c);
    }

    void watch()
    {
        std::vector<pollfd> fds;
        for (;;) {
            int wait = 1000;
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (m_stopping)
                    return;
                fds.clear();
                fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
                for (const auto &e : m_waiting) {
                    fds.push_back(pollfd{e.first, POLLIN, 0});
                    wait = std::min(wait, msUntil(e.second.deadline));
                }
                for (const auto &e : m_draining) {
                    fds.push_back(pollfd{e.first, POLLIN, 0});
                    wait = std::min(wait, msUntil(e.second.deadline));
                }
            }
            const int r = ::poll(fds.data(), nfds_t(fds.size()), wait);
            if (r < 0 && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (fds[0].revents & POLLIN) {
                uint64_t count = 0;
                while (::read(m_wakeFd, &count, sizeof(count)) > 0) {
                }
            }
            std::vector<Connection> whole;
            {
                std::lock_guard<std::mutex> g(m_lock);
                for (size_t i = 1; r > 0 && i < fds.size(); ++i) {
                    // A socket closed meanwhile may have given its number to a new one:
                    // that one is only read, never closed, for an event that was not its.
                    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    auto it = m_waiting.find(fds[i].fd);
                    if (it == m_waiting.end()) {
                        auto drained = m_draining.find(fds[i].fd);
                        if (drained != m_draining.end() &&
                            drainFrom(drained->first, drained->second)) {
                            closeSocket(drained->first);
                            m_draining.erase(drained);
                        }
                        continue;
                    }
                    const Outcome o = readFrom(it->second);
                    if (o == Outcome::Whole)
                        whole.push_back(stopWaiting(it));
                    else if (o == Outcome::Closed)
                        closeLocked(stopWaiting(it));
                }
                evictLargestWhileOver();
                for (auto it = m_waiting.begin(); it != m_waiting.end();) {
                    auto next = std::next(it);
                    if (msUntil(it->second.deadline) == 0)
                        closeLocked(stopWaiting(it));
                    it = next;
                }
                for (auto it = m_draining.begin(); it != m_draining.end();) {
                    if (msUntil(it->second.deadline) == 0) {
                        closeSocket(it->first);
                        it = m_draining.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            for (Connection &c : whole)
                answer(std::move(c));
        }
    }

    void answer(Connection c)
    {
        auto job = std::make_shared<Connection>(std::move(c));
        m_workers->enqueue([this, job] { serve(std::move(*job)); });
    }

    // Answers the whole request at the start of the connection's bytes, then hands the
    // connection back to be watched for its next one.
    void serve(Connection c)
    {
        const int writeMs =
            static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
        BufferedStream strm(c.sock, std::move(c.bytes), writeMs, c.ip, c.port);
        t_closeAfterReply = false;
        bool closed = false;
        const bool ret = process_request(strm, false, closed, [](httplib::Request &) {});
        c.bytes = strm.rest();
        const bool refused = t_closeAfterReply;
        Outcome next = Outcome::Closed;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (ret && !closed && !refused && !m_stopping) {
                c.since = Clock::now();
                c.deadline = c.since + std::chrono::milliseconds(
                                           c.bytes.empty() ? idleMs.load() : requestMs.load());
                c.continued = false;
                next = c.bytes.empty() ? Outcome::Waiting : settle(c);
            }
            if (refused)
                drainLocked(c);
            else if (next == Outcome::Closed)
                closeLocked(c);
            else if (next == Outcome::Waiting)
                wait(c);
        }
        if (next == Outcome::Whole)
            answer(std::move(c));
        else if (next == Outcome::Waiting || refused)
            wake();
    }

    static void sendAndClose(socket_t sock, const std::string &status, const std::string &body)
    {
        const std::string reply = "HTTP/1.1 " + status +
                                  "\r\nContent-Type: application/json; charset=utf-8\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(sock, SHUT_WR);
        // What the client sent already is read away, so that closing does not reset the
        // connection before the answer is read.
        char drain[1024];
        while (::recv(sock, drain, sizeof(drain), MSG_DONTWAIT) > 0) {
        }
    }

    // A connection for which there is no room, every place being taken by a request
    // that is being answered, is told so and closed at once.
    static void refuse(socket_t sock)
    {
        static const std::string body = QJsonDocument(fail(QStringLiteral("连接过多，请稍后再试")))
                                            .toJson(QJsonDocument::Compact)
                                            .toStdString();
        sendAndClose(sock, "503 Service Unavailable", body);
        ::close(sock);
    }

    std::mutex m_lock;
    std::unordered_map<socket_t, Connection> m_waiting; // between their requests
    qint64 m_held = 0;                                  // the bytes m_waiting holds
    std::unordered_map<socket_t, Draining> m_draining;  // refused, their answers sent
    std::unordered_map<std::string, int> m_open;        // connections by address
    int m_total = 0;
    bool m_stopping = false;
    int m_wakeFd = -1;
    std::thread m_watcher;
    std::unique_ptr<ConnectionThreads> m_workers;
};

// Failed logins of one account from one client address: how many, when its next answer
// may leave, how many of its logins wait for their turn (each holding a thread that
// answers), and how many were refused untried.
struct LoginFailures
{
    int failures = 0;
    Clock::time_point last;
    Clock::time_point nextAnswer;
    int waiting = 0;
    int refused = 0;
};

// Failed logins of one account from all addresses together, the logins being tried now
// (counted as they start, so that a burst cannot pass all at once before the first has
// failed), and when its next login may be tried.
struct AccountGuesses
{
    int failures = 0;
    int trying = 0;
    Clock::time_point last;
    Clock::time_point nextTurn;
};

// A login waiting for its turn: the account's and its address's records, and whether a login
// of a quieter address took its place.
struct LoginWaiter
{
    std::string account;
    std::string address;
    quint64 arrival = 0;
    bool forAccount = false; // waits for the account's turn, else for its address's
    bool dropped = false;
};

// Which records of failed logins one login goes by: its account at its client address, and
// its account from anywhere.
struct LoginKeys
{
    std::string address;
    std::string account;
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

    // Failed logins by account and client address, and by account alone, and the bounds of
    // their throttle. The logins waiting for a turn wake on loginWake.
    std::mutex loginLock;
    std::condition_variable loginWake;
    bool loginStopping = false;
    std::unordered_map<std::string, LoginFailures> loginFailures;
    std::unordered_map<std::string, AccountGuesses> accountGuesses;
    std::vector<LoginWaiter *> loginWaiters;
    quint64 loginArrivals = 0;
    int loginsWaiting = 0;
    std::atomic<int> freeLoginFailures{kFreeLoginFailures};
    std::atomic<int> loginDelayMs{kLoginDelayMs};
    std::atomic<int> loginAccounts{kLoginAccounts};

    // A reply a test made late is held back for its time, but no longer than the server
    // runs, nor than the test wants: stopping does not wait out the answers nobody waits
    // for any more, and a test that has seen what it waited for lets them go.
    std::mutex holdLock;
    std::condition_variable holdWake;
    bool stopping = false;
    quint64 releases = 0;
    int holding = 0;
    void holdBack(int ms)
    {
        std::unique_lock<std::mutex> g(holdLock);
        const quint64 released = releases;
        ++holding;
        holdWake.wait_for(g, std::chrono::milliseconds(ms),
                          [this, released] { return stopping || releases != released; });
        --holding;
    }

    void handle(const std::string &action, const httplib::Request &req, httplib::Response &res);
    // What a request asks of the store: the action, its handler, whether it only reads, the
    // right it needs and the employees its record is to be kept under.
    struct Dispatch
    {
        QString action;
        Handler handler;
        bool reader = false;
        QString right;
        QStringList namedEmployees;
    };
    // The action's reply, once the session still holds and the record may be kept as it
    // names; `sessionEnded` is set when the session's employee was stopped or removed.
    QJsonObject dispatch(const Dispatch &what, Context &ctx, bool *sessionEnded);
    QDateTime now() const;
    Session sessionOf(const httplib::Request &req) const;
    void keepSession(const QJsonObject &loginReply, httplib::Response &res);
    void record(RecordedRequest &&rec);
    LoginKeys loginKeys(const QJsonObject &body, const std::string &address) const;
    bool awaitLoginTurn(const LoginKeys &keys);
    bool awaitAddressTurn(const LoginKeys &keys, std::unique_lock<std::mutex> &g);
    bool awaitAccountTurn(const LoginKeys &keys, std::unique_lock<std::mutex> &g);
    bool takeWaitingPlace(const LoginKeys &keys, int waitsOfAddress);
    int loginPressure(const std::string &address) const;
    void refuseLogin(const std::string &address, Clock::time_point now);
    void countLogin(const LoginKeys &keys, bool succeeded);
    void makeRoomForLogin(Clock::time_point now);
    void makeRoomForAccount(Clock::time_point now);
};

const char *const kSessionCookie = "Token";
const char *const kAdminRight = "Admin";

bool Session::mayDo(const QString &right) const
{
    return loginType == 1 || isAdmin ||
           (right != QLatin1String(kAdminRight) && rights.contains(right));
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
        {QStringLiteral("Product/QueryProductList"), QStringLiteral("QueryProduct")},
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
// One exception: a save-once record (sale, return, top-up) sent from a session with every
// right keeps the employee it names. That is how a save left on a till by an employee who
// can no longer log in is stored under the one who rang it; no other session books a
// record to someone else. The ids so kept are returned: each must be an employee the shop
// has had, which only the store can tell.
static QStringList employeeFromSession(const QString &action, const Session &session,
                                       QJsonObject &body)
{
    static const QStringList records{QStringLiteral("Sale/AddSale"),
                                     QStringLiteral("Sale/AddSaleReturn"),
                                     QStringLiteral("Sale/AddSaleHangUp"),
                                     QStringLiteral("Sale/UserShift"),
                                     QStringLiteral("Sale/StartUserShiftInfo"),
                                     QStringLiteral("Print/SavePrintSetting"),
                                     QStringLiteral("ClientInfo/AddClientInfo"),
                                     QStringLiteral("ClientInfo/AddClientReceive")};
    // The password change refuses another employee's id with its own words.
    if (action == QLatin1String("Common/EditPassword"))
        return {};
    static const QStringList once = BackOffice::onceActions();
    const bool record = records.contains(action);
    QString employee = session.userId;
    bool keepNamed = false;
    if (once.contains(action) && session.mayDo(QString::fromLatin1(kAdminRight))) {
        for (const QString &key : {QStringLiteral("UserId"), QStringLiteral("CreateUserId")}) {
            const QString named = text(body, key).trimmed();
            if (!named.isEmpty()) {
                employee = named;
                keepNamed = true;
                break;
            }
        }
    }
    QStringList kept;
    for (const QString &key : {QStringLiteral("UserId"), QStringLiteral("CreateUserId")}) {
        if (keepNamed && !text(body, key).trimmed().isEmpty()) {
            // As stored: an id padded with blanks names nobody.
            kept.append(text(body, key));
            continue;
        }
        if (record || body.contains(key))
            body.insert(key, employee);
    }
    return kept;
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
    LogSlot::put(bytes, rec.action.toUtf8().left(kLogActionBytes));
    const bool cut = rec.body.size() > kLogBodyWhole;
    LogSlot::put(bytes, cut ? rec.body.left(kLogBodyCut) : rec.body);
    // The headers the log keeps of a request are bounded as its body is: a request of
    // many or long header lines does not grow the log by their size.
    int headerBytes = 0;
    for (auto it = rec.headers.constBegin(); it != rec.headers.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray value = it.value().toUtf8().left(kLogHeaderValue);
        headerBytes += name.size() + value.size();
        if (headerBytes > kLogHeaderBytes)
            break;
        LogSlot::put(bytes, name);
        LogSlot::put(bytes, value);
    }
    QJsonObject summary;
    if (cut) {
        int summaryBytes = 0;
        for (auto it = rec.json.begin(); it != rec.json.end(); ++it) {
            QJsonValue v = it.value();
            if (v.isArray() || v.isObject())
                continue;
            if (v.isString() && v.toString().size() > 256)
                v = v.toString().left(256);
            summaryBytes += it.key().toUtf8().size() + valueText(v).toUtf8().size();
            if (summaryBytes > kLogSummaryBytes)
                break;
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

// Logins are throttled per account as the login reads it, and per client address: the
// kind of login as the number it reads ("2", 2 and "2.00" are one), and the account name as
// it is matched (the merchant's without regard to case; an employee's within this back
// office's one shop, whatever the request names as its merchant). Any spelling of one
// account shares its guesses. The address keeps a flood of guesses from one client from
// locking the employee out at every other till: the flooding address alone waits. The
// account alone bounds the guesses of many addresses together.
LoginKeys BackOffice::Impl::loginKeys(const QJsonObject &body, const std::string &address) const
{
    const QString account =
        fieldText(body, {QStringLiteral("Account"), QStringLiteral("UserAccount")}).trimmed();
    double type = 0;
    const bool read = asNumber(field(body, {QStringLiteral("LoginType")}), &type);
    const int loginType = read && std::fabs(type) < 10 ? qRound(type) : 0;
    // Folded as the merchant's name is compared ("ſ" matches "s" there, which lower case
    // keeps apart), and kept as a digest: a made-up name of megabytes costs the record no
    // more than a real one, and the address adds nothing to it. An address holds no '|',
    // so the name after it cannot pass for another address, nor the account's own key (no
    // address) for an address's.
    const QByteArray kind = QByteArray::number(loginType == 1 || loginType == 2 ? loginType : 0);
    const QByteArray name = account.toCaseFolded().toUtf8();
    const auto digest = [](const QByteArray &key) {
        const QByteArray d = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        return std::string(d.constData(), size_t(d.size()));
    };
    return {digest(kind + '|' + QByteArray::fromStdString(address) + '|' + name),
            digest(kind + "||" + name)};
}

// Once an account has failed too often from an address, each answer for it to that
// address waits for its turn, one per delay, however many are asked at once; once it has
// failed too often from all addresses together, each login for it from anywhere waits for
// the account's turn, a few a second. False when the login is not to be tried: too many
// wait already (for the account from that address, or in all), a quieter address took its
// place, or the server stops meanwhile.
bool BackOffice::Impl::awaitLoginTurn(const LoginKeys &keys)
{
    std::unique_lock<std::mutex> g(loginLock);
    return awaitAddressTurn(keys, g) && awaitAccountTurn(keys, g);
}

// How hard an address presses an account: its failures, its logins refused untried and
// those waiting now. The address of an employee typing a password scores next to nothing;
// one of a swarm scores with every guess it sends.
int BackOffice::Impl::loginPressure(const std::string &address) const
{
    const auto it = loginFailures.find(address);
    return it == loginFailures.end()
               ? 0
               : it->second.failures + it->second.refused + it->second.waiting;
}

void BackOffice::Impl::refuseLogin(const std::string &address, Clock::time_point now)
{
    if (loginFailures.find(address) == loginFailures.end())
        makeRoomForLogin(now);
    LoginFailures &f = loginFailures[address];
    ++f.refused;
    f.last = now;
}

// Whether a login may wait for a turn: the address has few waiting, and a place is free in
// all, or one is taken from a login of an address that presses harder. Only an address
// that is not throttled itself takes a place: so a guessing swarm that holds every place
// cannot keep an employee at a quiet till from being tried.
bool BackOffice::Impl::takeWaitingPlace(const LoginKeys &keys, int waitsOfAddress)
{
    if (waitsOfAddress >= kLoginWaitsPerAddress)
        return false;
    const int allWaits = std::max(1, server.workers.load() / kThreadsPerLoginWait);
    if (loginsWaiting < allWaits)
        return true;
    const int mine = loginPressure(keys.address);
    if (mine >= freeLoginFailures)
        return false;
    LoginWaiter *harder = nullptr;
    int most = mine;
    for (LoginWaiter *w : loginWaiters) {
        const int p = w->dropped ? -1 : loginPressure(w->address);
        if (p > most || (harder && p == most && w->arrival > harder->arrival)) {
            harder = w;
            most = p;
        }
    }
    if (!harder)
        return false;
    harder->dropped = true;
    loginWake.notify_all();
    return true;
}

bool BackOffice::Impl::awaitAddressTurn(const LoginKeys &keys, std::unique_lock<std::mutex> &g)
{
    auto it = loginFailures.find(keys.address);
    if (it == loginFailures.end() || it->second.failures < freeLoginFailures)
        return true;
    if (!takeWaitingPlace(keys, it->second.waiting)) {
        refuseLogin(keys.address, Clock::now());
        return false;
    }
    const Clock::time_point turn = std::max(Clock::now(), it->second.nextAnswer);
    it->second.nextAnswer = turn + std::chrono::milliseconds(loginDelayMs.load());
    ++it->second.waiting;
    ++loginsWaiting;
    LoginWaiter me{keys.account, keys.address, ++loginArrivals, false, false};
    loginWaiters.push_back(&me);
    loginWake.wait_until(g, turn, [&] { return loginStopping || me.dropped; });
    loginWaiters.erase(std::find(loginWaiters.begin(), loginWaiters.end(), &me));
    --loginsWaiting;
    it = loginFailures.find(keys.address);
    if (it != loginFailures.end() && it->second.waiting > 0)
        --it->second.waiting;
    if (me.dropped)
        refuseLogin(keys.address, Clock::now());
    return !loginStopping && !me.dropped;
}

// The account's turns go one per kAccountLoginDelayMs, each to the waiting login whose
// address presses least (the earliest of those): an employee's own till comes before the
// addresses of a swarm, however many wait.
bool BackOffice::Impl::awaitAccountTurn(const LoginKeys &keys, std::unique_lock<std::mutex> &g)
{
    const auto account = [&] { return accountGuesses.find(keys.account); };
    const auto guessed = [&](Clock::time_point now) {
        const auto it = account();
        return it != accountGuesses.end() &&
               it->second.failures + it->second.trying >= kAccountFreeFailures &&
               (it->second.failures == 0 ||
                now - it->second.last <= std::chrono::milliseconds(kLoginMemoryMs));
    };
    // A login let through is counted as being tried until its answer is counted.
    const auto trying = [&](Clock::time_point now) {
        if (account() == accountGuesses.end())
            makeRoomForAccount(now);
        AccountGuesses &a = accountGuesses[keys.account];
        if (a.failures == 0 || now - a.last > std::chrono::milliseconds(kLoginMemoryMs)) {
            a.failures = 0;
            a.last = now;
        }
        ++a.trying;
        return true;
    };
    const auto othersWait = [&] {
        return std::any_of(loginWaiters.cbegin(), loginWaiters.cend(), [&](const LoginWaiter *w) {
            return w->forAccount && !w->dropped && w->account == keys.account;
        });
    };
    const auto takeTurn = [&](Clock::time_point now) {
        account()->second.nextTurn = now + std::chrono::milliseconds(kAccountLoginDelayMs);
    };
    Clock::time_point now = Clock::now();
    if (!guessed(now))
        return trying(now);
    if (now >= account()->second.nextTurn && !othersWait()) {
        takeTurn(now);
        return trying(now);
    }
    const auto waits = loginFailures.find(keys.address);
    if (!takeWaitingPlace(keys, waits == loginFailures.end() ? 0 : waits->second.waiting)) {
        refuseLogin(keys.address, now);
        return false;
    }
    if (loginFailures.find(keys.address) == loginFailures.end())
        makeRoomForLogin(now);
    ++loginFailures[keys.address].waiting;
    ++loginsWaiting;
    LoginWaiter me{keys.account, keys.address, ++loginArrivals, true, false};
    loginWaiters.push_back(&me);
    // The first in line: least pressure, then earliest.
    const auto first = [&] {
        const LoginWaiter *best = nullptr;
        int least = 0;
        for (const LoginWaiter *w : loginWaiters) {
            if (!w->forAccount || w->dropped || w->account != keys.account)
                continue;
            const int p = loginPressure(w->address);
            if (!best || p < least || (p == least && w->arrival < best->arrival)) {
                best = w;
                least = p;
            }
        }
        return best;
    };
    bool turned = false;
    while (!loginStopping && !me.dropped) {
        now = Clock::now();
        // The account's record gone (forgotten, or its room needed): nothing holds it back.
        if (!guessed(now)) {
            turned = true;
            break;
        }
        const Clock::time_point turn = account()->second.nextTurn;
        if (now >= turn && first() == &me) {
            takeTurn(now);
            turned = true;
            break;
        }
        // Every waiter looks again at the turn, as the order may have changed meanwhile; one
        // that is not first then waits for the first to go, a turn at most.
        loginWake.wait_until(g, now < turn ? turn
                                           : now + std::chrono::milliseconds(kAccountLoginDelayMs));
    }
    loginWaiters.erase(std::find(loginWaiters.begin(), loginWaiters.end(), &me));
    --loginsWaiting;
    const auto it = loginFailures.find(keys.address);
    if (it != loginFailures.end() && it->second.waiting > 0)
        --it->second.waiting;
    if (me.dropped)
        refuseLogin(keys.address, Clock::now());
    // The next in line looks again.
    loginWake.notify_all();
    return turned && trying(Clock::now());
}

// A success starts the account afresh at its address only: the failures from other
// addresses stay, or each login of the employee would hand a flooding client its free
// guesses again; so do the account's failures from all addresses together.
void BackOffice::Impl::countLogin(const LoginKeys &keys, bool succeeded)
{
    std::lock_guard<std::mutex> g(loginLock);
    const Clock::time_point now = Clock::now();
    const auto tried = accountGuesses.find(keys.account);
    if (tried != accountGuesses.end() && tried->second.trying > 0)
        --tried->second.trying;
    if (succeeded) {
        loginFailures.erase(keys.address);
        return;
    }
    if (loginFailures.find(keys.address) == loginFailures.end())
        makeRoomForLogin(now);
    LoginFailures &f = loginFailures[keys.address];
    if (f.failures > 0 && now - f.last > std::chrono::milliseconds(kLoginMemoryMs))
        f = LoginFailures();
    ++f.failures;
    f.last = now;
    if (f.failures == freeLoginFailures)
        f.nextAnswer = now + std::chrono::milliseconds(loginDelayMs.load());

    if (accountGuesses.find(keys.account) == accountGuesses.end())
        makeRoomForAccount(now);
    AccountGuesses &a = accountGuesses[keys.account];
    if (a.failures > 0 && now - a.last > std::chrono::milliseconds(kLoginMemoryMs))
        a.failures = 0;
    ++a.failures;
    a.last = now;
}

// Guesses at many accounts, or from many addresses, cannot grow the record without end,
// nor, by filling it, make it forget an account that is being throttled at an address:
// what goes first is what is forgotten anyway, then the entries with fewer failures than
// the throttle lets pass, and only when every one left is throttled, the half that failed
// longest ago.
template <typename Entry>
static void makeRoomIn(std::unordered_map<std::string, Entry> &record, size_t bound, int free,
                       Clock::time_point now)
{
    if (record.size() < bound)
        return;
    for (int pass = 0; pass < 2 && record.size() >= bound; ++pass) {
        for (auto it = record.begin(); it != record.end();) {
            const bool forgotten =
                now - it->second.last > std::chrono::milliseconds(kLoginMemoryMs);
            if (forgotten || (pass == 1 && it->second.failures < free))
                it = record.erase(it);
            else
                ++it;
        }
    }
    if (record.size() < bound)
        return;
    std::vector<Clock::time_point> lasts;
    lasts.reserve(record.size());
    for (const auto &e : record)
        lasts.push_back(e.second.last);
    const auto middle = lasts.begin() + std::ptrdiff_t(lasts.size() / 2);
    std::nth_element(lasts.begin(), middle, lasts.end());
    const Clock::time_point cut = *middle;
    for (auto it = record.begin(); it != record.end();)
        it = it->second.last <= cut ? record.erase(it) : std::next(it);
}

void BackOffice::Impl::makeRoomForLogin(Clock::time_point now)
{
    makeRoomIn(loginFailures, size_t(std::max(1, loginAccounts.load())), freeLoginFailures, now);
}

void BackOffice::Impl::makeRoomForAccount(Clock::time_point now)
{
    makeRoomIn(accountGuesses, size_t(std::max(1, loginAccounts.load())), kAccountFreeFailures,
               now);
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

QJsonObject BackOffice::Impl::dispatch(const Dispatch &what, Context &ctx, bool *sessionEnded)
{
    // Asked under the same lock as the action runs: an employee stopped or removed by then
    // stores nothing more, however close the two come.
    const bool sessionNeeded = !ctx.session.token.isEmpty() && !kOpenActions.contains(what.action);
    const auto refusal = [&]() -> QJsonObject {
        if (sessionNeeded && !store.isWorkingEmployee(ctx.session.userId)) {
            *sessionEnded = true;
            return fail(QStringLiteral("登录已失效，请重新登录"));
        }
        if (!what.right.isEmpty() && !ctx.session.mayDo(what.right))
            return fail(QStringLiteral("对不起，您无权进行该操作"));
        return QJsonObject();
    };
    if (what.reader) {
        std::shared_lock<std::shared_mutex> g(storeLock);
        const QJsonObject refused = refusal();
        return refused.isEmpty() ? what.handler(ctx) : refused;
    }
    std::unique_lock<std::shared_mutex> g(storeLock);
    const QJsonObject refused = refusal();
    if (!refused.isEmpty())
        return refused;
    QString once;
    if (kOnceActions.contains(what.action)) {
        QString error;
        if (!tillBillId(ctx.body, &once, &error))
            return fail(error);
    }
    // A record kept under the employee it names is stored only under one the shop has had:
    // anything else would be a sale of nobody, never to be found under an employee.
    const bool namedKnown =
        std::all_of(what.namedEmployees.cbegin(), what.namedEmployees.cend(),
                    [this](const QString &id) { return store.hadEmployee(id); });
    const auto act = [&] {
        return namedKnown ? what.handler(ctx) : fail(QStringLiteral("员工不存在"));
    };
    if (once.isEmpty())
        return act();
    // One result per record of one account: a repeat gets the first answer and changes
    // nothing (no second charge, no second bill).
    const QString key =
        what.action + QLatin1Char('|') + ctx.session.contactId + QLatin1Char('|') + once;
    const QJsonObject first = store.savedReply(key);
    if (!first.isEmpty())
        return first;
    QJsonObject reply = act();
    if (reply.value(QStringLiteral("IsSuccess")) == QJsonValue(true)) {
        store.keepReply(key, reply);
        return reply;
    }
    // A refusal for a right the record needs is about who sends it: the employee who rang
    // it may send it again. It names no id, as a refusal before the action does.
    if (!ctx.refusedForRight.isEmpty())
        return reply;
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
            res.set_content_provider(1024, "application/json",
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
    if (!h) {
        res.status = 404;
        reply = fail(QStringLiteral("未知的接口: ") + action);
    } else if (session.token.isEmpty() && !kOpenActions.contains(action)) {
        // Ids in a body prove nothing: only a login made here opens the shop's data.
        reply = fail(QStringLiteral("登录已失效，请重新登录"));
    } else {
        const bool login = action == QLatin1String("Common/UserLogin");
        const LoginKeys loginAccount = login ? loginKeys(rec.json, req.remote_addr) : LoginKeys();
        if (login && !awaitLoginTurn(loginAccount)) {
            reply = fail(QStringLiteral("登录尝试过于频繁，请稍后再试"));
        } else {
            Context ctx{action, rec.json, rec.body, rec.headers, store, stamp, session, {}};
            Dispatch what{action, h, reader, rightFor(action, rec.json), {}};
            if (!session.token.isEmpty())
                what.namedEmployees = employeeFromSession(action, session, ctx.body);
            bool sessionEnded = false;
            reply = dispatch(what, ctx, &sessionEnded);
            if (sessionEnded) {
                std::unique_lock<std::shared_mutex> g(sessionLock);
                sessions.remove(session.token);
            }
            if (login)
                countLogin(loginAccount,
                           reply.value(QStringLiteral("IsSuccess")) == QJsonValue(true));
        }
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
    d->server.Get(R"(/files/([A-Za-z0-9_.\-]+))",
                  [this](const httplib::Request &req, httplib::Response &res) {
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
    d->server.Get(
        R"(/pay/([A-Za-z0-9_.\-]+))", [this](const httplib::Request &req, httplib::Response &res) {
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
    d->server.new_task_queue = [] { return new ConnectionThreads(kAcceptThreads, kAcceptThreads); };
    // Only one server may listen on a port: without SO_REUSEPORT a second back office
    // started on the same port fails to bind instead of sharing the requests (and the
    // held bills) with the first. SO_REUSEADDR still lets a restart take the port while
    // the old connections linger in TIME_WAIT.
    d->server.set_socket_options([this](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        d->listener = sock;
    });
    d->server.set_tcp_nodelay(true);
}
BackOffice::~BackOffice()
{
    stop();
}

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
    {
        std::lock_guard<std::mutex> g(d->loginLock);
        d->loginStopping = false;
    }
    // The library listens with a backlog of 5: a burst of connections beyond it would wait
    // for the client's SYN to be sent again (a second) before the server even sees them.
    if (d->listener >= 0)
        ::listen(d->listener, SOMAXCONN);
    d->port = bound;
    d->running = true;
    d->server.startConnections();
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
    {
        std::lock_guard<std::mutex> g(d->loginLock);
        d->loginStopping = true;
    }
    d->loginWake.notify_all();
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.stopConnections();
    d->running = false;
}

bool BackOffice::isRunning() const
{
    return d->running;
}

QString BackOffice::errorString() const
{
    return d->error;
}

quint16 BackOffice::port() const
{
    return static_cast<quint16>(d->port.load());
}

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

int BackOffice::held() const
{
    std::lock_guard<std::mutex> g(d->holdLock);
    return d->holding;
}

void BackOffice::releaseHeld()
{
    {
        std::lock_guard<std::mutex> g(d->holdLock);
        ++d->releases;
    }
    d->holdWake.notify_all();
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

int BackOffice::logHeaderLimit()
{
    return kLogHeaderBytes;
}

void BackOffice::setConnectionLimits(int perAddress, int requestMs)
{
    d->server.perAddress = perAddress;
    d->server.requestMs = requestMs;
}

void BackOffice::setWaitingBytesLimit(qint64 bytes)
{
    d->server.waitingBytes = bytes;
}

void BackOffice::setIdleLimit(int ms)
{
    d->server.idleMs = ms;
}

void BackOffice::setWorkerLimit(int threads)
{
    d->server.workers = threads;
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

void BackOffice::setLoginMemory(int accounts)
{
    d->loginAccounts = accounts;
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

void BackOffice::setShopConfig(const QString &code, const QString &value)
{
    withStore([&](Store &s) {
        s.setField(QStringLiteral("sysconfig"), QStringLiteral("ConfigCode"), code,
                   QStringLiteral("ConfigValue"), value);
    });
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
