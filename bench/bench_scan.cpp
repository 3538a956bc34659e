// What a cashier waits for at a scan, on bills of 1, 100, 500, 1000 and 2000 lines, on
// the sale screen and on the return screen (a return without a sale, the products scanned
// onto its table): the window is shown (the offscreen platform will do), the barcode is
// typed into the barcode field and Return pressed as key events, and the clock stops once
// the event loop has laid out and painted the table with the new line in view. Right
// before every scan the same product request goes to the same back office over a plain
// socket (the bare request); the till's own time is the scan less the bare request of the
// same round, so that a drift of the server or of the machine is taken off both.
//
// Each size has a screen of its own (a sale window, with the return screen over it),
// filled through the same road (without waiting for paints); then each measured scan adds
// a product that is not on the bill and the line goes again afterwards, so that every scan
// of a size finds the same number of lines and the table as a scan before it leaves it
// (its line current, the end of the bill in view). The sizes are scanned in turn, one scan
// of each per round, each round starting one size further on, the window of the scan made
// the active one: a drift of the machine's load (other programs, the memory they stir)
// falls on every size alike instead of on the sizes measured while it lasted. The return
// screen empties its barcode field half a second after each scan: a timed scan waits for
// that of its own screen, and for that of any other due while it is timed, so that none
// lands inside it.
//
// Per size it prints the medians of the scan, the bare request, the till's own time with
// its quartiles, and its ratio to the one-line figure, the processor time of the window's
// thread from the Return to the painted line, the till's own time of a scan that raises a
// line already there, and the floor under them: a full repaint of the table as it stands.
// The median, because what delays a scan now and then is the machine, not the till (a
// thread of another program takes the processor): the tail says how loaded the machine
// was. Beside the ratio stands its spread, the 5th to 95th percentile of the same ratio
// over the rounds drawn again at random (paired, as they were scanned): a ratio whose
// spread straddles an aim was not settled by the run.
//
// The same road runs a third time on the sale screen with the customer display showing
// the bill on a second screen, as a shop with one runs all day: a scan is then over once
// the display's window has also painted all it changed and shown it. Where the platform
// gives two screens, the display stands on the second. Where it gives one wide enough for
// two, it stands for two side by side: under xvfb-run -s "-screen 0 2048x768x24" (Xvfb
// gives one screen however many are asked for with +xinerama, and Qt does not place a
// window on another X screen of its own accord) the display is painted and shown on the
// X server as the till's window is. Otherwise (offscreen) the second screen is faked
// beside the first, as the tests fake it, and nothing of the display reaches a screen.
//
// Last, per screen, the peak memory (VmHWM) of a till process that shows a 2000-line bill
// beside that of a bare Qt program showing one window, and what a line of the bill costs:
// the heap the process holds more after its lines were scanned, per line; with the
// customer display, how much the resident memory grew from a 100-line bill to the longest.
//
//   bench_scan [scans per size] [sale|return|display [lines]]   (at least 50 scans, 60 by
//                     default; every screen at every size unless one screen (and one size,
//                     for a profile of the scans) is named; the aims of what was measured,
//                     with the display its memory too, unless one size was named)
//   bench_scan [scans per size] memory [lines]   the memory figures alone
//   bench_scan --memory <api base> <sale|return|display> [lines]   the child of the memory
//                     figures

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "AuxiliaryScreen/otherscreenform.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "Sale/sale.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "Shell/startup.h"
#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "peakmemory.h"
#include "rawhttp.h"
#include "salewindow.h"
#include "settings/shopsettings.h"
#include "tillprocess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPaintEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <memory>
#include <random>
#include <time.h>
#include <tuple>
#include <vector>

namespace {

constexpr int kSizes[] = {1, 100, 500, 1000, 2000};
constexpr int kMostLines = 2000;
// The aims: the peak memory a till showing the longest bill may reach on X11, the till's
// own time of a scan at any size, the longest bill's own time against the one-line bill's,
// the window thread's processor time per scan on the longest bill, a line's memory.
constexpr int kPeakAimMiB = 100;
constexpr double kOwnAimUs = 3000;
constexpr double kRatioAim = 1.2;
constexpr double kCpuAimUs = 2000;
constexpr double kLineAimBytes = 2048;
// A full repaint of the table at the longest bill, and the growth of the resident memory
// from a 100-line bill to the longest with the customer display showing it.
constexpr double kRepaintAimUs = 1000;
constexpr double kDisplayGrowthAimMiB = 20;
// The customer display's screen where the bench fakes one.
constexpr int kDisplayWidth = 1024;
constexpr int kDisplayHeight = 768;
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

// The single-store edition (the chain with CASHIER_EDITION=1, for pictures of its
// tables) without scale labels: one product request per scan.
void shopData()
{
    // The chain edition when the layer's setting names it.
    ShopSettings::current().setEdition(qEnvironmentVariable("CASHIER_EDITION") == QLatin1String("1")
                                           ? QStringLiteral("1")
                                           : QStringLiteral("0"));
    Session::current().isAdmin = true;
    Session::current().sobVersion = 1;
    Session::current().isFirstLogin = false;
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
        const QList<QNetworkCookie> cookies = Session::current().cookiesFor(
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
                            {QStringLiteral("ContactId"), Session::current().login().ContactId},
                            {QStringLiteral("SOBId"), Session::current().login().SOBId}})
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
    // With a `window` beside the table (the customer display), the clock stops once that
    // window has painted too.
    explicit PaintClock(QTableView *view, QWidget *window = nullptr)
        : m_view(view), m_window(window)
    {
        if (window)
            qApp->installEventFilter(this);
        else
            view->viewport()->installEventFilter(this);
    }
    void start()
    {
        m_done = false;
        m_lineDone = false;
        m_windowDone = !m_window;
        m_armed = true;
        m_cpuStart = threadCpuNs();
        m_timer.start();
    }
    bool done() const { return m_done; }
    double elapsedUs() const { return m_elapsed / 1000.0; }
    double cpuUs() const { return m_cpu / 1000.0; }

