// What a cashier waits for at a scan, on bills of 1, 100, 500, 1000 and 2000 lines: the
// sale window is shown (the offscreen platform will do), the barcode is typed into the
// barcode field and Return pressed as key events, and the clock stops once the event
// loop has laid out and painted the table with the new line in view. Beside every scan
// the same product request goes to the same back office over a plain socket (the bare
// request); the till's own time is the scan less the bare request.
//
// A bill is filled through the same road (without waiting for paints), then each
// measured scan adds a product that is not on the bill and the line goes again
// afterwards, so that every scan of a size finds the same number of lines. Per size it
// prints the medians of the scan, the bare request, the till's own time and its ratio to
// the one-line figure, the till's own time of a scan that raises a line already there,
// and the floor under them: a full repaint of the table as it stands.
//
// Last, the peak memory (VmHWM) of a till process that shows a 2000-line bill, beside
// that of a bare Qt program showing one window.
//
//   bench_scan [scans per size]          (at least 50; 60 by default)
//   bench_scan --memory <api base> [lines]   the child process of the memory figure

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "AppResources.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "os/Restart.h"
#include "peakmemory.h"
#include "rawhttp.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPaintEvent>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

constexpr int kSizes[] = {1, 100, 500, 1000, 2000};
constexpr int kMostLines = 2000;
// The peak memory a till showing the longest bill may reach on X11.
constexpr int kPeakAimMiB = 100;
constexpr int kScanned = 120; // products kept off the bill for the measured scans

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString barCode(int i)
{
    return QStringLiteral("698%1").arg(i, 10, 10, QLatin1Char('0'));
}

void seed(backoffice::BackOffice &office, int count)
{
    office.withStore([count](backoffice::Store &s) {
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
            s.append(
                QStringLiteral("products"),
                QJsonObject{{QStringLiteral("ProductId"), id},
                            {QStringLiteral("ProductCode"), id},
                            {QStringLiteral("ProductName"), QStringLiteral("测试商品%1").arg(i)},
                            {QStringLiteral("ClassId"), QStringLiteral("CL01")},
                            {QStringLiteral("BarCode"), barCode(i)},
                            {QStringLiteral("UnitId"), id + QStringLiteral("U")},
                            {QStringLiteral("UnitName"), QStringLiteral("个")},
                            {QStringLiteral("ProductSalePrice"), 1.5 + i % 7},
                            {QStringLiteral("CurStoreCount"), 100000},
                            {QStringLiteral("ProductState"), 1},
                            {QStringLiteral("IsAllowDiscount"), true},
                            {QStringLiteral("IsAllowPoints"), true}});
        }
    });
}

