// A crash leaves a dump that is never overwritten and starts a fresh process with a clean
// signal state, every time and however the program crashed; that process records the
// crash and asks whether to go on.

#include "AppProperty.h"
#include "ScriptedPrompter.h"
#include "Sqlite.h"
#include "SysDataDBHelper.h"
#include "Shell/startup.h"
#include "Shell/systemdatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Crashes separate probe processes and checks, from the test's own process, the dumps, report
// lines and database rows they leave in a temporary folder. runProbe waits for the first process
// only, so results of the fresh one are polled for with lines() or a marker file. Argument parsing
// and the question to the user are called directly instead, with hand-made data and scripted
// answers. The session test runs a whole till in its own home folder and opens that till's
// database only after the recording is done.
class TestCrash : public QObject
{
    Q_OBJECT

private slots:
    void crashWritesDumpAndStartsAgain_data();
    void crashWritesDumpAndStartsAgain();
    void everyCrashInARowIsHandled();
    void existingDumpIsNeverOverwritten();
    void afterCrashArguments_data();
    void afterCrashArguments();
    void afterCrashRecordsAndAsks_data();
    void afterCrashRecordsAndAsks();
    void crashNamesTheSession_data();
    void crashNamesTheSession();
};

namespace {

// Hex masks with one bit for a signal. A signal is blocked while its handler runs, and blocked and
// ignored signals survive exec, so a process started from the handler could inherit signal 11 as
// blocked: bit 10, shown as SigBlk ending in 0400.
const QString kCleanSignals = QStringLiteral("SigBlk:0000000000000000 SigIgn:0000000000000000");

// Runs the probe until its first crash; its fresh processes go on by themselves.
int runProbe(const QString &dumpDir, const QString &report, const QString &how, int times = 1)
{
    QProcess p;
    p.start(QStringLiteral(CRASH_PROBE), {dumpDir, report, how, QString::number(times)});
    // The result of the wait is not looked at: a probe still running after 10 seconds has no crash
    // status, so the return value is not -1 and the caller's comparison fails.
    p.waitForFinished(10000);
    return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
}

// A file that does not exist yet gives an empty list, which lets callers poll until the fresh
// process has written. Empty parts are skipped, so the newline at the end of "a\n" does not count
// as a second line.
QStringList lines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Sorting by name is sorting by time here, because the names are stamps of fixed width from year
// down to second.
QStringList dumps(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Name);
}

// A file that cannot be opened looks the same as an empty one, so callers must compare with
// content they expect and not with emptiness.
QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestCrash::crashWritesDumpAndStartsAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("write through a null pointer") << "write";
    // Unwinding from a wild program counter may fault again inside the handler.
    QTest::newRow("jump to address 0") << "jump0";
    QTest::newRow("jump to an address without code") << "jumpbad";
}

void TestCrash::crashWritesDumpAndStartsAgain()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    // The folder is only named, not made: a dump found in it also shows that the crashing side
    // creates it.
    const QString dumpDir = dir.path() + QStringLiteral("/Dump");
    const QString report = dir.path() + QStringLiteral("/report.txt");
    // -1 means death by a signal. The handler has to end the old process as a crash even after it
    // has started the fresh one.
    QCOMPARE(runProbe(dumpDir, report, how), -1);
    const QStringList files = dumps(dumpDir);
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}\\.dmp$")).match(files.first()).hasMatch());
    // The fresh process got the stamp and the session, and starts with a clean signal state.
    QTRY_COMPARE(lines(report).size(), 1);
    // left(14) cuts ".dmp" off, so 20161121090507.dmp must have been announced as 20161121090507.
    // The line ends with the signal masks the fresh process found at its start.
    QCOMPARE(
        lines(report).first(),
        QStringLiteral("--after-crash %1 C-1 S-2 - %2").arg(files.first().left(14), kCleanSignals));
    const QByteArray content = contentOf(dumpDir + QLatin1Char('/') + files.first());
    // Signal 11 is the segmentation fault, which all three ways of crashing must end in.
    QVERIFY2(content.startsWith("signal 11\naddress 0x"), content.constData());
    // The marker is 12 bytes long with its two newlines, hence trace + 12 below as the place where
    // the frames begin. A missing marker gives -1, which the next check turns down.
    const int trace = content.indexOf("\nbacktrace:\n");
    QVERIFY2(trace > 0, content.constData());
    // Something follows: frames, or the note that unwinding failed.
    QVERIFY2(content.size() > trace + 12 && content.endsWith('\n'), content.constData());
}

