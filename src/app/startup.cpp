/*
 * Handles both ends of a crash: installCrashHandler() prepares this process for one, and
 * recordCrashAndAsk() logs the one that ended the previous process. Without valid crash data the
 * latter returns true at once and start-up goes on unasked.
 */
#include "startup.h"

#include "AppProperty.h"
#include "Common.h"
#include "systemdatabase.h"

#include <QCoreApplication>
#include <QtDebug>

namespace Startup {

bool recordCrashAndAsk(const CrashHandler::AfterCrash &crash)
{
    if (!crash.valid)
        return true;
    qDebug() << "crash!" << crash.stamp;
    SystemDatabase::ensureFile();
    // The row names the session that crashed, not this fresh process.
    const UserLoginInfo saved = AppProperty::userLoginInfo;
    UserLoginInfo crashed;
    crashed.ContactId = crash.contactId;
    crashed.SOBId = crash.sobId;
    crashed.UserId = crash.userId;
    // The global login data is swapped only around the insert and put back straight after it, so
    // start-up continues with its own session.
    AppProperty::userLoginInfo = crashed;
    SystemDatabase::insertDataStatisticsLog(3, crash.stamp + QStringLiteral(".dmp"));
    AppProperty::userLoginInfo = saved;
    return Common::confirm(QStringLiteral("程序运行出现问题，确认后马上重启!"), QStringLiteral("确 定"),
                           QStringLiteral("取 消")) == 1;
}

void installCrashHandler()
{
    // The application object must exist by now, since applicationFilePath() depends on it.
    CrashHandler::install(AppProperty::HomeDir + QStringLiteral("/Dump"),
                          QCoreApplication::applicationFilePath(), QStringList());
    CrashHandler::setSession(QString(), QString(), QString());
}

} // namespace Startup