    // Processor time of the calling thread (the window's), in nanoseconds.
    static qint64 threadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_armed)
            return false;
        // The display's window paints every widget that changed and shows the picture in
        // one pass: the scan is over for the customer once that pass is, not at the first
        // widget it paints.
        if (m_window && watched == m_window && event->type() == QEvent::UpdateRequest &&
            !m_inWindowPass) {
            m_inWindowPass = true;
            m_windowPainted = false;
            QCoreApplication::sendEvent(watched, event);
            m_inWindowPass = false;
            if (m_windowPainted) {
                m_windowDone = true;
                finishIfDone();
            }
            return true;
        }
        if (m_inside || event->type() != QEvent::Paint)
            return false;
        const bool inTable = watched == m_view->viewport();
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool inWindow = m_window && !inTable && widget && widget->window() == m_window;
        if (!inTable && !inWindow)
            return false;
        if (inWindow && m_inWindowPass) {
            m_windowPainted = true;
            return false;
        }
        // The paint itself is part of the wait: it is delivered here and the clock read
        // once it is over.
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        if (inWindow) {
            // Painted outside a pass of the window (a widget repainted at once).
            m_windowDone = true;
            finishIfDone();
            return true;
        }
        // Any cell of the current line will do: raising a count repaints only the cells
        // that changed.
        const int row = m_view->currentIndex().row();
        const QRect line(0, m_view->rowViewportPosition(row), m_view->viewport()->width(),
                         m_view->rowHeight(row));
        if (row >= 0 && line.height() > 0 &&
            static_cast<QPaintEvent *>(event)->region().intersects(line)) {
            m_lineDone = true;
            finishIfDone();
        }
        return true;
    }

private:
    void finishIfDone()
    {
        if (!m_lineDone || !m_windowDone)
            return;
        m_elapsed = m_timer.nsecsElapsed();
        m_cpu = threadCpuNs() - m_cpuStart;
        m_armed = false;
        m_done = true;
    }

    QTableView *m_view;
    QWidget *m_window;
    bool m_lineDone = false;
    bool m_windowDone = true;
    QElapsedTimer m_timer;
    qint64 m_elapsed = 0;
    qint64 m_cpuStart = 0;
    qint64 m_cpu = 0;
    bool m_armed = false;
    bool m_inside = false;
    bool m_inWindowPass = false;
    bool m_windowPainted = false;
    bool m_done = false;
};

// What one scan paints: every widget that gets a paint event while armed, with the
// bounds of what it was asked to paint (and its pixels when that was several pieces).
class PaintWatch : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    QStringList seen;
    bool armed = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Paint) {
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            const QRect r = region.boundingRect();
            QString text =
                QStringLiteral("%1(%2) %3x%4")
                    .arg(watched->objectName(), QLatin1String(watched->metaObject()->className()))
                    .arg(r.width())
                    .arg(r.height());
            // A region of several pieces: the pixels it holds.
            if (region.rectCount() > 1) {
                int area = 0;
                for (const QRect &piece : region)
                    area += piece.width() * piece.height();
                text += QStringLiteral(" (%1 pieces, %2 px)").arg(region.rectCount()).arg(area);
            }
            seen << text;
        }
        return false;
    }
};

// Runs the event loop until nothing is pending (a paint, a layout).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One of the two screens as the bench drives it: its barcode field, its table, how many
// lines its bill has and how the line at a row goes again.
struct Screen
{
    QString name;
    QLineEdit *field = nullptr;
    QTableView *table = nullptr;
    std::function<int()> lines;
    std::function<void(int)> removeLine;
    // The screen empties its barcode field this many milliseconds after every scan (0:
    // not as the bench scans), and the time since the last scan's Return.
    int emptiesFieldAfterMs = 0;
    std::shared_ptr<QElapsedTimer> sinceReturn = std::make_shared<QElapsedTimer>();
    // The customer display showing the bill, whose paint ends a scan too; null for none.
    QWidget *display = nullptr;
};

