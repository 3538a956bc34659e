#include "startup.h"

#include "AppProperty.h"
#include "Common.h"
#include "Session.h"
#include "screenchoices.h"
#include "systemdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <malloc.h>

namespace Startup {

bool recordCrashAndAsk(const CrashHandler::AfterCrash &crash)
{
    if (!crash.valid)
        return true;
    qDebug() << "crash!" << crash.stamp;
    SystemDatabase::ensureFile();
    // The row names the session that crashed, not this fresh process.
    const UserLoginInfo saved = Session::current().login();
    UserLoginInfo crashed;
    crashed.ContactId = crash.contactId;
    crashed.SOBId = crash.sobId;
    crashed.UserId = crash.userId;
    Session::current().login() = crashed;
    SystemDatabase::insertDataStatisticsLog(3, crash.stamp + QStringLiteral(".dmp"));
    Session::current().login() = saved;
    return Common::confirm(QStringLiteral("程序运行出现问题，确认后马上重启!"), QStringLiteral("确 定"),
                           QStringLiteral("取 消")) == 1;
}

void installCrashHandler()
{
    CrashHandler::install(AppProperty::HomeDir + QStringLiteral("/Dump"),
                          QCoreApplication::applicationFilePath(), QStringList());
    CrashHandler::setSession(QString(), QString(), QString());
}

QString homeBeforeApplication()
{
    const QByteArray home = qgetenv("CASHIER_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromUtf8(home));
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool videoAdvertChosen()
{
    // It is not made here when it is missing.
    const QString file = SystemDatabase::path();
    if (AppProperty::HomeDir.isEmpty() || !QFileInfo(file).isFile())
        return false;
    return ScreenChoices::anyVideoAdvert(file);
}

void shareOneHeap()
{
    mallopt(M_ARENA_MAX, 1);
}

bool turnOffGlIntegration()
{
    // The settings set the same folder again once the application object exists.
    AppProperty::HomeDir = homeBeforeApplication();
    static const char kVariable[] = "QT_XCB_GL_INTEGRATION";
    static const char kMark[] = "CASHIER_GL_INTEGRATION_OFF";
    // The variable stays set for the whole run (Qt reads it when the first window is
    // made), so a till started from this one (a restart) inherits it: marked, it is this
    // program's own choice and made again.
    const bool inherited = qgetenv(kMark) == "1" && qgetenv(kVariable) == "none";
    if (qEnvironmentVariableIsSet(kVariable) && !inherited)
        return false;
    if (videoAdvertChosen()) {
        qunsetenv(kVariable);
        qunsetenv(kMark);
        return false;
    }
    qputenv(kVariable, "none");
    qputenv(kMark, "1");
    return true;
}

bool platformMayBeX11(int argc, const char *const *argv)
{
    QByteArray names = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            names = argv[i + 1];
    }
    if (names.trimmed().isEmpty())
        return true;
    for (const QByteArray &name : names.split(';')) {
        if (name.trimmed().startsWith("xcb"))
            return true;
    }
    return false;
}

} // namespace Startup