// A second crash is the real test of the signal state: a fault raised while signal 11 is blocked
// kills the process without running the handler, so there would be neither a dump nor a further
// process.
void TestCrash::everyCrashInARowIsHandled()
{
    QTemporaryDir dir;
    const QString dumpDir = dir.path() + QStringLiteral("/Dump");
    const QString report = dir.path() + QStringLiteral("/report.txt");
    QCOMPARE(runProbe(dumpDir, report, QStringLiteral("write"), 3), -1);
    // Only the first of the three crashes is over when runProbe returns, so the other processes
    // get up to 15 seconds to report.
    QTRY_COMPARE_WITH_TIMEOUT(lines(report).size(), 3, 15000);
    const QStringList files = dumps(dumpDir);
    // Two crashes with the same stamp would share one file name and leave fewer than three files.
    QCOMPARE(files.size(), 3);
    const QStringList got = lines(report);
    // Report lines stand in the order of the crashes and dumps in the order of their stamps, so
    // equal positions belong to the same crash.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(got.at(i), QStringLiteral("--after-crash %1 C-1 S-2 - %2")
                                .arg(files.at(i).left(14), kCleanSignals));
        QVERIFY(contentOf(dumpDir + QLatin1Char('/') + files.at(i)).contains("backtrace:"));
    }
}