void showSale(Sale &sale)
{
    sale.show();
    if (!QTest::qWaitForWindowExposed(&sale))
        qWarning("the sale window was not exposed");
    settle();
}

// A second screen for the customer display where the platform gives one, as the tests
// fake it; how it stands, and whether it was faked. A screen of the platform wide enough for two
// stands for two side by side (Xvfb -screen 0 2048x768x24): the display is then drawn and shown on
// the X server like the till's window. Otherwise the fake stands beside the screen, where
// nothing of the display is shown.
struct SecondScreen
{
    QString how;
    bool faked = false;
};

SecondScreen secondScreen()
{
    if (ScreenInfo::count() >= 2)
        return {QStringLiteral("second screen of the platform"), false};
    const QRect first = ScreenInfo::geometry(0);
    if (first.width() >= 2 * kDisplayWidth) {
        const int half = first.width() / 2;
        ScreenInfo::setFake(
            {QRect(first.left(), first.top(), half, first.height()),
             QRect(first.left() + half, first.top(), first.width() - half, first.height())});
        return {QStringLiteral("the platform's screen halved"), true};
    }
    ScreenInfo::setFake(
        {first, QRect(first.right() + 1, first.top(), kDisplayWidth, kDisplayHeight)});
    return {QStringLiteral("second screen faked beside the platform's"), true};
}

// The customer display a sale window made, the first not among `taken`; null when there
// is none.
OtherScreenForm *customerDisplay(const std::vector<QWidget *> &taken = {})
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *display = qobject_cast<OtherScreenForm *>(w);
        if (display && std::find(taken.begin(), taken.end(), w) == taken.end())
            return display;
    }
    return nullptr;
}

Screen saleScreen(Sale &sale)
{
    Screen s;
    s.name = QStringLiteral("sale screen");
    s.field = sale.findChild<QLineEdit *>(QStringLiteral("scanBarcode"));
    s.table = sale.findChild<QTableView *>(QStringLiteral("selectedProduct"));
    s.lines = [&sale] { return sale.saleController().order().bill().rows(); };
    s.removeLine = [&sale](int row) { SaleProbe::removeSelectedRow(&sale, QString::number(row)); };
    return s;
}

// The return screen over the sale screen, opened by its button and turned to returns
// without a sale; null when it did not open.
AddSaleReturnBySale *openReturn(Sale &sale)
{
    SaleProbe::on_saleReturn_clicked(&sale);
    auto *screen = sale.findChild<AddSaleReturnBySale *>();
    if (!screen)
        return nullptr;
    screen->on_noRelateBill_clicked();
    settle();
    return screen->order.isRelate ? nullptr : screen;
}

Screen returnScreen(AddSaleReturnBySale *screen)
{
    Screen s;
    s.name = QStringLiteral("return screen");
    s.field = screen->findChild<QLineEdit *>(QStringLiteral("scanBarcodeOrBillNo"));
    s.table = screen->findChild<QTableView *>(QStringLiteral("selectedProduct"));
    s.lines = [screen] { return screen->lineCount(); };
    s.removeLine = [screen](int row) { screen->removeSelectedRow(QString::number(row)); };
    // Whatever the scan found.
    s.emptiesFieldAfterMs = 500;
    return s;
}

// A scan as a fill makes it: the code typed and Return, no waiting for a paint.
void fillScan(const Screen &s, const QString &code)
{
    s.field->setText(code);
    s.sinceReturn->start();
    QTest::keyClick(s.field, Qt::Key_Return);
}