// The single-store edition without scale labels: one product request per scan.
void shopData()
{
    AppProperty::IsManyStores = QStringLiteral("0");
    AppProperty::IsAdmin = true;
    AppProperty::sobVersion = 1;
    AppProperty::isFirstLogin = false;
    AccountData::setFromSyncData(
        {{QStringLiteral("SysConfig"),
          QJsonObject{{QStringLiteral("IsMemberStore"), QStringLiteral("1")},
                      {QStringLiteral("PointRule"), QStringLiteral("10")},
                      {QStringLiteral("PriceDecimalDigits"), QStringLiteral("2")},
                      {QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("0")}}},
         {QStringLiteral("NoCodeProduct"),
          QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0000")}}}});
}

// The product request of a scan as the till sends it, on a plain kept-alive socket.
class BareRequest
{
public:
    explicit BareRequest(quint16 port) : m_port(port), m_fd(rawhttp::connectLoopback(port))
    {
        const QList<QNetworkCookie> cookies = AppProperty::CookieJar->cookiesForUrl(
            QUrl(ActionURL::api(QStringLiteral("Product/QueryProductByBarCode"))));
        QStringList parts;
        for (const QNetworkCookie &c : cookies)
            parts << QString::fromLatin1(c.toRawForm(QNetworkCookie::NameAndValueOnly));
        if (!parts.isEmpty())
            m_headers = "Accept: application/json\r\nCookie: " +
                        parts.join(QStringLiteral("; ")).toStdString() + "\r\n";
    }
    ~BareRequest()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BareRequest(const BareRequest &) = delete;
    BareRequest &operator=(const BareRequest &) = delete;

    // Microseconds; negative when the exchange failed. A connection the server closed
    // while the till worked (its keep-alive time-out) is opened again, untimed.
    double time(const QString &code)
    {
        const double us = timeOnce(code);
        if (us >= 0)
            return us;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = rawhttp::connectLoopback(m_port);
        return timeOnce(code);
    }

private:
    double timeOnce(const QString &code)
    {
        const QByteArray body =
            QJsonDocument(
                QJsonObject{{QStringLiteral("BarCode"), code},
                            {QStringLiteral("ClientId"), QString()},
                            {QStringLiteral("SearchKey"), code},
                            {QStringLiteral("Type"), QStringLiteral("1")},
                            {QStringLiteral("PageSize"), 30},
                            {QStringLiteral("NowPage"), 1},
                            {QStringLiteral("ContactId"), AppProperty::userLoginInfo.ContactId},
                            {QStringLiteral("SOBId"), AppProperty::userLoginInfo.SOBId}})
                .toJson(QJsonDocument::Compact);
        const std::string request =
            rawhttp::post("Product/QueryProductByBarCode", body.toStdString(), m_headers);
        std::string reply;
        QElapsedTimer t;
        t.start();
        const bool ok = m_fd >= 0 && rawhttp::exchange(m_fd, request, &reply);
        const double us = t.nsecsElapsed() / 1000.0;
        // A refused session answers 200 with a failure: that would be no product request.
        if (!ok || reply.find("\"IsSuccess\":true") == std::string::npos)
            return -1;
        return us;
    }

    quint16 m_port;
    int m_fd = -1;
    std::string m_headers;
};

// Stops the clock once the table's viewport has finished a paint that shows the current
// line, after the scan was sent.
class PaintClock : public QObject
{
public:
    explicit PaintClock(QTableView *view) : m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }
    void start()
    {
        m_done = false;
        m_armed = true;
        m_timer.start();
    }
    bool done() const { return m_done; }
    double elapsedUs() const { return m_elapsed / 1000.0; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_armed || m_inside || event->type() != QEvent::Paint)
            return false;
        // The paint itself is part of the wait: it is delivered here and the clock read
        // once it is over.
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        // Any cell of the current line will do: raising a count repaints only the cells
        // that changed.
        const int row = m_view->currentIndex().row();
        const QRect line(0, m_view->rowViewportPosition(row), m_view->viewport()->width(),
                         m_view->rowHeight(row));
        if (row >= 0 && line.height() > 0 &&
            static_cast<QPaintEvent *>(event)->region().intersects(line)) {
            m_elapsed = m_timer.nsecsElapsed();
            m_armed = false;
            m_done = true;
        }
        return true;
    }

private:
    QTableView *m_view;
    QElapsedTimer m_timer;
    qint64 m_elapsed = 0;
    bool m_armed = false;
    bool m_inside = false;
    bool m_done = false;
};

// Runs the event loop until nothing is pending (a paint, a layout).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Screen
{
    Sale *sale = nullptr;
    QLineEdit *field = nullptr;
    QTableView *table = nullptr;
};

Screen open(Sale &sale)
{
    Screen s;
    s.sale = &sale;
    sale.show();
    if (!QTest::qWaitForWindowExposed(&sale))
        qWarning("the sale window was not exposed");
    s.field = sale.findChild<QLineEdit *>(QStringLiteral("scanBarcode"));
    s.table = sale.findChild<QTableView *>(QStringLiteral("selectedProduct"));
    settle();
    return s;
}

// A scan as a fill makes it: the code typed and Return, no waiting for a paint.
void fillScan(const Screen &s, const QString &code)
{
    s.field->setText(code);
    QTest::keyClick(s.field, Qt::Key_Return);
}

// One timed scan, in microseconds to the end of the paint; negative on a time-out.
double timedScan(const Screen &s, PaintClock &clock, const QString &code)
{
    // The scanner types the code; the cashier waits from its Return.
    QTest::keyClicks(s.field, code);
    clock.start();
    QTest::keyClick(s.field, Qt::Key_Return);
    QElapsedTimer guard;
    guard.start();
    QTimer wake;
    wake.start(20);
    while (!clock.done() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.done() ? clock.elapsedUs() : -1;
}

// A full repaint of the table as it stands, in microseconds: the floor of any scan's
// paint.
double tableRepaint(const Screen &s)
{
    QElapsedTimer t;
    t.start();
    s.table->viewport()->repaint();
    return t.nsecsElapsed() / 1000.0;
}

// The child of the memory figure: a till process of its own (the back office runs in
// the parent) that logs in, shows the sale window and fills a bill.
int memoryChild(const QString &apiBase, int lines)
{
    initAppResources();
    QTemporaryDir home;
    AppProperty::HomeDir = home.path();
    AppProperty::CookieJar = new QNetworkCookieJar();
    ActionURL::setApiHost(apiBase);
    HttpClient::setForcedConnection(1);
    ScriptedPrompter prompter;
    QString why;
    if (!BackOfficeFixture::logIn(2, QStringLiteral("1001"), QStringLiteral("907180"), &why)) {
        QTextStream(stderr) << "login failed: " << why << '\n';
        return 1;
    }
    BackOfficeFixture::useDemoSession(false);
    shopData();
    Sale sale;
    const Screen s = open(sale);
    for (int i = 0; i < lines; ++i) {
        fillScan(s, barCode(i));
        if (i % 100 == 99)
            settle();
    }
    settle();
    if (sale.saleRowCount != lines) {
        QTextStream(stderr) << "the bill has " << sale.saleRowCount << " lines\n";
        return 1;
    }
    s.table->viewport()->repaint();
    QTextStream(stdout) << "peak " << peakKiB() << '\n';
    return 0;
}

// Peak memory of a child process in MiB: the till's (`args` to this program) or the
// bare window's (with the first-paint probe).
double childPeak(const QString &program, const QStringList &args, bool probe)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (probe) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FIRST_PAINT_PROBE));
        env.insert(QStringLiteral("BENCH_FIRST_PAINT_CLASS"), QStringLiteral("QWidget"));
    }
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(600000)) {
        p.kill();
        return -1;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 2 && (words[0] == "peak" || words[0] == "painted"))
            return words[1].toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The memory figure's till chooses its graphics integration as the till does.
    if (argc > 2 && qstrcmp(argv[1], "--memory") == 0)
        Startup::turnOffGlIntegration();
    QApplication app(argc, argv);
    // The screen writes a diagnostic line at every step; the bench keeps them out of the
    // way of its numbers.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Restart::setHandler([](const QStringList &) {});
    if (argc > 2 && qstrcmp(argv[1], "--memory") == 0)
        return memoryChild(QString::fromLocal8Bit(argv[2]), argc > 3 ? atoi(argv[3]) : kMostLines);
    const int scans = argc > 1 ? std::max(50, atoi(argv[1])) : 60;
    QTextStream out(stdout);

    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    seed(fx.office(), kMostLines + kScanned);
    HttpClient::setForcedConnection(1);
    BackOfficeFixture::useDemoSession(false);
    shopData();
    BareRequest bare(fx.office().port());
    if (bare.time(barCode(0)) < 0) {
        out << "the bare request failed" << Qt::endl;
        return 1;
    }

    out << "scan to the painted line, sale window shown, " << scans
        << " scans per size (medians, microseconds)\n"
        << "  lines     scan     bare   till's own  ratio to 1 line   raise (own)   table "
           "repaint   requests/scan\n";
    Sale sale;
    const Screen s = open(sale);
    PaintClock clock(s.table);
    int filled = 0;
    double firstOwn = 0;
    for (const int lines : kSizes) {
        for (; filled < lines; ++filled) {
            fillScan(s, barCode(filled));
            if (filled % 100 == 99)
                settle();
        }
        settle();
        if (sale.saleRowCount != lines) {
            out << "the bill has " << sale.saleRowCount << " lines, not " << lines << Qt::endl;
            return 1;
        }
        std::vector<double> scanUs, bareUs, ownUs, raiseOwnUs, repaintUs;
        const int warmUp = 5;
        fx.office().clearLog();
        for (int i = 0; i < scans + warmUp; ++i) {
            const QString code = barCode(kMostLines + i % kScanned);
            const double b = bare.time(code);
            const double t = timedScan(s, clock, code);
            if (b < 0 || t < 0 || sale.saleRowCount != lines + 1) {
                out << "a scan failed at " << lines << " lines" << Qt::endl;
                return 1;
            }
            // The measured line goes again, unmeasured: the next scan finds the same bill.
            sale.removeSelectedRow(QString::number(lines));
            settle();
            if (i < warmUp)
                continue;
            scanUs.push_back(t);
            bareUs.push_back(b);
            ownUs.push_back(t - b);
        }
        // The log holds the bare requests too: one per scan.
        const double requests = double(fx.office().requests().size()) / (scans + warmUp) - 1;
        for (int i = 0; i < scans; ++i) {
            const QString code = barCode((i * 7) % lines);
            const double b = bare.time(code);
            const double t = timedScan(s, clock, code);
            if (b < 0 || t < 0) {
                out << "a raising scan failed at " << lines << " lines ("
                    << (b < 0 ? "the bare request" : "no paint") << ")" << Qt::endl;
                return 1;
            }
            raiseOwnUs.push_back(t - b);
            settle();
        }
        for (int i = 0; i < 30; ++i)
            repaintUs.push_back(tableRepaint(s));
        const double own = median(ownUs);
        if (lines == 1)
            firstOwn = own;
        out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(lines, 5)
                   .arg(median(scanUs), 8, 'f', 0)
                   .arg(median(bareUs), 8, 'f', 0)
                   .arg(own, 12, 'f', 0)
                   .arg(firstOwn > 0 ? own / firstOwn : 0, 17, 'f', 2)
                   .arg(median(raiseOwnUs), 13, 'f', 0)
                   .arg(median(repaintUs), 15, 'f', 0)
                   .arg(requests, 15, 'f', 1);
        out.flush();
    }

    // Peak memory, each in a process of its own.
    const double tillPeak = childPeak(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--memory"), fx.office().apiBase(), QString::number(kMostLines)}, false);
    const double barePeak = childPeak(QStringLiteral(BARE_WINDOW_EXE), {}, true);
    out << QStringLiteral("peak memory (VmHWM): sale window with %1 lines %2 MiB, bare window "
                          "%3 MiB; aim on X11 <= %4 MiB\n")
               .arg(kMostLines)
               .arg(tillPeak, 0, 'f', 1)
               .arg(barePeak, 0, 'f', 1)
               .arg(kPeakAimMiB);
    return 0;
}
