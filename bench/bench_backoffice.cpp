// Load on the local back office: product look-ups over kept-alive plain sockets, first
// from one client, then from 16 at once. Prints the requests per second of both, their
// ratio and the slowest request. Not a test: the figures depend on the machine.

#include "backoffice.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request on an open kept-alive socket; the reply body, or nothing when the reply
// was not read whole.
bool exchange(int fd, const std::string &request, std::string *body)
{
    if (::send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return false;
    std::string buf;
    char chunk[16384];
    size_t headerEnd = std::string::npos;
    size_t need = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buf.append(chunk, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = buf.find("\r\n\r\n");
            if (headerEnd == std::string::npos)
                continue;
            const size_t at = buf.find("Content-Length: ");
            if (at == std::string::npos || at > headerEnd)
                return false;
            need = headerEnd + 4 + std::strtoul(buf.c_str() + at + 16, nullptr, 10);
        }
        if (buf.size() >= need) {
            if (body)
                *body = buf.substr(headerEnd + 4, need - headerEnd - 4);
            return buf.compare(0, 12, "HTTP/1.1 200") == 0;
        }
    }
}

std::string post(const std::string &action, const std::string &body, const std::string &cookie)
{
    return "POST /api/" + action +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json; charset=utf-8\r\n" +
           cookie + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Result
{
    double perSecond = 0;
    double worstMs = 0;
    long requests = 0;
    long failures = 0;
};

// `clients` threads, each on its own connection, ask for products until `seconds` are up.
Result load(quint16 port, const std::string &cookie, int clients, double seconds)
{
    const std::vector<std::string> codes{"6921168509256", "6901939621271", "6970902010336",
                                         "6923452000098", "6901273020013", "6902888005006"};
    std::vector<std::string> requests;
    for (const std::string &c : codes)
        requests.push_back(post("Product/QueryProductByBarCode",
                                "{\"BarCode\":\"" + c + "\",\"SearchKey\":\"" + c +
                                    "\",\"ClientId\":\"\",\"Type\":\"1\",\"PageSize\":30,"
                                    "\"NowPage\":1}",
                                cookie));
    std::atomic<long> done{0};
    std::atomic<long> failed{0};
    std::vector<double> worst(static_cast<size_t>(clients), 0);
    std::atomic<bool> go{false};
    Clock::time_point end;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            const int fd = connectTo(port);
            if (fd < 0) {
                ++failed;
                return;
            }
            while (!go)
                std::this_thread::yield();
            long n = 0;
            for (size_t k = static_cast<size_t>(i); Clock::now() < end; ++k) {
                const auto t0 = Clock::now();
                if (!exchange(fd, requests[k % requests.size()], nullptr)) {
                    ++failed;
                    break;
                }
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                worst[static_cast<size_t>(i)] = std::max(worst[static_cast<size_t>(i)], ms);
                ++n;
            }
            done += n;
            ::close(fd);
        });
    }
    const auto start = Clock::now();
    end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    go = true;
    for (std::thread &t : threads)
        t.join();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    Result r;
    r.requests = done;
    r.failures = failed;
    r.perSecond = done / took;
    r.worstMs = *std::max_element(worst.begin(), worst.end());
    return r;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(0.2, std::atof(argv[1])) : 2.0;
    QTextStream out(stdout);

    backoffice::BackOffice office;
    if (!office.start(0)) {
        out << "the back office did not start: " << office.errorString() << Qt::endl;
        return 1;
    }
    // Every product query needs a login's session.
    const int fd = connectTo(office.port());
    std::string reply;
    if (fd < 0 || !exchange(fd,
                            post("Common/UserLogin",
                                 "{\"Account\":\"demo@shop.local\",\"Password\":\"123456\","
                                 "\"LoginType\":1}",
                                 std::string()),
                            &reply)) {
        out << "the login failed" << Qt::endl;
        return 1;
    }
    ::close(fd);
    const QString token = QJsonDocument::fromJson(QByteArray::fromStdString(reply))
                              .object()
                              .value(QStringLiteral("Data"))
                              .toObject()
                              .value(QStringLiteral("Token"))
                              .toString();
    const std::string cookie = "Cookie: Token=" + token.toStdString() + "\r\n";

    load(office.port(), cookie, 4, 0.2); // warm up: threads, caches
    const Result one = load(office.port(), cookie, 1, seconds);
    const Result many = load(office.port(), cookie, 16, seconds);
    const double ratio = one.perSecond > 0 ? many.perSecond / one.perSecond : 0;
    const unsigned cores = std::thread::hardware_concurrency();

    out << "product queries, kept-alive connections, " << seconds << " s each\n";
    out << QStringLiteral(" 1 client : %1 requests/s, slowest %2 ms (%3 requests, %4 failed)\n")
               .arg(one.perSecond, 0, 'f', 0)
               .arg(one.worstMs, 0, 'f', 1)
               .arg(one.requests)
               .arg(one.failures);
    out << QStringLiteral("16 clients: %1 requests/s, slowest %2 ms (%3 requests, %4 failed)\n")
               .arg(many.perSecond, 0, 'f', 0)
               .arg(many.worstMs, 0, 'f', 1)
               .arg(many.requests)
               .arg(many.failures);
    out << QStringLiteral("16 clients / 1 client: %1x (aim: at least 4x, no request over 100 ms)\n")
               .arg(ratio, 0, 'f', 2);
    if (ratio < 4 || many.worstMs > 100) {
        // Client and server share the machine: each client thread takes a core from the
        // server, and other work on the machine takes its share too.
        out << QStringLiteral("limit: %1 cores for 16 client threads and the server's threads; "
                              "load average %2 before this run's end\n")
                   .arg(cores)
                   .arg(loadAverage());
    }
    out.flush();
    office.stop();
    return many.failures + one.failures > 0 ? 1 : 0;
}
