// The till's memory over a day of sales: 1000 cash sales in a row through the checkout
// road of the sale screen (a product scanned, Space, the cash tender's Return, the sale
// saved by the back office and its receipt printed to a USB printer file), in a till
// process of its own against the local back office that runs in this one. Every 100
// sales the till reports its resident memory (VmRSS) and its heap; the growth from the
// 100th sale (once the first sales have set up what a sale sets up once) to the last is
// printed beside the aim: flat, within 1 MiB. The widgets alive are counted beside.
//
//   bench_sales [sales]                     (at least 200; 1000 by default; with
//                                           BENCH_SALES_WRAP the till's command is put
//                                           after it, a heap profiler for one)
//   bench_sales --till <api base> <sales>   the till's process

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Checkout/checkout.h"
#include "HttpClient.h"
#include "Print/print.h"
#include "PrinterSandbox.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "Shell/startup.h"
#include "os/Restart.h"
#include "tillprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkCookieJar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr double kGrowthAimKiB = 1024;
constexpr int kReportEvery = 100;
// A product of the bench's own, with stock for every sale.
const QString kProduct = QStringLiteral("6989000000017");

long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs the event loop until `done` holds or 10 seconds went by.
template <class F> bool waitFor(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// One cash sale of one product, as a cashier settles it; false when it did not go
// through.
bool cashSale(Sale &sale, QLineEdit *scan)
{
    scan->setFocus();
    scan->setText(kProduct);
    QTest::keyClick(scan, Qt::Key_Return);
    if (sale.saleController().order().bill().rows() != 1)
        return false;
    QTest::keyClick(scan, Qt::Key_Space);
    Checkout *checkout = sale.findChild<Checkout *>();
    if (!checkout)
        return false;
    auto *tender = checkout->findChild<QLineEdit *>(QStringLiteral("txPayType1"));
    if (!tender)
        return false;
    QTest::keyClick(tender, Qt::Key_Return);
    return waitFor([&sale] {
        return sale.saleController().order().bill().rows() == 0 && !sale.findChild<Checkout *>();
    });
}

int till(const QString &apiBase, int sales)
{
    QTemporaryDir home;
    ScriptedPrompter prompter;
    PrinterSandbox printers;
    Print::setPrinterPresent(true);
    if (!startTillProcess(apiBase, home))
        return 1;
    Session::current().isAdmin = true;
    Session::current().sobVersion = 1;
    Session::current().isFirstLogin = false;
    if (!AccountData::fetchIntoMemory()) {
        QTextStream(stderr) << "the shop's data did not come\n";
        return 1;
    }
    Sale sale;
    sale.show();
    if (!QTest::qWaitForWindowExposed(&sale))
        QTextStream(stderr) << "the sale window was not exposed\n";
    settle();
    auto *scan = sale.findChild<QLineEdit *>(QStringLiteral("scanBarcode"));
    QTextStream out(stdout);
    for (int i = 1; i <= sales; ++i) {
        if (!cashSale(sale, scan)) {
            QTextStream(stderr) << "sale " << i << " did not go through\n";
            return 1;
        }
        // The bench's own record of the prompts is not the till's.
        prompter.clear();
        if (i % kReportEvery == 0) {
            settle();
            malloc_trim(0);
            const struct mallinfo2 m = mallinfo2();
            out << "at " << i << ' ' << statusKiB("VmRSS:") << ' ' << (m.uordblks + m.hblkhd) / 1024
                << ' ' << QApplication::allWidgets().size() << '\n';
            out.flush();
        }
    }
    // Under a heap profiler the till ends here without freeing anything, so that what the
    // sales left behind is listed as not freed at the end.
    if (qEnvironmentVariableIsSet("BENCH_SALES_WRAP"))
        _exit(0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The till's heap, as the till has it.
    Startup::shareOneHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool isTill = argc > 3 && qstrcmp(argv[1], "--till") == 0;
    if (isTill)
        Startup::turnOffGlIntegration();
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Restart::setHandler([](const QStringList &) {});
    if (isTill)
        return till(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    const int sales = argc > 1 ? std::max(200, atoi(argv[1])) : 1000;

    BackOfficeFixture fx;
    fx.office().withStore([](backoffice::Store &s) {
        s.append(QStringLiteral("products"),
                 QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("BS001")},
                             {QStringLiteral("ProductCode"), QStringLiteral("BS001")},
                             {QStringLiteral("ProductName"), QStringLiteral("每日商品")},
                             {QStringLiteral("ClassId"), QStringLiteral("CL01")},
                             {QStringLiteral("BarCode"), kProduct},
                             {QStringLiteral("UnitId"), QStringLiteral("BS001U")},
                             {QStringLiteral("UnitName"), QStringLiteral("个")},
                             {QStringLiteral("ProductSalePrice"), 12.8},
                             {QStringLiteral("CurStoreCount"), 1000000},
                             {QStringLiteral("ProductState"), 1},
                             {QStringLiteral("IsAllowDiscount"), true},
                             {QStringLiteral("IsAllowPoints"), true}});
    });
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QCoreApplication::applicationFilePath(), QStringLiteral("--till"),
                     fx.office().apiBase(), QString::number(sales)};
    // BENCH_SALES_WRAP="valgrind --tool=massif" runs the till under a heap profiler.
    const QStringList wrap =
        qEnvironmentVariable("BENCH_SALES_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    args = wrap + args;
    p.start(args.takeFirst(), args);
    QTextStream out(stdout);
    out << sales << " cash sales in a row; the till's memory (KiB)\n"
        << "  sales      rss     heap  widgets\n";
    out.flush();
    long firstRss = -1, firstHeap = -1, lastRss = -1, lastHeap = -1;
    QByteArray pending;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        p.waitForReadyRead(1000);
        pending += p.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> w = pending.left(nl).split(' ');
            pending.remove(0, nl + 1);
            if (w.size() != 5 || w[0] != "at")
                continue;
            const long rss = w[2].toLong();
            const long heap = w[3].toLong();
            if (firstRss < 0) {
                firstRss = rss;
                firstHeap = heap;
            }
            lastRss = rss;
            lastHeap = heap;
            out << QStringLiteral("  %1 %2 %3 %4\n")
                       .arg(w[1].toInt(), 5)
                       .arg(rss, 8)
                       .arg(heap, 8)
                       .arg(w[4].toInt(), 7);
            out.flush();
        }
        if (p.state() == QProcess::NotRunning && p.bytesAvailable() == 0)
            break;
    }
    p.waitForFinished();
    if (p.exitCode() != 0 || firstRss < 0) {
        out << "the till's run failed" << Qt::endl;
        return 1;
    }
    const long rssGrowth = lastRss - firstRss;
    const long heapGrowth = lastHeap - firstHeap;
    out << QStringLiteral("growth from sale %1 to sale %2: rss %3 KiB, heap %4 KiB; aim flat "
                          "within %5 KiB - %6\n")
               .arg(kReportEvery)
               .arg(sales)
               .arg(rssGrowth)
               .arg(heapGrowth)
               .arg(kGrowthAimKiB, 0, 'f', 0)
               .arg(rssGrowth <= kGrowthAimKiB && heapGrowth <= kGrowthAimKiB
                        ? QStringLiteral("met")
                        : QStringLiteral("NOT met"));
    return 0;
}