void TestCrash::existingDumpIsNeverOverwritten()
{
    QTemporaryDir dir;
    const QString dumpDir = dir.path() + QStringLiteral("/Dump");
    QDir().mkpath(dumpDir);
    // Occupy the stamps of the next few seconds.
    const QDateTime now = QDateTime::currentDateTime();
    // Five files cover the current second and the four after it: from 09:05:07 to 09:05:11. The
    // probe has to crash within that span to meet a taken name.
    for (int s = 0; s < 5; ++s) {
        QFile f(dumpDir + QLatin1Char('/') +
                now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".dmp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const QString report = dir.path() + QStringLiteral("/report.txt");
    QCOMPARE(runProbe(dumpDir, report, QStringLiteral("write")), -1);
    // No dump, but the fresh process all the same.
    QTRY_COMPARE(lines(report).size(), 1);
    const QStringList files = dumps(dumpDir);
    // Still five files: the handler does not turn to another name when its own is taken.
    QCOMPARE(files.size(), 5);
    for (const QString &f : files)
        QCOMPARE(contentOf(dumpDir + QLatin1Char('/') + f), QByteArray("earlier"));
}

void TestCrash::afterCrashArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("contact");
    QTest::newRow("normal start") << QStringList{QStringLiteral("cashier")} << false << QString();
    QTest::newRow("after crash") << QStringList{QStringLiteral("cashier"),
                                                QStringLiteral("--after-crash"),
                                                QStringLiteral("20161121090507"),
                                                QStringLiteral("C1"),
                                                QStringLiteral("-"),
                                                QStringLiteral("-")}
                                 << true << "C1";
    // The stamp becomes a file name, as in 20161121090507.dmp, so text that is not a stamp makes
    // the whole set of arguments invalid and the contact stays empty.
    QTest::newRow("bad stamp") << QStringList{QStringLiteral("cashier"),
                                              QStringLiteral("--after-crash"),
                                              QStringLiteral("../../etc"),
                                              QStringLiteral("C1"),
                                              QStringLiteral("-"),
                                              QStringLiteral("-")}
                               << false << QString();
    // The stamp alone is not enough; the valid row above has three more values after it, with a
    // dash where there is none.
    QTest::newRow("too few") << QStringList{QStringLiteral("cashier"),
                                            QStringLiteral("--after-crash"),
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

void TestCrash::afterCrashRecordsAndAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, goOn);
    QTemporaryDir home;
    // Set before the call, because the system database is looked for below this folder.
    AppProperty::HomeDir = home.path();
    ScriptedPrompter prompter;
    // The answer has to be waiting before the call, which asks and returns within one step.
    prompter.answer(answer);
    CrashHandler::AfterCrash crash;
    crash.valid = true;
    crash.stamp = QStringLiteral("20161121090507");
    // Only the contact is filled in, so the SobId check below shows what an id left out becomes in
    // the row.
    crash.contactId = QStringLiteral("C-1");
    QCOMPARE(Startup::recordCrashAndAsk(crash), goOn);
    QVERIFY(prompter.saw(QStringLiteral("程序运行出现问题，确认后马上重启!")));
    SysDataDBHelper db;
    const auto rows = db.query(QStringLiteral("select * from DataStatisticsLog"));
    // One row for both answers: the crash is recorded whether or not the user goes on.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("BehaviorType")), QStringLiteral("3"));
    QCOMPARE(rows.first().value(QStringLiteral("CrashFileName")),
             QStringLiteral("20161121090507.dmp"));
    QCOMPARE(rows.first().value(QStringLiteral("ContactId")), QStringLiteral("C-1"));
    QCOMPARE(rows.first().value(QStringLiteral("SobId")),
             QStringLiteral("00000000-0000-0000-0000-000000000000"));
    // The fresh process's own session is not touched.
    QVERIFY(AppProperty::userLoginInfo.getContactId().isEmpty());
    // Closed while HomeDir still names this folder, which is deleted when the function returns.
    Sqlite::close(SystemDatabase::path());
}

void TestCrash::crashNamesTheSession_data()
{
    const QString shop = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
    const QString book = QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F");
    const QString none = QStringLiteral("00000000-0000-0000-0000-000000000000");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("ids"); // ContactId, SobId, UserId of the crash row
    QTest::newRow("merchant, while the data loads")
        << "merchant"
        << QStringList{shop, book, QStringLiteral("3C2B7E51-6A0D-4F8E-9B1C-2D4E5F607181")};
    QTest::newRow("employee, on the sale screen")
        << "employee"
        << QStringList{shop, book, QStringLiteral("A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A51")};
    QTest::newRow("demo user") << "demo"
                               << QStringList{
                                      shop, book,
                                      QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488")};
    // A crash after the logout must no longer be put down to the user who was logged in before.
    QTest::newRow("after the logout") << "logout" << QStringList{none, none, none};
}

void TestCrash::crashNamesTheSession()
{
    QFETCH(QString, road);
    QFETCH(QStringList, ids);
    QTemporaryDir home;
    QProcess till;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The fresh process inherits this environment from the crashed till, so it records into the
    // same temporary home.
    env.insert(QStringLiteral("CASHIER_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    till.setProcessEnvironment(env);
    till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    till.start(QStringLiteral(SESSION_CRASH_PROBE), {road});
    QVERIFY(till.waitForFinished(60000));
    QCOMPARE(till.exitStatus(), QProcess::CrashExit);

    // The fresh process recorded the crash.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.path() + QStringLiteral("/recorded")), 15000);
    const QString db = home.path() + QStringLiteral("/assets/tambe_login_user.db");
    const auto rows = Sqlite::query(
        db, QStringLiteral("select ContactId, SobId, UserId, CrashFileName from DataStatisticsLog "
                           "where BehaviorType = 3"));
    // Closed before the comparisons, since a failing one leaves the function at once.
    Sqlite::close(db);
    QCOMPARE(rows.size(), 1);
    const auto &row = rows.first();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QStringList{row.value(QStringLiteral("ContactId")),
                          row.value(QStringLiteral("SobId")), row.value(QStringLiteral("UserId"))}),
             ids);
    const QStringList files = dumps(home.path() + QStringLiteral("/Dump"));
    QCOMPARE(files.size(), 1);
    // Ties the row to the dump: the recorded name must be that of the one file on disk.
    QCOMPARE(row.value(QStringLiteral("CrashFileName")), files.first());
}

QTEST_MAIN(TestCrash)
#include "tst_crash.moc"
