// The print thread against printer files: the byte stream each USB and parallel printer
// collects, the order of texts, pictures, cuts and drawer pulses, runs queued behind
// each other, and "no printer" once per run.

#include "LogLines.h"
#include "Print/print.h"
#include "PrinterDevices.h"
#include "PrinterSandbox.h"
#include "PrivateCups.h"
#include "Shell/AppResources.h"
#include "printerstreams.h"
#include "receiptsamples.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

#include <sys/file.h>

using namespace PrinterStreams;

namespace {

const QByteArray kUsbAction = hex("0d1b401b40"); // opening, then initialise
const QByteArray kCut = hex("1d564100");
const QByteArray kDrawer = hex("1b70003cff");
const QByteArray kPicture = hex("1b33001b6131");

QString gbk(const QByteArray &bytes)
{
    return QTextCodec::codecForName("GBK")->toUnicode(bytes);
}

// One action as a USB printer took it.
struct Taken
{
    char kind; // 'T' text, 'I' picture, 'C' cut, 'D' drawer
    QByteArray bytes;
    int bands = 0;
    int width = 0;
};

// Splits what a USB printer collected into its actions: each begins with 0D 1B 40 1B 40;
// a picture is 1B 33 00 1B 61 31 and whole bands of 1B 2A 21 nL nH, 3 bytes a column and
// 0A. Fails the test on anything else.
QList<Taken> actionsOf(const QByteArray &stream)
{
    QList<Taken> out;
    int at = 0;
    while (at < stream.size()) {
        if (stream.mid(at, kUsbAction.size()) != kUsbAction) {
            qWarning() << "no action starts at" << at << stream.mid(at, 8).toHex(' ');
            return {};
        }
        at += kUsbAction.size();
        Taken t{'T', {}};
        if (stream.mid(at, kPicture.size()) == kPicture) {
            t.kind = 'I';
            int p = at + kPicture.size();
            while (stream.mid(p, 3) == hex("1b2a21")) {
                const int width = uchar(stream.at(p + 3)) + 256 * uchar(stream.at(p + 4));
                const int end = p + 5 + 3 * width;
                if (end >= stream.size() || stream.at(end) != '\n') {
                    qWarning() << "a band without its end at" << p;
                    return {};
                }
                t.width = width;
                ++t.bands;
                p = end + 1;
            }
            t.bytes = stream.mid(at, p - at);
            at = p;
        } else {
            const int next = stream.indexOf(kUsbAction, at);
            t.bytes = stream.mid(at, next < 0 ? -1 : next - at);
            at += t.bytes.size();
            if (t.bytes == kCut)
                t.kind = 'C';
            else if (t.bytes == kDrawer)
                t.kind = 'D';
        }
        out << t;
    }
    return out;
}

QString kinds(const QList<Taken> &actions)
{
    QString k;
    for (const Taken &t : actions)
        k += QLatin1Char(t.kind);
    return k;
}

} // namespace

class TestPrintThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goldenReachesEveryPrinter_data();
    void goldenReachesEveryPrinter();
    void drawerAlone_data();
    void drawerAlone();
    void orderOfActions_data();
    void orderOfActions();
    void quickStartsRunOneAfterTheOther();
    void jobsStagedDuringARunWait();
    void noPrinterOncePerRun_data();
    void noPrinterOncePerRun();
    void usbPrinterHeldByAnotherWriter();
    void ownerGoingAwayWaitsForItsRuns();
    void keepsOnlyTheLatestRuns();
    void releaseLeavesAThreadHeldByASilentPrintSystem();
    void silentPrintServerAskedOncePerRun_data();
    void silentPrintServerAskedOncePerRun();

private:
    Print *newPrint();
    // Starts and waits until every run so far is done.
    void runToEnd(Print *print);

    QTemporaryDir home;
    std::unique_ptr<PrinterSandbox> printers;
    std::unique_ptr<Print> print;
};

void TestPrintThread::initTestCase()
{
    initAppResources();
    QVERIFY(home.isValid());
    QCOMPARE(golden58().size(), 607);
}

void TestPrintThread::init()
{
    printers = std::make_unique<PrinterSandbox>(false);
}

void TestPrintThread::cleanup()
{
    print.reset();
    printers.reset();
    PrinterDevices::setTimeoutMs(3000);
    Print::setCloseWaitMs(3000);
}

Print *TestPrintThread::newPrint()
{
    print = samplePrint(home.path());
    return print.get();
}

void TestPrintThread::runToEnd(Print *p)
{
    p->start();
    QTRY_VERIFY_WITH_TIMEOUT(!p->runs().isEmpty() && p->runs().last().rendered, 10000);
    QTRY_VERIFY(p->isFinished());
}

