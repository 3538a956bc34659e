// The printer transports: pictures as raster bands, serial printers on a pseudo-terminal
// (socat), and print queues of a private CUPS server whose raw queues hand each job's
// bytes to a listener here.

#include "Shell/AppResources.h"
#include "LogLines.h"
#include "Print/escpos.h"
#include "Print/print.h"
#include "Print/printtransports.h"
#include "PrinterSandbox.h"
#include "PrivateCups.h"
#include "printerstreams.h"
#include "receiptsamples.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace PrinterStreams;

namespace {

QByteArray gbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// A band as the printer takes it: header, 3 bytes a column, 0A.
QByteArray band(int width, const QByteArray &columns)
{
    return hex("1b2a21") + char(width % 256) + char(width / 256) + columns + '\n';
}

// A serial printer: a pseudo-terminal made by socat at `link`, everything written to it
// collected in a file.
class SerialPrinterPty
{
public:
    bool start(const QString &link, QString *error)
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) {
            *error = QStringLiteral("socat is not installed (scripts/deps.sh installs it)");
            return false;
        }
        m_link = link;
        m_out = link + QStringLiteral(".received");
        QFile(m_out).open(QIODevice::WriteOnly);
        m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_socat.start(socat, {QStringLiteral("-u"),
                              QStringLiteral("pty,raw,echo=0,ignoreeof,link=") + link,
                              QStringLiteral("OPEN:") + m_out + QStringLiteral(",append")});
        QDeadlineTimer deadline(5000);
        while (!QFileInfo::exists(link) && !deadline.hasExpired())
            QTest::qWait(20);
        if (!QFileInfo::exists(link)) {
            *error = QStringLiteral("socat made no pseudo-terminal");
            return false;
        }
        return true;
    }
    ~SerialPrinterPty()
    {
        m_socat.terminate();
        m_socat.waitForFinished(2000);
    }
    QByteArray received() const { return PrinterSandbox::bytes(m_out); }

private:
    QProcess m_socat;
    QString m_link;
    QString m_out;
};

// A serial printer that has stopped reading: a pseudo-terminal whose output is suspended
// (as by XOFF), so that it takes no byte at all; its name is `link`.
class StoppedSerialPrinter
{
public:
    bool start(const QString &link, QString *error)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            *error = QStringLiteral("no pseudo-terminal here");
            return false;
        }
        const QByteArray path = ::ptsname(m_master);
        m_slave = ::open(path.constData(), O_RDWR | O_NOCTTY);
        if (m_slave < 0 || ::tcflow(m_slave, TCOOFF) != 0 ||
            ::symlink(path.constData(), QFile::encodeName(link).constData()) != 0) {
            *error = QStringLiteral("cannot stop the pseudo-terminal ") + QString::fromLatin1(path);
            return false;
        }
        return true;
    }
    ~StoppedSerialPrinter()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

private:
    int m_master = -1;
    int m_slave = -1;
};

#define START_PTY(pty, link)                                                                       \
    do {                                                                                           \
        QString why;                                                                               \
        if (!(pty).start((link), &why)) {                                                          \
            if (PrivateCups::required())                                                           \
                QFAIL(qPrintable(why));                                                            \
            QSKIP(qPrintable(why));                                                                \
        }                                                                                          \
    } while (false)

} // namespace

class TestPrintTransports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void rasterBands();
    void rasterDarkThreshold_data();
    void rasterDarkThreshold();
    void rasterOfAMissingFile();

    void serialCutsLongTexts_data();
    void serialCutsLongTexts();
    void serialPrintersOnlyFromTheSetting();
    void noPrinterSaysWhichAndWhy_data();
    void noPrinterSaysWhichAndWhy();

    void queueGetsEveryAction_data();
    void queueGetsEveryAction();
    void defaultQueue();
    void noQueueOnceARun_data();
    void noQueueOnceARun();

private:
    Print *newPrint();
    static QJsonObject onQueue(QJsonObject job, const QString &name);

    QTemporaryDir home;
    std::unique_ptr<PrinterSandbox> printers;
    std::unique_ptr<PrivateCups> cups;
    std::unique_ptr<Print> print;
};

void TestPrintTransports::initTestCase()
{
    initAppResources();
    QVERIFY(home.isValid());
    cups = std::make_unique<PrivateCups>();
}

void TestPrintTransports::init()
{
    printers = std::make_unique<PrinterSandbox>(false);
}

