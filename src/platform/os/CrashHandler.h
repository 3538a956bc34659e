#pragma once

#include <QString>
#include <QStringList>

// Writes a dump when the process crashes (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and
// starts a fresh process of the program that records the crash and asks the user what to
// do. The handler runs on an alternate stack and uses only async-signal-safe calls: no
// allocation, no locks, no Qt; everything it needs is prepared at install time.
class CrashHandler
{
public:
    // `dumpDir` receives "<yyyyMMddHHmmss>.dmp" (created exclusively, never overwritten).
    // After the dump `program` is started with `args` followed by
    // "--after-crash <stamp> <ContactId> <SOBId> <UserId>"; an empty program starts nothing.
    static bool install(const QString &dumpDir, const QString &program, const QStringList &args);
    // The session ids handed to the new process; call when a session starts or ends.
    static void setSession(const QString &contactId, const QString &sobId, const QString &userId);

    // What the new process was told; empty when it was not started after a crash.
    struct AfterCrash
    {
        bool valid = false;
        QString stamp;
        QString contactId;
        QString sobId;
        QString userId;
    };
    static AfterCrash parseArguments(const QStringList &arguments);
};