void TestPrintThread::goldenReachesEveryPrinter_data()
{
    QTest::addColumn<int>("usb");
    QTest::addColumn<int>("parallel");
    QTest::newRow("one USB printer") << 1 << 0;
    QTest::newRow("two USB printers") << 2 << 0;
    QTest::newRow("a parallel port") << 0 << 1;
    QTest::newRow("USB and parallel") << 1 << 1;
}

void TestPrintThread::goldenReachesEveryPrinter()
{
    QFETCH(int, usb);
    QFETCH(int, parallel);
    QStringList usbFiles, parallelFiles;
    for (int i = 0; i < usb; ++i)
        usbFiles << printers->addUsb(i);
    for (int i = 0; i < parallel; ++i)
        parallelFiles << printers->addParallel(i);

    Print *p = newPrint();
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{ReceiptSamples::sale(1)});
    runToEnd(p);

    // USB: 0D 1B 40 on opening and 1B 40 before every action; the receipt ends in two
    // blank lines; then the cut and the drawer.
    const QByteArray usbStream = hex("0d1b401b40") + golden58() + hex("0a0a") +
                                 hex("0d1b401b40 1d564100") + hex("0d1b401b40 1b70003cff");
    QCOMPARE(usbStream.size(), 633);
    for (const QString &file : usbFiles)
        QCOMPARE(PrinterSandbox::bytes(file), usbStream);
    // A parallel port only gets 1B 40 before every action.
    const QByteArray parallelStream =
        hex("1b40") + golden58() + hex("0a0a") + hex("1b40 1d564100") + hex("1b40 1b70003cff");
    QCOMPARE(parallelStream.size(), 624);
    for (const QString &file : parallelFiles)
        QCOMPARE(PrinterSandbox::bytes(file), parallelStream);
}

void TestPrintThread::drawerAlone_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QJsonArray>("jobs");
    QTest::newRow("mode 2 with jobs staged") << 2 << QJsonArray{ReceiptSamples::sale(1)};
    QTest::newRow("an empty job array") << 1 << QJsonArray();
}

void TestPrintThread::drawerAlone()
{
    QFETCH(int, mode);
    QFETCH(QJsonArray, jobs);
    const QString usb = printers->addUsb(0);
    const QString parallel = printers->addParallel(0);
    Print *p = newPrint();
    p->setPrintMode(mode);
    p->setPrintJobs(jobs);
    runToEnd(p);
    QCOMPARE(PrinterSandbox::bytes(usb), hex("0d1b401b40 1b70003cff"));
    QCOMPARE(PrinterSandbox::bytes(parallel), hex("1b40 1b70003cff"));
    QVERIFY(p->runs().first().receipts.isEmpty());
}

void TestPrintThread::orderOfActions_data()
{
    QTest::addColumn<QJsonArray>("jobs");
    QTest::addColumn<QString>("order");
    // A coupon: the text before its barcode, the barcode, the rest, the cut.
    QTest::newRow("a coupon") << QJsonArray{ReceiptSamples::coupon(1)} << QStringLiteral("TITCD");
    QTest::newRow("two receipts") << QJsonArray{ReceiptSamples::sale(1),
                                                ReceiptSamples::saleReturn(2)}
                                  << QStringLiteral("TCTCD");
    QTest::newRow("a sale and its coupon")
        << QJsonArray{ReceiptSamples::sale(1), ReceiptSamples::coupon(1)}
        << QStringLiteral("TCTITCD");
    // No template for the kind: no text, still the cut and the drawer.
    QTest::newRow("an unknown kind")
        << QJsonArray{QJsonObject{{QStringLiteral("BillType"), 7},
                                  {QStringLiteral("PrintSet"), ReceiptSamples::printSet(1)}}}
        << QStringLiteral("TCD");
}

void TestPrintThread::orderOfActions()
{
    QFETCH(QJsonArray, jobs);
    QFETCH(QString, order);
    const QString usb = printers->addUsb(0);
    Print *p = newPrint();
    p->setPrintMode(1);
    p->setPrintJobs(jobs);
    runToEnd(p);

    const QList<Taken> actions = actionsOf(PrinterSandbox::bytes(usb));
    QCOMPARE(kinds(actions), order);
    // The texts together are the receipts, each stretch once, and no picture tag among
    // them; every picture is a barcode of whole bands.
    const QList<RenderedReceipt> receipts = p->runs().first().receipts;
    QCOMPARE(receipts.size(), jobs.size());
    QString expected;
    for (const RenderedReceipt &r : receipts) {
        QString text = r.text;
        for (const QString &line : r.imageLines)
            text.remove(line);
        expected += text + QStringLiteral("\n\n");
    }
    QString printed;
    for (const Taken &t : actions) {
        if (t.kind == 'T')
            printed += gbk(t.bytes);
        if (t.kind == 'I') {
            QVERIFY(t.width > 100);
            QVERIFY(t.bands >= 2);
        }
    }
    QVERIFY(!printed.contains(QLatin1String("<img>")));
    QVERIFY(!printed.contains(QLatin1String("<barcode")));
    QCOMPARE(printed, expected);
}

