// A crash leaves a dump that is never overwritten and starts a fresh process, which
// records the crash and asks whether to go on.

#include "AppProperty.h"
#include "ScriptedPrompter.h"
#include "Sqlite.h"
#include "SysDataDBHelper.h"
#include "startup.h"
#include "systemdatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The first two tests crash a child process, since a crash here would end the test run, and
// examine the files it leaves. The other two call the argument parser and the recording step in
// this process. A slot whose name ends in _data fills the table for the test of the same name,
// which Qt runs once per row.
class TestCrash : public QObject
{
    Q_OBJECT

private slots:
    void crashWritesDumpAndStartsAgain();
    void existingDumpIsNeverOverwritten();
    void afterCrashArguments_data();
    void afterCrashArguments();
    void afterCrashRecordsAndAsks_data();
    void afterCrashRecordsAndAsks();
};

// Gives -1 when a signal ended the probe and its exit code otherwise, so the 2 it returns for
// missing arguments cannot pass for a crash. Callers expect -1, so the handler must still let the
// process die of the signal.
static int runProbe(const QString &dumpDir, const QString &argsFile)
{
    QProcess p;
    p.start(QStringLiteral(CRASH_PROBE), {dumpDir, argsFile});
    p.waitForFinished(10000);
    return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
}

void TestCrash::crashWritesDumpAndStartsAgain()
{
    QTemporaryDir dir;
    // Nothing here creates this folder, so finding a dump in it also shows that the crashing side
    // made the folder.
    const QString dumps = dir.path() + QStringLiteral("/Dump");
    const QString args = dir.path() + QStringLiteral("/args.txt");
    QCOMPARE(runProbe(dumps, args), -1);
    const QStringList files = QDir(dumps).entryList({QStringLiteral("*.dmp")});
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}\\.dmp$")).match(files.first()).hasMatch());
    QFile dump(dumps + QLatin1Char('/') + files.first());
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray content = dump.readAll();
    // Signal 11 is SIGSEGV on Linux, raised by the probe's write through a null pointer.
    QVERIFY(content.startsWith("signal 11"));
    QVERIFY(content.contains("backtrace:"));
    // The fresh process got the stamp and the session.
    const auto read = [&args] {
        QFile a(args);
        return a.open(QIODevice::ReadOnly) ? QString::fromUtf8(a.readAll()).trimmed() : QString();
    };
    // The restarted shell is a process of its own that runProbe does not wait for, so its file may
    // appear later; until then read() gives an empty string.
    QTRY_VERIFY(!read().isEmpty());
    const QString line = read();
    // For a dump 20161121090507.dmp the line is "--after-crash 20161121090507 C-1 S-2 -"; the dash
    // stands for the empty third session value. The shell takes the file path as $0, so only the
    // appended arguments are echoed.
    QCOMPARE(line, QStringLiteral("--after-crash %1 C-1 S-2 -").arg(files.first().left(14)));
}

void TestCrash::existingDumpIsNeverOverwritten()
{
    QTemporaryDir dir;
    const QString dumps = dir.path() + QStringLiteral("/Dump");
    QDir().mkpath(dumps);
    // Occupy the stamps of the next few seconds.
    const QDateTime now = QDateTime::currentDateTime();
    // A start at 09:05:07 fills the stamps ending in 090507 to 090511, so the probe has to crash
    // within those five seconds to meet a taken name.
    for (int s = 0; s < 5; ++s) {
        QFile f(dumps + QLatin1Char('/') + now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss")) +
                QStringLiteral(".dmp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    QCOMPARE(runProbe(dumps, dir.path() + QStringLiteral("/args.txt")), -1);
    const QStringList files = QDir(dumps).entryList({QStringLiteral("*.dmp")});
    QCOMPARE(files.size(), 5);
    for (const QString &f : files) {
        QFile in(dumps + QLatin1Char('/') + f);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("earlier"));
    }
}

void TestCrash::afterCrashArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("contact");
    QTest::newRow("normal start") << QStringList{QStringLiteral("cashier")} << false << QString();
    QTest::newRow("after crash") << QStringList{QStringLiteral("cashier"), QStringLiteral("--after-crash"),
                                                QStringLiteral("20161121090507"), QStringLiteral("C1"),
                                                QStringLiteral("-"), QStringLiteral("-")}
                                 << true << "C1";
    // The stamp goes into the dump's file name, so a path in its place must make the whole
    // argument list invalid, and the contact stays empty too.
    QTest::newRow("bad stamp") << QStringList{QStringLiteral("cashier"), QStringLiteral("--after-crash"),
                                              QStringLiteral("../../etc"), QStringLiteral("C1"),
                                              QStringLiteral("-"), QStringLiteral("-")}
                               << false << QString();
    QTest::newRow("too few") << QStringList{QStringLiteral("cashier"), QStringLiteral("--after-crash"),
                                            QStringLiteral("20161121090507")}
                             << false << QString();
}

void TestCrash::afterCrashArguments()
{
    QFETCH(QStringList, args);
    QFETCH(bool, valid);
    QFETCH(QString, contact);
    const auto info = CrashHandler::parseArguments(args);
    QCOMPARE(info.valid, valid);
    QCOMPARE(info.contactId, contact);
}

void TestCrash::afterCrashRecordsAndAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goOn");
    QTest::newRow("确 定") << 1 << true;
    QTest::newRow("取 消") << 0 << false;
}

// The crash is logged whatever the user answers: both rows expect the one log entry, and only the
// return value follows the answer.
void TestCrash::afterCrashRecordsAndAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, goOn);
    QTemporaryDir home;
    AppProperty::HomeDir = home.path();
    ScriptedPrompter prompter;
    prompter.answer(answer);
    CrashHandler::AfterCrash crash;
    crash.valid = true;
    crash.stamp = QStringLiteral("20161121090507");
    crash.contactId = QStringLiteral("C-1");
    QCOMPARE(Startup::recordCrashAndAsk(crash), goOn);
    QVERIFY(prompter.saw(QStringLiteral("程序运行出现问题，确认后马上重启!")));
    SysDataDBHelper db;
    const auto rows = db.query(QStringLiteral("select * from DataStatisticsLog"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("BehaviorType")), QStringLiteral("3"));
    QCOMPARE(rows.first().value(QStringLiteral("CrashFileName")), QStringLiteral("20161121090507.dmp"));
    QCOMPARE(rows.first().value(QStringLiteral("ContactId")), QStringLiteral("C-1"));
    QCOMPARE(rows.first().value(QStringLiteral("SobId")), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    // The fresh process's own session is not touched.
    QVERIFY(AppProperty::userLoginInfo.getContactId().isEmpty());
    // Closed while the temporary home still exists; its folder is removed when the function
    // returns.
    Sqlite::close(SystemDatabase::path());
}

QTEST_MAIN(TestCrash)
#include "tst_crash.moc"