void TestPrintTransports::cleanup()
{
    print.reset();
    printers.reset();
}

void TestPrintTransports::cleanupTestCase()
{
    cups.reset();
}

Print *TestPrintTransports::newPrint()
{
    print = samplePrint(home.path());
    return print.get();
}

QJsonObject TestPrintTransports::onQueue(QJsonObject job, const QString &name)
{
    QJsonObject set = job.value(QStringLiteral("PrintSet")).toObject();
    set.insert(QStringLiteral("PrintName"), name);
    job.insert(QStringLiteral("PrintSet"), set);
    return job;
}

// ---------------------------------------------------------------- raster

void TestPrintTransports::rasterBands()
{
    // 300 x 100: five bands of 300 columns (nL 2C, nH 01). Dots at (0,0), (1,9) and
    // (299,99): row 9 is bit 0x40 of the second byte; row 99 is row 3 of band 4, bit 0x10.
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 9, qRgb(0, 0, 0));
    image.setPixel(299, 99, qRgb(0, 0, 0));

    QByteArray first(900, '\0');
    first[0] = char(0x80);
    first[4] = char(0x40);
    QByteArray last(900, '\0');
    last[897] = char(0x10);
    const QByteArray blank(900, '\0');
    const QByteArray expected = hex("1b33001b6131") + band(300, first) + band(300, blank) +
                                band(300, blank) + band(300, blank) + band(300, last);
    QCOMPARE(expected.mid(6, 5), hex("1b2a212c01"));
    QCOMPARE(EscPos::raster(image), expected);

    // A height of 48 ends with a blank band.
    QImage black(2, 48, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(EscPos::raster(black), hex("1b33001b6131") + band(2, hex("ffffff ffffff")) +
                                        band(2, hex("ffffff ffffff")) +
                                        band(2, hex("000000 000000")));

    // From a file, as the print thread sends it.
    const QString file = home.filePath(QStringLiteral("logo.bmp"));
    QVERIFY(image.save(file));
    QCOMPARE(EscPos::rasterFile(file), expected);
}

void TestPrintTransports::rasterDarkThreshold_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("dark");
    QTest::newRow("grey 200") << qRgb(200, 200, 200) << true;
    QTest::newRow("grey 201") << qRgb(201, 201, 201) << false;
    QTest::newRow("black") << qRgb(0, 0, 0) << true;
    QTest::newRow("white") << qRgb(255, 255, 255) << false;
    // Colours go through grey levels first: red is grey 76, yellow 226.
    QTest::newRow("red") << qRgb(255, 0, 0) << true;
    QTest::newRow("yellow") << qRgb(255, 255, 0) << false;
    // Red above 200 in a darker colour: grey 168.
    QTest::newRow("pink 210,150,150") << qRgb(210, 150, 150) << true;
    QTest::newRow("transparent black") << qRgba(0, 0, 0, 0) << false;
}

void TestPrintTransports::rasterDarkThreshold()
{
    QFETCH(QRgb, colour);
    QFETCH(bool, dark);
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, colour);
    QCOMPARE(EscPos::raster(image),
             hex("1b33001b6131") + band(1, dark ? hex("800000") : hex("000000")));
}

void TestPrintTransports::rasterOfAMissingFile()
{
    const QByteArray empty = hex("1b2a21 0000 0a");
    QCOMPARE(EscPos::rasterFile(home.filePath(QStringLiteral("none.bmp"))), empty);
    const QString garbage = home.filePath(QStringLiteral("garbage.bmp"));
    QFile f(garbage);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    QCOMPARE(EscPos::rasterFile(garbage), empty);
}

// ---------------------------------------------------------------- serial

void TestPrintTransports::serialCutsLongTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::newRow("30 characters") << QString(30, QLatin1Char('A')) << false;
    QTest::newRow("31 characters") << QString(31, QLatin1Char('A')) << true;
    // Characters count, not bytes: 16 Chinese characters are 32 bytes.
    QTest::newRow("16 Chinese characters") << QString(16, QChar(0x4e2d)) << false;
    QTest::newRow("31 Chinese characters") << QString(31, QChar(0x4e2d)) << true;
}

void TestPrintTransports::serialCutsLongTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);
    SerialPrinterPty pty;
    const QString link = printers->root() + QStringLiteral("/ttyPRN");
    START_PTY(pty, link);
    PrinterSandbox::setSerialPrinters(link);

    SerialPortPrint serial;
    QVERIFY(serial.toSerialPortPrint(text));
    const QByteArray expected = gbk(text) + (cut ? hex("1d564100") : QByteArray());
    QTRY_COMPARE(pty.received(), expected);
}