// Until the field emptied after the last scan (and after every scan before it) has been
// emptied: that repaint of the field and what lies beneath it belongs to no scan of its
// own, and landed inside a later timed scan, more often on a long bill, whose fill leaves
// hundreds of them due during the first timed scans. The timers may fire a twentieth
// late.
void waitForEmptiedField(const Screen &s)
{
    if (s.emptiesFieldAfterMs <= 0 || !s.sinceReturn->isValid())
        return;
    const qint64 quiet = s.emptiesFieldAfterMs + s.emptiesFieldAfterMs / 20 + 10;
    QTimer wake;
    wake.start(5);
    while ((s.sinceReturn->elapsed() < quiet || !s.field->text().isEmpty()) &&
           s.sinceReturn->elapsed() < quiet + 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();
}

// Whether `o` may empty its field within the next `withinMs` milliseconds: its last scan's
// timer has not fired yet and may by then (a timer fires up to a twentieth early or late).
bool mayEmptySoon(const Screen &o, qint64 withinMs)
{
    if (o.emptiesFieldAfterMs <= 0 || !o.sinceReturn->isValid())
        return false;
    const qint64 since = o.sinceReturn->elapsed();
    const qint64 earliest = o.emptiesFieldAfterMs - o.emptiesFieldAfterMs / 20;
    const qint64 quiet = o.emptiesFieldAfterMs + o.emptiesFieldAfterMs / 20 + 10;
    if (since + withinMs < earliest)
        return false;
    return (since < quiet || !o.field->text().isEmpty()) && since < quiet + 5000;
}

// Until `s` has emptied its field after its last scan, and no other screen of `all` may
// empty its own while `s` is timed: a screen scanned a moment before is left to fire
// later, one about to fire is waited for.
void waitForQuiet(const std::vector<Screen> &all, const Screen &s)
{
    waitForEmptiedField(s);
    const auto anyDue = [&all] {
        return std::any_of(all.begin(), all.end(),
                           [](const Screen &o) { return mayEmptySoon(o, 100); });
    };
    if (!anyDue())
        return;
    QTimer wake;
    wake.start(5);
    while (anyDue())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();
}

// The screen's window made the active one, as the cashier's is (a table draws its current
// line in the colours of the active window only there), and its customer display the one
// on top.
void activate(const Screen &s)
{
    QWidget *window = s.field->window();
    if (QApplication::activeWindow() == window)
        return;
    // Its customer display is the one the customer sees.
    if (s.display)
        s.display->raise();
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the window was not made active");
    settle();
}

// The bill of `s` filled to `lines` lines from product 0 on; false when it did not get
// there.
bool fill(const Screen &s, int lines)
{
    for (int i = s.lines(); i < lines; ++i) {
        fillScan(s, barCode(i));
        if (i % 100 == 99)
            settle();
    }
    settle();
    return s.lines() == lines;
}

// One timed scan, in microseconds to the end of the paint; negative on a time-out.
double timedScan(const Screen &s, PaintClock &clock, const QString &code)
{
    // The scanner types the code into the emptied field; the cashier waits from its Return.
    waitForEmptiedField(s);
    // What the bench did before (a window raised, a line taken off) is drawn and the
    // window system done with it: a scan comes seconds after the one before.
    settle();
    QGuiApplication::sync();
    s.field->clear();
    QTest::keyClicks(s.field, code);
    s.sinceReturn->start();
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

// Pictures of the table of `s` (and of the customer display) with its last line current,
// into the folder BENCH_SCAN_GRAB names, as PNG to look at and as PPM, whose bytes are the
// pixels: two runs drew the same when their files are the same. The table as drawn afresh,
// and as the screen shows it after the scans, in the window's backing store: where a paint
// of the scans missed, the two differ.
void grabScreen(const Screen &s, int lines)
{
    const QString dir = qEnvironmentVariable("BENCH_SCAN_GRAB");
    QDir().mkpath(dir);
    s.table->setCurrentIndex(s.table->model()->index(lines - 1, 0));
    settle();
    QString name = s.name.section(QLatin1Char(' '), 0, 0);
    if (s.display)
        name += QStringLiteral("-display");
    const auto save = [&](const QImage &image, const QString &what) {
        const QImage picture = image.convertToFormat(QImage::Format_RGB888);
        const QString base =
            QDir(dir).filePath(QStringLiteral("%1-%2-%3").arg(name, what).arg(lines));
        picture.save(base + QStringLiteral(".png"));
        picture.save(base + QStringLiteral(".ppm"));
    };
    save(s.table->grab().toImage(), QStringLiteral("table"));
    QWidget *window = s.table->window();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    save(shown.copy(QRect(s.table->mapTo(window, QPoint(0, 0)), s.table->size())),
         QStringLiteral("shown"));
    if (s.display) {
        save(s.display->grab().toImage(), QStringLiteral("window"));
        save(s.display->screen()->grabWindow(s.display->winId()).toImage(),
             QStringLiteral("window-shown"));
    }
}

// The heap this process holds, in bytes.
double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// The child of the memory figures: a till process of its own (the back office runs in
// the parent) that logs in, shows the sale window (and the return screen over it) and
// fills a bill. It prints its peak memory and the heap its lines took, per line.
int memoryChild(const QString &apiBase, const QString &which, int lines)
{
    QTemporaryDir home;
    ScriptedPrompter prompter;
    if (!startTillProcess(apiBase, home))
        return 1;
    shopData();
    const bool withDisplay = which == QLatin1String("display");
    if (withDisplay)
        secondScreen();
    Sale sale;
    showSale(sale);
    Screen s = saleScreen(sale);
    if (withDisplay) {
        OtherScreenForm *display = customerDisplay();
        if (!display) {
            QTextStream(stderr) << "no customer display\n";
            return 1;
        }
        // A 100-line bill, then the longest: what the resident memory grew by.
        if (!fill(s, 100))
            return 1;
        settle();
        malloc_trim(0);
        const long at100 = residentKiB();
        if (!fill(s, lines)) {
            QTextStream(stderr) << "the bill has " << s.lines() << " lines\n";
            return 1;
        }
        settle();
        malloc_trim(0);
        QTextStream(stdout) << "rss100 " << at100 << '\n'
                            << "rssmost " << residentKiB() << '\n'
                            << "peak " << peakKiB() << '\n';
        return 0;
    }
    if (which == QLatin1String("return")) {
        AddSaleReturnBySale *screen = openReturn(sale);
        if (!screen) {
            QTextStream(stderr) << "the return screen did not open\n";
            return 1;
        }
        s = returnScreen(screen);
    }
    // A first line, so that what a first scan sets up once is not counted as a line's.
    if (!fill(s, 1))
        return 1;
    s.table->viewport()->repaint();
    malloc_trim(0);
    const double before = heapBytes();
    if (!fill(s, lines)) {
        QTextStream(stderr) << "the bill has " << s.lines() << " lines\n";
        return 1;
    }
    s.table->viewport()->repaint();
    malloc_trim(0);
    const double after = heapBytes();
    QTextStream(stdout) << "perline " << (after - before) / (lines - 1) << '\n'
                        << "peak " << peakKiB() << '\n';
    return 0;
}

// The words a child process printed, by their first word.
QMap<QString, double> childFigures(const QString &program, const QStringList &args, bool probe)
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
    QMap<QString, double> figures;
    if (!p.waitForFinished(600000)) {
        p.kill();
        return figures;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 2)
            figures.insert(QString::fromLatin1(words[0]), words[1].toDouble());
    }
    return figures;
}

