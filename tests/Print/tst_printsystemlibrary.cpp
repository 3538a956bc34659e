// The print system's library is loaded when a print queue is first used, not at the
// start of the till. Where it is missing or unusable the queues answer as a print system
// that does not answer: no queue, no default, and the same reason in the log and in the
// failed job.

#include "os/PrinterDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What a child process with this program's "--child" finds: one line each.
int child()
{
    QTextStream out(stdout);
    out << "default=" << PrintQueue::defaultPrinter() << '\n';
    out << "why=" << PrintQueue::lastError() << '\n';
    out << "queues=" << PrintQueue::printers().size() << '\n';
    QString error;
    const bool sent =
        PrintQueue::printRaw(QStringLiteral("RCPT"), "\x1b@", QStringLiteral("job"), &error);
    out << "sent=" << sent << " error=" << error << '\n';
    return 0;
}

} // namespace

class TestPrintSystemLibrary : public QObject
{
    Q_OBJECT

private slots:
    void missingLibraryAnswersAsADeadPrintSystem_data();
    void missingLibraryAnswersAsADeadPrintSystem();
};

void TestPrintSystemLibrary::missingLibraryAnswersAsADeadPrintSystem_data()
{
    QTest::addColumn<bool>("libraryBroken");
    QTest::newRow("the library, no server") << false;
    QTest::newRow("a broken library") << true;
}

void TestPrintSystemLibrary::missingLibraryAnswersAsADeadPrintSystem()
{
    QFETCH(bool, libraryBroken);
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("no-cups.sock"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket);
    if (libraryBroken) {
        // Found before the real one: a file of that name that is no library.
        const QString libs = dir.filePath(QStringLiteral("lib"));
        QVERIFY(QDir().mkpath(libs));
        QFile fake(libs + QStringLiteral("/libcups.so.2"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        QVERIFY(fake.write("not a library\n") > 0);
        fake.close();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), libs);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected{
        QStringLiteral("default="),
        QStringLiteral("why=no print system answers at ") + socket,
        QStringLiteral("queues=0"),
        QStringLiteral("sent=0 error=no print system answers"),
    };
    QCOMPARE(lines, expected);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return child();
    }
    QCoreApplication app(argc, argv);
    TestPrintSystemLibrary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printsystemlibrary.moc"
