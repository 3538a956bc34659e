// A process that installs the crash handler and then crashes, for the crash test.
// Usage: crash_probe <dumpDir> <reportFile> <how> <times>
//   how: "write" (through a null pointer), "jump0" (a call to address 0), "jumpbad" (a
//   call to an address that holds no code).
// The handler starts the probe itself again; each fresh process appends one line to
// <reportFile>: the arguments it got after its own ones, then its blocked and ignored
// signals as /proc gives them. It crashes again the same way until <times> crashes
// have happened.

#include "os/CrashHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QThread>

#include <cstdint>

namespace {

QByteArray statusLine(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return name + ':' + line.mid(name.size() + 1).trimmed();
    }
    return QByteArray();
}

// The crash must reach the handler as the signal it is, not as a sanitizer's report of it.
[[noreturn]] __attribute__((no_sanitize("address", "undefined"))) void crash(const QString &how)
{
    using Code = void (*)();
    volatile std::uintptr_t address = 0;
    if (how == QLatin1String("jumpbad"))
        address = 0x10; // the first page is never mapped
    if (how.startsWith(QLatin1String("jump"))) {
        reinterpret_cast<Code>(address)();
    } else {
        volatile int *nowhere = reinterpret_cast<int *>(address);
        *nowhere = 1;
    }
    std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 2;
    const QString how = a.at(3);
    const int times = a.at(4).toInt();
    CrashHandler::install(a.at(1), QCoreApplication::applicationFilePath(), a.mid(1, 4));
    CrashHandler::setSession(QStringLiteral("C-1"), QStringLiteral("S-2"), QString());

    const CrashHandler::AfterCrash after = CrashHandler::parseArguments(a);
    if (!after.valid) {
        crash(how);
    }

    QFile report(a.at(2));
    if (!report.open(QIODevice::Append))
        return 3;
    report.write(a.mid(5).join(QLatin1Char(' ')).toUtf8() + ' ' + statusLine("SigBlk") + ' ' +
                 statusLine("SigIgn") + '\n');
    report.close();
    if (!report.open(QIODevice::ReadOnly))
        return 3;
    const int crashes = report.readAll().count('\n');
    if (crashes >= times)
        return 0;
    // Dumps are named by the second: the next crash waits for a second of its own.
    while (QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) <= after.stamp)
        QThread::msleep(20);
    crash(how);
}