// The figures of one size of one screen.
struct SizeFigures
{
    int lines = 0;
    double own = 0;
    double ratio = 0;
    // The ratio's spread: the 5th and 95th percentiles of it over resampled rounds.
    double ratioLow = 0;
    double ratioHigh = 0;
    double cpu = 0;
    double raise = 0;
    double repaint = 0;
};

QString metOrNot(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("NOT met");
}

// The value a `fraction` of the sorted samples lie below.
double quantile(std::vector<double> v, double fraction)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(fraction * v.size()))];
}

// The ratio of the medians of `longer` to `shorter`, paired by round: rounds drawn again
// with replacement, 2000 times, the same draw for both. The 5th and 95th percentiles of
// the ratios so drawn: how far the figure of this run could have fallen elsewhere.
std::pair<double, double> ratioSpread(const std::vector<double> &shorter,
                                      const std::vector<double> &longer)
{
    const size_t n = std::min(shorter.size(), longer.size());
    if (n == 0)
        return {0, 0};
    std::mt19937 draw(58);
    std::uniform_int_distribution<size_t> round(0, n - 1);
    std::vector<double> ratios, a(n), b(n);
    for (int k = 0; k < 2000; ++k) {
        for (size_t i = 0; i < n; ++i) {
            const size_t r = round(draw);
            a[i] = shorter[r];
            b[i] = longer[r];
        }
        const double m = median(a);
        if (m > 0)
            ratios.push_back(median(b) / m);
    }
    return {quantile(ratios, 0.05), quantile(ratios, 0.95)};
}

// One size of a road: a screen instance of its own filled to `lines` lines, the clock of
// its table and what its scans measured.
struct Sized
{
    explicit Sized(const Screen &screen, int lines)
        : s(screen), lines(lines), clock(std::make_unique<PaintClock>(s.table, s.display))
    {
    }
    Screen s;
    int lines;
    std::unique_ptr<PaintClock> clock;
    std::vector<double> scanUs, bareUs, ownUs, cpuUs, raiseOwnUs, repaintUs;
};