void TestPrintThread::quickStartsRunOneAfterTheOther()
{
    const QString usb = printers->addUsb(0);
    Print::setImageWaitMs(300); // the first run is still printing at the second start
    Print *p = newPrint();
    QByteArray atFinish;
    int finishes = 0;
    connect(
        p, &QThread::finished, this,
        [&] {
            ++finishes;
            atFinish = PrinterSandbox::bytes(usb);
        },
        Qt::DirectConnection);

    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{ReceiptSamples::coupon(1)});
    p->start();
    p->setPrintJobs(QJsonArray{ReceiptSamples::sale(1)});
    p->start();
    QCOMPARE(p->runs().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(p->isFinished() && p->runs().last().rendered, 10000);

    // Two whole runs in the order asked, each ending with its drawer pulse; finished
    // once, after the last.
    const QByteArray all = PrinterSandbox::bytes(usb);
    QCOMPARE(kinds(actionsOf(all)), QStringLiteral("TITCDTCD"));
    QVERIFY(all.contains(golden58()));
    QCOMPARE(finishes, 1);
    QCOMPARE(atFinish, all);
}

void TestPrintThread::jobsStagedDuringARunWait()
{
    const QString usb = printers->addUsb(0);
    Print::setImageWaitMs(300);
    Print *p = newPrint();
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{ReceiptSamples::coupon(1)});
    p->start();
    // Handed over while the coupon prints: the run keeps its own jobs and mode.
    p->setPrintJobs(QJsonArray{ReceiptSamples::sale(1), ReceiptSamples::sale(1)});
    p->setPrintMode(2);
    QTRY_VERIFY_WITH_TIMEOUT(p->isFinished() && p->runs().last().rendered, 10000);
    QCOMPARE(p->runs().size(), 1);
    QCOMPARE(kinds(actionsOf(PrinterSandbox::bytes(usb))), QStringLiteral("TITCD"));

    // The next start takes them.
    runToEnd(p);
    QCOMPARE(p->runs().size(), 2);
    QCOMPARE(p->runs().last().mode, 2);
    QCOMPARE(kinds(actionsOf(PrinterSandbox::bytes(usb))), QStringLiteral("TITCDD"));
}

void TestPrintThread::noPrinterOncePerRun_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QJsonArray>("jobs");
    QTest::newRow("a sale and its coupon")
        << 1 << QJsonArray{ReceiptSamples::sale(1), ReceiptSamples::coupon(1)};
    QTest::newRow("the drawer") << 2 << QJsonArray();
}

void TestPrintThread::noPrinterOncePerRun()
{
    QFETCH(int, mode);
    QFETCH(QJsonArray, jobs);
    // No device, no serial printer, no print system.
    Print *p = newPrint();
    QSignalSpy noPrinter(p, &Print::noPrinter);
    p->setPrintMode(mode);
    p->setPrintJobs(jobs);
    runToEnd(p);
    QTRY_COMPARE(noPrinter.size(), 1);
    p->setPrintJobs(jobs);
    runToEnd(p);
    QTRY_COMPARE(noPrinter.size(), 2);
    QTest::qWait(50);
    QCOMPARE(noPrinter.size(), 2);
}

void TestPrintThread::usbPrinterHeldByAnotherWriter()
{
    const QString usb = printers->addUsb(0);
    const QString parallel = printers->addParallel(0);
    QFile held(usb);
    QVERIFY(held.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

    Print *p = newPrint();
    QSignalSpy noPrinter(p, &Print::noPrinter);
    p->setPrintMode(2);
    runToEnd(p);
    // The USB printer fails for the action; the parallel port still opens the drawer.
    QCOMPARE(PrinterSandbox::bytes(usb), QByteArray());
    QCOMPARE(PrinterSandbox::bytes(parallel), hex("1b40 1b70003cff"));
    QCOMPARE(noPrinter.size(), 0);

    held.close();
    runToEnd(p);
    QCOMPARE(PrinterSandbox::bytes(usb), hex("0d1b401b40 1b70003cff"));
}

void TestPrintThread::ownerGoingAwayWaitsForItsRuns()
{
    const QString usb = printers->addUsb(0);
    Print::setImageWaitMs(200);
    Print *p = newPrint();
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{ReceiptSamples::coupon(1)});
    p->start();
    p->setPrintMode(2);
    p->start();
    print.reset();
    QCOMPARE(kinds(actionsOf(PrinterSandbox::bytes(usb))), QStringLiteral("TITCDD"));
}