void TestPrintTransports::serialPrintersOnlyFromTheSetting()
{
    // Two serial devices; only the printer is named, by its name under the device root.
    SerialPrinterPty printer;
    START_PTY(printer, printers->root() + QStringLiteral("/ttyPRN"));
    SerialPrinterPty scale;
    START_PTY(scale, printers->root() + QStringLiteral("/ttyS1"));
    PrinterSandbox::setSerialPrinters(QStringLiteral("ttyPRN"));

    Print *p = newPrint();
    QSignalSpy noPrinter(p, &Print::noPrinter);
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{ReceiptSamples::sale(1)});
    p->start();
    QTRY_VERIFY_WITH_TIMEOUT(!p->runs().isEmpty() && p->runs().last().rendered, 10000);

    // The text with a cut after it; no picture, cut or drawer command of its own.
    QTRY_COMPARE(printer.received(), golden58() + hex("0a0a") + hex("1d564100"));
    QCOMPARE(scale.received(), QByteArray());
    QCOMPARE(noPrinter.size(), 0);

    // Not named: not a printer.
    PrinterSandbox::setSerialPrinters(QString());
    SerialPortPrint none;
    QVERIFY(!none.toSerialPortPrint(QStringLiteral("x")));
}

void TestPrintTransports::noPrinterSaysWhichAndWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("device"); // under the device root; "" for none
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << QStringLiteral("missing") << QString()
                             << QStringLiteral("no USB, parallel or serial printer under ");
    QTest::newRow("read-only") << QStringLiteral("read-only") << QStringLiteral("usb/lp0")
                               << QStringLiteral(": Permission denied");
    // A serial printer that stops reading is given up after the time-out (300 ms here),
    // not after the length of the receipt at 2400 baud.
    QTest::newRow("stalled serial") << QStringLiteral("stalled") << QStringLiteral("ttyPRN")
                                    << QStringLiteral(": took no data for 300 ms");
}

void TestPrintTransports::noPrinterSaysWhichAndWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, device);
    QFETCH(QString, cause);
    const QString path =
        device.isEmpty() ? QString() : printers->root() + QLatin1Char('/') + device;
    StoppedSerialPrinter stopped;
    if (kind == QLatin1String("read-only")) {
        // A device file this user may not write (a read-only attribute of the kernel).
        const QString readOnly = QStringLiteral("/sys/kernel/uevent_seqnum");
        if (!QFileInfo::exists(readOnly))
            QSKIP("no read-only device file here");
        QDir(printers->root()).mkpath(QStringLiteral("usb"));
        QVERIFY(QFile::link(readOnly, path));
    } else if (kind == QLatin1String("stalled")) {
        QString why;
        if (!stopped.start(path, &why))
            QSKIP(qPrintable(why));
        PrinterSandbox::setSerialPrinters(device);
    }
    PrinterDevices::setTimeoutMs(300);
    LogLines log;
    Print *p = newPrint();
    QSignalSpy noPrinter(p, &Print::noPrinter);
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{ReceiptSamples::sale(1)});
    QElapsedTimer run;
    run.start();
    p->start();
    QTRY_VERIFY_WITH_TIMEOUT(p->isFinished() && p->runs().last().rendered, 20000);
    PrinterDevices::setTimeoutMs(3000);
    QVERIFY2(run.elapsed() < 10000, qPrintable(QString::number(run.elapsed())));
    // The cashier hears "未找到打印机" once; the log says which printer failed and why.
    QCOMPARE(noPrinter.size(), 1);
    const QStringList lines = log.warnings().filter(QStringLiteral("no printer took the text:"));
    QVERIFY2(!lines.isEmpty(), qPrintable(log.warnings().join(QLatin1Char('\n'))));
    const QString expected = path.isEmpty() ? cause + printers->root() : path + cause;
    QVERIFY2(lines.first().contains(expected), qPrintable(lines.first()));
}

// ---------------------------------------------------------------- print queues

void TestPrintTransports::queueGetsEveryAction_data()
{
    QTest::addColumn<QJsonObject>("job");
    QTest::addColumn<int>("jobs");
    QTest::newRow("a sale") << ReceiptSamples::sale(1) << 3;
    QTest::newRow("a coupon") << ReceiptSamples::coupon(1) << 5;
}