// Times `scans` scans at every size on the screens of a road, one instance per size,
// printing a row per size; empty when a scan failed. The sizes are scanned in turn, a scan
// of each per round, each round starting one size further on: a drift of the machine's
// load falls on every size alike, and every size takes every place in a round as often.
std::vector<SizeFigures> measure(backoffice::BackOffice &office, BareRequest &bare,
                                 const std::vector<Screen> &screens, int scans,
                                 const std::vector<int> &sizes, QTextStream &out)
{
    if (screens.empty() || screens.size() != sizes.size())
        return {};
    out << "\n"
        << screens.front().name << ": scan to the painted line, " << scans
        << " scans per size, the sizes in turn on a screen each (medians, microseconds)\n"
        << "  lines     scan     bare   till's own (quartiles)   ratio to 1 line (90 %)"
           "  thread cpu   raise (own)   table repaint   requests/scan\n";
    out.flush();
    std::vector<Sized> all;
    all.reserve(sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k)
        all.emplace_back(screens[k], sizes[k]);
    for (Sized &z : all) {
        if (!fill(z.s, z.lines)) {
            out << "the bill has " << z.s.lines() << " lines, not " << z.lines << Qt::endl;
            return {};
        }
    }
    const size_t n = all.size();
    const int warmUp = 5;
    office.clearLog();
    for (int round = 0; round < scans + warmUp; ++round) {
        const QString code = barCode(kMostLines + round % kScanned);
        for (size_t j = 0; j < n; ++j) {
            Sized &z = all[(round + j) % n];
            activate(z.s);
            waitForQuiet(screens, z.s);
            const double b = bare.time(code);
            const double t = timedScan(z.s, *z.clock, code);
            if (b < 0 || t < 0 || z.s.lines() != z.lines + 1) {
                out << "a scan failed at " << z.lines << " lines" << Qt::endl;
                return {};
            }
            const double cpu = z.clock->cpuUs();
            // The measured line goes again, unmeasured: the next scan finds the same bill,
            // and the table as the scan before left it, its last line current and in view.
            z.s.removeLine(z.lines);
            settle();
            z.s.table->setCurrentIndex(z.s.table->model()->index(z.lines - 1, 0));
            settle();
            if (round < warmUp)
                continue;
            z.scanUs.push_back(t);
            z.bareUs.push_back(b);
            z.ownUs.push_back(t - b);
            z.cpuUs.push_back(cpu);
        }
    }
    // The log holds the bare requests too: one per scan.
    const double requests = double(office.requests().size()) / ((scans + warmUp) * n) - 1;
    for (int round = 0; round < scans; ++round) {
        for (size_t j = 0; j < n; ++j) {
            Sized &z = all[(round + j) % n];
            const QString code = barCode((round * 7) % z.lines);
            activate(z.s);
            waitForQuiet(screens, z.s);
            const double b = bare.time(code);
            const double t = timedScan(z.s, *z.clock, code);
            if (b < 0 || t < 0) {
                out << "a raising scan failed at " << z.lines << " lines ("
                    << (b < 0 ? "the bare request" : "no paint") << ")" << Qt::endl;
                return {};
            }
            z.raiseOwnUs.push_back(t - b);
            settle();
        }
    }
    std::vector<SizeFigures> result;
    for (Sized &z : all) {
        activate(z.s);
        waitForQuiet(screens, z.s);
        for (int i = 0; i < 30; ++i)
            z.repaintUs.push_back(tableRepaint(z.s));
        if (qEnvironmentVariableIsSet("BENCH_SCAN_GRAB"))
            grabScreen(z.s, z.lines);
        if (qEnvironmentVariableIsSet("BENCH_SCAN_PAINTS")) {
            z.s.table->setCurrentIndex(z.s.table->model()->index(z.lines - 1, 0));
            settle();
            waitForQuiet(screens, z.s);
            PaintWatch watch;
            watch.armed = true;
            timedScan(z.s, *z.clock, barCode(kMostLines));
            settle();
            watch.armed = false;
            out << "  painted at " << z.lines << ": " << watch.seen.join(QStringLiteral(", "))
                << "\n";
            z.s.removeLine(z.lines);
            settle();
        }
        SizeFigures f;
        f.lines = z.lines;
        f.own = median(z.ownUs);
        f.cpu = median(z.cpuUs);
        f.raise = median(z.raiseOwnUs);
        f.repaint = median(z.repaintUs);
        // Against the one-line bill, when it was measured.
        const auto oneLine =
            std::find_if(all.begin(), all.end(), [](const Sized &o) { return o.lines == 1; });
        if (oneLine != all.end()) {
            const double firstOwn = median(oneLine->ownUs);
            f.ratio = firstOwn > 0 ? f.own / firstOwn : 0;
            std::tie(f.ratioLow, f.ratioHigh) = ratioSpread(oneLine->ownUs, z.ownUs);
        }
        result.push_back(f);
        out << QStringLiteral("  %1 %2 %3 %4 (%5-%6) %7 (%8-%9) %10 %11 %12 %13\n")
                   .arg(z.lines, 5)
                   .arg(median(z.scanUs), 8, 'f', 0)
                   .arg(median(z.bareUs), 8, 'f', 0)
                   .arg(f.own, 12, 'f', 0)
                   .arg(quantile(z.ownUs, 0.25), 4, 'f', 0)
                   .arg(quantile(z.ownUs, 0.75), 4, 'f', 0)
                   .arg(f.ratio, 8, 'f', 2)
                   .arg(f.ratioLow, 4, 'f', 2)
                   .arg(f.ratioHigh, 4, 'f', 2)
                   .arg(f.cpu, 11, 'f', 0)
                   .arg(f.raise, 13, 'f', 0)
                   .arg(f.repaint, 15, 'f', 0)
                   .arg(requests, 15, 'f', 1);
        out.flush();
    }
    return result;
}

