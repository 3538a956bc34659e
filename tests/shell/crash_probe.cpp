// A process that installs the crash handler and then crashes, for the crash test.
// Usage: crash_probe <dumpDir> <argsFile>; the handler "restarts" /bin/sh, which writes
// the arguments it was given to <argsFile>.

#include "os/CrashHandler.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3)
        return 2;
    CrashHandler::install(a.at(1), QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("echo \"$@\" > \"$0\""), a.at(2)});
    CrashHandler::setSession(QStringLiteral("C-1"), QStringLiteral("S-2"), QString());
    volatile int *nowhere = nullptr;
    *nowhere = 1; // the crash
    return 0;
}
