// Load on the local back office. First product look-ups over kept-alive plain sockets,
// from one client, then from 16 at once: the requests per second of both, their ratio
// and the slowest request. Then the pages of the sales query and the product query on a
// shop of 10,000 bills and 10,000 products, timed one request at a time beside the same
// pages of a shop of 10 of each. Not a test: the figures depend on the machine.

#include "backoffice.h"
#include "rawhttp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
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

// ---------------------------------------------------------------- pages of a large shop

// The shop's clock during the page runs: an evening, so that the day holds every bill.
const QDateTime kEvening(QDate(2026, 3, 14), QTime(21, 0));
const QString kTill = QStringLiteral("F24E89E0-ECBA-4251-AE31-84914E2C6095");
const QString kShiftId = QStringLiteral("BENCH-SHIFT-0001");

QString stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// `count` bills of today made from the seeded sales (one in ten a return), spread from
// midnight to the evening over four tills and four cashiers; `cashier` is the one
// logged in, whose bills on the first till belong to an open shift.
void seedBills(backoffice::Store &s, int count, const QString &cashier)
{
    const QJsonArray models = s.list(QStringLiteral("sales"));
    const QStringList tills{kTill, QStringLiteral("TILL-2"), QStringLiteral("TILL-3"),
                            QStringLiteral("TILL-4")};
    const QStringList cashiers{cashier, QStringLiteral("CASHIER-2"), QStringLiteral("CASHIER-3"),
                               QStringLiteral("CASHIER-4")};
    const QDateTime midnight(kEvening.date(), QTime(0, 0));
    const qint64 span = midnight.secsTo(kEvening) - 1;
    const QDateTime shiftStart = midnight.addSecs(3600);
    QJsonArray sales;
    QJsonArray returns;
    for (int i = 0; i < count; ++i) {
        QJsonObject b = models.at(i % models.size()).toObject();
        const QDateTime at = midnight.addSecs(span * i / count);
        const QString till = tills.at(i % tills.size());
        const QString user = cashiers.at((i / tills.size()) % cashiers.size());
        b.insert(QStringLiteral("CreateDate"), stamp(at));
        b.insert(QStringLiteral("_ms"), double(at.toMSecsSinceEpoch()));
        b.insert(QStringLiteral("DeviceId"), till);
        b.insert(QStringLiteral("UserId"), user);
        b.insert(QStringLiteral("_shift"),
                 till == kTill && user == cashier && at >= shiftStart ? kShiftId : QString());
        if (i % 10 == 9) {
            b.insert(QStringLiteral("ReturnId"),
                     QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')));
            b.insert(QStringLiteral("ReturnNo"),
                     QStringLiteral("XT%1").arg(i, 6, 10, QLatin1Char('0')));
            b.insert(QStringLiteral("BillType"), 2);
            returns.append(b);
        } else {
            b.insert(QStringLiteral("SaleId"),
                     QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')));
            b.insert(QStringLiteral("SaleNo"),
                     QStringLiteral("XS%1").arg(i, 6, 10, QLatin1Char('0')));
            sales.append(b);
        }
    }
    s.setList(QStringLiteral("sales"), sales);
    s.setList(QStringLiteral("salereturns"), returns);
    s.setList(
        QStringLiteral("shifts"),
        QJsonArray{QJsonObject{{QStringLiteral("ShiftId"), kShiftId},
                               {QStringLiteral("UserId"), cashier},
                               {QStringLiteral("DeviceId"), kTill},
                               {QStringLiteral("StartDate"), stamp(shiftStart)},
                               {QStringLiteral("EndDate"), QString()},
                               {QStringLiteral("_ms"), double(shiftStart.toMSecsSinceEpoch())}}});
}

// `count` products made from the seeded ones (the no-code product left as it is), each
// with a barcode, code and name of its own: "<seeded name> <n>".
void seedProducts(backoffice::Store &s, int count)
{
    const QJsonArray models = s.list(QStringLiteral("products"));
    QJsonArray rows{models.at(0)};
    for (int i = 1; i < count; ++i) {
        QJsonObject p = models.at(1 + (i - 1) % (models.size() - 1)).toObject();
        p.insert(QStringLiteral("ProductId"),
                 QStringLiteral("Q%1").arg(i, 5, 10, QLatin1Char('0')));
        p.insert(QStringLiteral("ProductCode"),
                 QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')));
        p.insert(QStringLiteral("BarCode"),
                 QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
        p.insert(QStringLiteral("ProductName"), p.value(QStringLiteral("ProductName")).toString() +
                                                    QLatin1Char(' ') + QString::number(i));
        if (p.value(QStringLiteral("SecondUnit")).isObject()) {
            QJsonObject second = p.value(QStringLiteral("SecondUnit")).toObject();
            second.insert(QStringLiteral("BarCode"),
                          QStringLiteral("68%1").arg(i, 11, 10, QLatin1Char('0')));
            p.insert(QStringLiteral("SecondUnit"), second);
        }
        rows.append(p);
    }
    s.setList(QStringLiteral("products"), rows);
}

struct Timing
{
    double medianMs = 0;
    double worstMs = 0;
    int failures = 0;
};

// Each request of `requests` sent `rounds` times in turn on one kept-alive connection;
// the median and the worst time of one answer.
Timing timePages(quint16 port, const std::vector<std::string> &requests, int rounds)
{
    Timing t;
    const int fd = rawhttp::connectLoopback(port);
    if (fd < 0) {
        t.failures = 1;
        return t;
    }
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        for (const std::string &req : requests) {
            std::string body;
            const auto t0 = Clock::now();
            const bool ok = rawhttp::exchange(fd, req, &body);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            // A refused query answers fast: it must not pass for a quick page.
            if (!ok || body.find("\"IsSuccess\":true") == std::string::npos)
                ++t.failures;
        }
    }
    ::close(fd);
    std::sort(ms.begin(), ms.end());
    t.medianMs = ms[ms.size() / 2];
    t.worstMs = ms.back();
    return t;
}

std::string json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The sales window's pages: the till's day from its first, a middle and its last page,
// and the cashier's shift.
std::vector<std::string> salesQueries(const std::string &cookie, const QString &cashier, int bills)
{
    std::vector<std::string> out;
    const int lastPage = std::max(1, (bills + 5) / 6);
    for (const auto &typePage : std::vector<std::pair<int, int>>{
             {1, 1}, {1, std::max(1, lastPage / 2)}, {1, lastPage}, {2, 1}}) {
        const QJsonObject body{{QStringLiteral("Type"), typePage.first},
                               {QStringLiteral("DeviceId"), kTill},
                               {QStringLiteral("UserId"), cashier},
                               {QStringLiteral("Page"), typePage.second},
                               {QStringLiteral("NowPage"), typePage.second},
                               {QStringLiteral("rp"), 6},
                               {QStringLiteral("PageSize"), 6}};
        out.push_back(rawhttp::post("Sale/QueryBillList", json(body), cookie));
    }
    return out;
}

// The product window's pages and the till's look-ups: the browser's first page, a name
// and a barcode part in the browser, a scanned barcode, a name part and a barcode prefix.
std::vector<std::string> productQueries(const std::string &cookie)
{
    std::vector<std::string> out;
    for (const QString &key : {QString(), QStringLiteral("可乐"), QStringLiteral("0000012")}) {
        const QJsonObject body{{QStringLiteral("SearchKey"), key},
                               {QStringLiteral("ClassId"), QString()},
                               {QStringLiteral("Page"), 1},
                               {QStringLiteral("rp"), 12},
                               {QStringLiteral("NowPage"), 1},
                               {QStringLiteral("PageSize"), 12},
                               {QStringLiteral("ProductState"), QStringLiteral("0")}};
        out.push_back(rawhttp::post("Product/QueryProductList", json(body), cookie));
    }
    for (const QString &key :
         {QStringLiteral("6900000000007"), QStringLiteral("可乐"), QStringLiteral("6900000001")}) {
        const QJsonObject body{
            {QStringLiteral("BarCode"), key},        {QStringLiteral("SearchKey"), key},
            {QStringLiteral("ClientId"), QString()}, {QStringLiteral("Type"), QStringLiteral("1")},
            {QStringLiteral("PageSize"), 30},        {QStringLiteral("NowPage"), 1}};
        out.push_back(rawhttp::post("Product/QueryProductByBarCode", json(body), cookie));
    }
    return out;
}

struct Pages
{
    Timing sales;
    Timing products;
};

// The page timings of a shop of `records` bills and as many products.
Pages pagesOf(backoffice::BackOffice &office, const std::string &cookie, const QString &cashier,
              int records, int rounds)
{
    office.withStore([&](backoffice::Store &s) {
        s.reset();
        seedBills(s, records, cashier);
        seedProducts(s, records);
    });
    Pages p;
    p.sales = timePages(office.port(), salesQueries(cookie, cashier, records), rounds);
    p.products = timePages(office.port(), productQueries(cookie), rounds);
    return p;
}

QString pageLine(const QString &what, const Timing &big, const Timing &small)
{
    return QStringLiteral("%1: 10,000 records median %2 ms, worst %3 ms (aim: at most 20 ms); "
                          "10 records median %4 ms, worst %5 ms; %6 failed\n")
        .arg(what)
        .arg(big.medianMs, 0, 'f', 2)
        .arg(big.worstMs, 0, 'f', 2)
        .arg(small.medianMs, 0, 'f', 2)
        .arg(small.worstMs, 0, 'f', 2)
        .arg(big.failures + small.failures);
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
    const QString cashier = QJsonDocument::fromJson(QByteArray::fromStdString(reply))
                                .object()
                                .value(QStringLiteral("Data"))
                                .toObject()
                                .value(QStringLiteral("UserId"))
                                .toString();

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

    // The page runs: the shop's clock stands still in the evening of the seeded day.
    office.setServerTime(kEvening.toUTC());
    const int rounds = std::max(5, static_cast<int>(seconds * 10));
    const Pages small = pagesOf(office, cookie, cashier, 10, rounds);
    const Pages big = pagesOf(office, cookie, cashier, 10000, rounds);
    out << QStringLiteral("\npages, one request at a time, %1 rounds of each query\n").arg(rounds);
    out << pageLine(QStringLiteral("sales query page  "), big.sales, small.sales);
    out << pageLine(QStringLiteral("product query page"), big.products, small.products);
    out.flush();
    office.stop();
    const int pageFailures =
        small.sales.failures + small.products.failures + big.sales.failures + big.products.failures;
    return many.failures + one.failures + pageFailures > 0 ? 1 : 0;
}