// The aims of the scan beside the figures of screen `name`; with the customer display the
// own time alone (the other aims are a single screen's).
void printScanAims(const QString &name, const std::vector<SizeFigures> &sizes, QTextStream &out,
                   bool ownOnly = false)
{
    if (sizes.empty())
        return;
    const auto worst =
        std::max_element(sizes.begin(), sizes.end(),
                         [](const SizeFigures &a, const SizeFigures &b) { return a.own < b.own; });
    const auto worstRaise = std::max_element(
        sizes.begin(), sizes.end(),
        [](const SizeFigures &a, const SizeFigures &b) { return a.raise < b.raise; });
    const SizeFigures &longest = sizes.back();
    out << name << ":\n"
        << QStringLiteral("  own time per scan <= %1 us at every size: worst %2 us at %3 "
                          "lines - %4\n")
               .arg(kOwnAimUs, 0, 'f', 0)
               .arg(worst->own, 0, 'f', 0)
               .arg(worst->lines)
               .arg(metOrNot(worst->own <= kOwnAimUs))
        << QStringLiteral("  own time per raising scan <= %1 us at every size: worst %2 us at "
                          "%3 lines - %4\n")
               .arg(kOwnAimUs, 0, 'f', 0)
               .arg(worstRaise->raise, 0, 'f', 0)
               .arg(worstRaise->lines)
               .arg(metOrNot(worstRaise->raise <= kOwnAimUs));
    if (ownOnly)
        return;
    out << QStringLiteral("  full repaint of the table at %1 lines <= %2 us: %3 us - %4\n")
               .arg(longest.lines)
               .arg(kRepaintAimUs, 0, 'f', 0)
               .arg(longest.repaint, 0, 'f', 0)
               .arg(metOrNot(longest.repaint <= kRepaintAimUs))
        << QStringLiteral("  %1 lines <= %2 x 1 line: %3 x (90 % of resampled rounds %4-%5 "
                          "x) - %6\n")
               .arg(longest.lines)
               .arg(kRatioAim, 0, 'f', 1)
               .arg(longest.ratio, 0, 'f', 2)
               .arg(longest.ratioLow, 0, 'f', 2)
               .arg(longest.ratioHigh, 0, 'f', 2)
               .arg(metOrNot(longest.ratio <= kRatioAim))
        << QStringLiteral("  window thread's processor time per scan at %1 lines <= %2 us: "
                          "%3 us - %4\n")
               .arg(longest.lines)
               .arg(kCpuAimUs, 0, 'f', 0)
               .arg(longest.cpu, 0, 'f', 0)
               .arg(metOrNot(longest.cpu <= kCpuAimUs));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool child = argc > 3 && qstrcmp(argv[1], "--memory") == 0;
    // The memory figure's till chooses its graphics integration as the till does.
    if (child)
        Startup::turnOffGlIntegration();
    QApplication app(argc, argv);
    // The screen writes a diagnostic line at every step; the bench keeps them out of the
    // way of its numbers.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Restart::setHandler([](const QStringList &) {});
    if (child)
        return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           argc > 4 ? atoi(argv[4]) : kMostLines);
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

    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
    if (argc > 3)
        sizes = {qBound(1, atoi(argv[3]), kMostLines)};
    const bool memoryOnly = only == QLatin1String("memory");
    // The memory figures alone may name the longest bill.
    const int mostLines = memoryOnly && argc > 3 ? sizes.front() : kMostLines;
    std::vector<SizeFigures> saleSizes, returnSizes, displaySizes;
    // Each size on a sale window of its own.
    const auto saleWindows = [&sizes] {
        std::vector<std::unique_ptr<Sale>> sales;
        for (size_t k = 0; k < sizes.size(); ++k) {
            sales.push_back(std::make_unique<Sale>());
            showSale(*sales.back());
        }
        return sales;
    };
    if (only.isEmpty() || only == QLatin1String("sale")) {
        const std::vector<std::unique_ptr<Sale>> sales = saleWindows();
        std::vector<Screen> screens;
        for (const auto &sale : sales)
            screens.push_back(saleScreen(*sale));
        saleSizes = measure(fx.office(), bare, screens, scans, sizes, out);
        if (saleSizes.empty())
            return 1;
    }
    if (only.isEmpty() || only == QLatin1String("return")) {
        // The return screen over an empty sale screen.
        const std::vector<std::unique_ptr<Sale>> sales = saleWindows();
        std::vector<Screen> screens;
        for (const auto &sale : sales) {
            AddSaleReturnBySale *screen = openReturn(*sale);
            if (!screen) {
                out << "the return screen did not open" << Qt::endl;
                return 1;
            }
            screens.push_back(returnScreen(screen));
        }
        returnSizes = measure(fx.office(), bare, screens, scans, sizes, out);
        if (returnSizes.empty())
            return 1;
    }

    if (only.isEmpty() || only == QLatin1String("display")) {
        const SecondScreen second = secondScreen();
        {
            // Each window's display is the one that came up with it.
            std::vector<std::unique_ptr<Sale>> sales;
            std::vector<Screen> screens;
            std::vector<QWidget *> displays;
            for (size_t k = 0; k < sizes.size(); ++k) {
                sales.push_back(std::make_unique<Sale>());
                showSale(*sales.back());
                Screen s = saleScreen(*sales.back());
                s.name =
                    QStringLiteral("sale screen with the customer display (%1)").arg(second.how);
                OtherScreenForm *display = customerDisplay(displays);
                if (!display || !QTest::qWaitForWindowExposed(display)) {
                    out << "no customer display came up" << Qt::endl;
                    return 1;
                }
                displays.push_back(display);
                s.display = display;
                screens.push_back(s);
            }
            displaySizes = measure(fx.office(), bare, screens, scans, sizes, out);
            if (displaySizes.empty())
                return 1;
        }
        if (second.faked)
            ScreenInfo::setFake({});
    }

    // One size named is a profile of its scans: no aims, no memory.
    if (argc > 3 && !memoryOnly)
        return 0;
    const bool allMemory = only.isEmpty() || memoryOnly;
    const bool displayMemory = allMemory || only == QLatin1String("display");
    // Memory, each in a process of its own.
    QMap<QString, QMap<QString, double>> memory;
    if (allMemory) {
        out << "\nmemory with " << mostLines << " lines shown\n";
        for (const QString &which : {QStringLiteral("sale"), QStringLiteral("return")}) {
            memory[which] = childFigures(QCoreApplication::applicationFilePath(),
                                         {QStringLiteral("--memory"), fx.office().apiBase(), which,
                                          QString::number(mostLines)},
                                         false);
            out << QStringLiteral("  %1 screen: peak (VmHWM) %2 MiB, heap per line %3 bytes\n")
                       .arg(which, 6)
                       .arg(memory[which].value(QStringLiteral("peak"), -1024) / 1024.0, 0, 'f', 1)
                       .arg(memory[which].value(QStringLiteral("perline"), -1), 0, 'f', 0);
            out.flush();
        }
        const double barePeak = childFigures(QStringLiteral(BARE_WINDOW_EXE), {}, true)
                                    .value(QStringLiteral("painted"), -1024) /
                                1024.0;
        out << QStringLiteral("  bare window: peak %1 MiB\n").arg(barePeak, 0, 'f', 1);
    }
    QMap<QString, double> shown;
    if (displayMemory) {
        if (!allMemory)
            out << "\nmemory with " << mostLines << " lines shown\n";
        shown = childFigures(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--memory"), fx.office().apiBase(),
                              QStringLiteral("display"), QString::number(mostLines)},
                             false);
        out << QStringLiteral("  sale screen with the customer display: resident %1 MiB at 100 "
                              "lines, %2 MiB at %3, peak %4 MiB\n")
                   .arg(shown.value(QStringLiteral("rss100"), -1024) / 1024.0, 0, 'f', 1)
                   .arg(shown.value(QStringLiteral("rssmost"), -1024) / 1024.0, 0, 'f', 1)
                   .arg(mostLines)
                   .arg(shown.value(QStringLiteral("peak"), -1024) / 1024.0, 0, 'f', 1);
    }
    const double growth =
        (shown.value(QStringLiteral("rssmost"), -1024) - shown.value(QStringLiteral("rss100"), 0)) /
        1024.0;

    out << "\naims\n";
    printScanAims(QStringLiteral("sale screen"), saleSizes, out);
    printScanAims(QStringLiteral("return screen"), returnSizes, out);
    printScanAims(QStringLiteral("sale screen with the customer display"), displaySizes, out, true);
    if (displayMemory)
        out << QStringLiteral("sale screen with the customer display:\n  resident memory growth "
                              "from 100 to %1 lines <= %2 MiB: %3 MiB - %4\n")
                   .arg(mostLines)
                   .arg(kDisplayGrowthAimMiB, 0, 'f', 0)
                   .arg(growth, 0, 'f', 1)
                   .arg(metOrNot(shown.contains(QStringLiteral("rssmost")) &&
                                 growth <= kDisplayGrowthAimMiB));
    for (const QString &which : {QStringLiteral("sale"), QStringLiteral("return")}) {
        if (!memory.contains(which))
            continue;
        const double perLine = memory[which].value(QStringLiteral("perline"), -1);
        const double peak = memory[which].value(QStringLiteral("peak"), -1024) / 1024.0;
        out << QStringLiteral("%1 screen:\n  a line <= %2 bytes: %3 bytes - %4\n"
                              "  peak with %5 lines <= %6 MiB (on X11): %7 MiB - %8\n")
                   .arg(which)
                   .arg(kLineAimBytes, 0, 'f', 0)
                   .arg(perLine, 0, 'f', 0)
                   .arg(metOrNot(perLine >= 0 && perLine <= kLineAimBytes))
                   .arg(mostLines)
                   .arg(kPeakAimMiB)
                   .arg(peak, 0, 'f', 1)
                   .arg(metOrNot(peak >= 0 && peak <= kPeakAimMiB));
    }
    return 0;
}