void TestPrintThread::keepsOnlyTheLatestRuns()
{
    const QString usb = printers->addUsb(0);
    Print *p = newPrint();
    p->setPrintMode(2);
    for (int n = 1; n <= 40; ++n) {
        p->setPrintJobs(QJsonArray{QJsonObject{{QStringLiteral("n"), n}}});
        p->start();
    }
    QTRY_VERIFY_WITH_TIMEOUT(p->isFinished() && p->runs().last().rendered, 10000);
    // Sixteen kept: runs 25 to 40. Every one of the forty opened the drawer.
    QCOMPARE(p->runs().size(), 16);
    QCOMPARE(p->runs().first().jobs.first().toObject().value(QStringLiteral("n")).toInt(), 25);
    QCOMPARE(p->runs().last().jobs.first().toObject().value(QStringLiteral("n")).toInt(), 40);
    QCOMPARE(PrinterSandbox::bytes(usb), (kUsbAction + kDrawer).repeated(40));
}

void TestPrintThread::releaseLeavesAThreadHeldByASilentPrintSystem()
{
    // No printer device: the drawer pulse goes to the print system, which takes the
    // connection and never answers. Each of its calls gives up after 1 s; the owner
    // going away waits 100 ms.
    SilentPrintSystem silent;
    PrinterDevices::setTimeoutMs(1000);
    Print::setCloseWaitMs(100);
    LogLines log;
    QPointer<Print> p = samplePrint(home.path()).release();
    QSignalSpy noPrinter(p.data(), &Print::noPrinter);
    p->setPrintMode(2);
    p->start();

    QElapsedTimer closing;
    closing.start();
    Print::release(p);
    QVERIFY2(closing.elapsed() < 700, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(!p.isNull());
    QVERIFY(log.warnings().filter(QStringLiteral("print thread is still busy")).size() == 1);

    // The thread fails on its own, says why, and goes.
    QTRY_VERIFY_WITH_TIMEOUT(p.isNull(), 20000);
    QCOMPARE(noPrinter.size(), 1);
    const QStringList why =
        log.warnings().filter(QStringLiteral("no printer took the drawer pulse"));
    QCOMPARE(why.size(), 1);
    QVERIFY2(why.first().contains(QStringLiteral("no USB, parallel or serial printer under ") +
                                  printers->root()),
             qPrintable(why.first()));
    QVERIFY2(why.first().contains(QStringLiteral("no print queue")), qPrintable(why.first()));
}

void TestPrintThread::silentPrintServerAskedOncePerRun_data()
{
    QTest::addColumn<QString>("queue"); // the shop's PrintName, "" the default queue
    QTest::newRow("the shop's named queue") << QStringLiteral("RCPT");
    QTest::newRow("the default queue") << QString();
}

void TestPrintThread::silentPrintServerAskedOncePerRun()
{
    // No printer device: the receipt goes to the print server, which takes connections
    // and never answers. Its calls give up after 500 ms, whatever the library would wait
    // on connections of its own; the test waits seconds, not the library's minutes.
    QFETCH(QString, queue);
    SilentPrintSystem silent;
    PrinterDevices::setTimeoutMs(500);
    Print::setCloseWaitMs(100);
    LogLines log;
    QJsonObject job = ReceiptSamples::sale(2);
    QJsonObject set = job.value(QStringLiteral("PrintSet")).toObject();
    set.insert(QStringLiteral("PrintName"), queue);
    job.insert(QStringLiteral("PrintSet"), set);
    QPointer<Print> p = samplePrint(home.path()).release();
    QSignalSpy noPrinter(p.data(), &Print::noPrinter);
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{job});
    p->start();

    const bool ended = QTest::qWaitFor([&] { return p->isFinished(); }, 8000);
    Print::release(p);
    QVERIFY2(ended, "the print thread still waits for the print server");
    QCOMPARE(noPrinter.size(), 1);
    // The text, the cut and the drawer pulse: the server was asked once for all three.
    QCOMPARE(silent.connections(), 1);
    const QStringList why = log.warnings().filter(QStringLiteral("no printer took the"));
    QCOMPARE(why.size(), 3);
    for (const QString &line : why)
        QVERIFY2(line.contains(QStringLiteral("print server did not answer")), qPrintable(line));
    QTRY_VERIFY(p.isNull());
}

QTEST_MAIN(TestPrintThread)
#include "tst_printthread.moc"
