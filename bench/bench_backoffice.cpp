// Load on the local back office: product look-ups over kept-alive plain sockets, first
// from one client, then from 16 at once. Prints the requests per second of both, their
// ratio and the slowest request. Not a test: the figures depend on the machine.

#include "backoffice.h"
#include "rawhttp.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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
        requests.push_back(rawhttp::post("Product/QueryProductByBarCode",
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
            const int fd = rawhttp::connectLoopback(port);
            if (fd < 0) {
                ++failed;
                return;
            }
            while (!go)
                std::this_thread::yield();
            long n = 0;
            for (size_t k = static_cast<size_t>(i); Clock::now() < end; ++k) {
                const auto t0 = Clock::now();
                if (!rawhttp::exchange(fd, requests[k % requests.size()], nullptr)) {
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
    const int fd = rawhttp::connectLoopback(office.port());
    std::string reply;
    if (fd < 0 ||
        !rawhttp::exchange(fd,
                           rawhttp::post("Common/UserLogin",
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