void TestPrintTransports::queueGetsEveryAction()
{
    QFETCH(QJsonObject, job);
    QFETCH(int, jobs);
    REQUIRE_PRIVATE_CUPS(*cups);
    RawPrinterListener listener;
    const QString queue = QStringLiteral("小票机");
    QVERIFY2(cups->addRawQueue(queue, listener), qPrintable(cups->error()));

    Print *p = newPrint();
    QSignalSpy noPrinter(p, &Print::noPrinter);
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{onQueue(job, queue)});
    p->start();
    QTRY_COMPARE_WITH_TIMEOUT(listener.jobs().size(), jobs, 20000);
    QCOMPARE(noPrinter.size(), 0);

    // One raw job an action, with the action's bytes: the cut and the drawer too.
    const QList<QByteArray> got = listener.jobs();
    QCOMPARE(got.at(jobs - 2), hex("1d564100"));
    QCOMPARE(got.at(jobs - 1), hex("1b70003cff"));
    if (jobs == 3) {
        QCOMPARE(got.at(0), golden58() + hex("0a0a"));
    } else {
        QVERIFY(got.at(1).startsWith(hex("1b33001b6131 1b2a21")));
        QVERIFY(got.at(2).startsWith(QByteArray("\n")));
        QVERIFY(!(got.at(0) + got.at(2)).contains("<img>"));
    }
    QVERIFY(cups->removeQueue(queue));
}

void TestPrintTransports::defaultQueue()
{
    REQUIRE_PRIVATE_CUPS(*cups);
    QCOMPARE(getDefaultPrinter(), QString());
    RawPrinterListener listener;
    const QString queue = QStringLiteral("默认打印机");
    QVERIFY2(cups->addRawQueue(queue, listener), qPrintable(cups->error()));
    QVERIFY2(cups->setDefault(queue), qPrintable(cups->error()));
    QCOMPARE(getDefaultPrinter(), queue);

    // No name in the print settings: the default queue.
    Print *p = newPrint();
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{onQueue(ReceiptSamples::sale(1), QString())});
    p->start();
    QTRY_COMPARE_WITH_TIMEOUT(listener.jobs().size(), 3, 20000);
    QCOMPARE(listener.bytes(), golden58() + hex("0a0a 1d564100 1b70003cff"));

    // The drawer alone of an object that printed nothing yet goes there too.
    Print fresh;
    fresh.setPrintMode(2);
    fresh.start();
    QTRY_COMPARE_WITH_TIMEOUT(listener.jobs().size(), 4, 20000);
    QCOMPARE(listener.jobs().last(), hex("1b70003cff"));

    QVERIFY(cups->removeQueue(queue));
    QCOMPARE(getDefaultPrinter(), QString());
}

void TestPrintTransports::noQueueOnceARun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withDefault");
    QTest::newRow("no name, no default queue") << QString() << false;
    // A missing queue is no printer, even with a default one there.
    QTest::newRow("a queue that does not exist") << QStringLiteral("不存在") << true;
}

void TestPrintTransports::noQueueOnceARun()
{
    QFETCH(QString, name);
    QFETCH(bool, withDefault);
    REQUIRE_PRIVATE_CUPS(*cups);
    // A queue is there either way; without a default it is not taken for one.
    RawPrinterListener listener;
    const QString other = QStringLiteral("other");
    QVERIFY2(cups->addRawQueue(other, listener), qPrintable(cups->error()));
    if (withDefault)
        QVERIFY2(cups->setDefault(other), qPrintable(cups->error()));
    QCOMPARE(getDefaultPrinter(), withDefault ? other : QString());

    Print *p = newPrint();
    QSignalSpy noPrinter(p, &Print::noPrinter);
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{onQueue(ReceiptSamples::sale(1), name),
                               onQueue(ReceiptSamples::coupon(1), name)});
    p->start();
    QTRY_VERIFY_WITH_TIMEOUT(p->isFinished() && p->runs().last().rendered, 20000);
    QTRY_COMPARE(noPrinter.size(), 1);
    QTest::qWait(300);
    QCOMPARE(noPrinter.size(), 1);
    QCOMPARE(listener.jobs().size(), 0);
    QVERIFY(cups->removeQueue(other));
}

QTEST_MAIN(TestPrintTransports)
#include "tst_printtransports.moc"
