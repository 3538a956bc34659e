#include "AppProperty.h"

#include "APPConstants.h"
#include "ActionURL.h"
#include "HttpClient.h"
#include "MainControl.h"
#include "settings/shopsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

QPointer<QWidget> AppProperty::MainWin;
QPointer<QWidget> AppProperty::LoginWin;
QPointer<QWidget> AppProperty::KeyBoard;
QPointer<QWidget> AppProperty::AboutWin;
QPointer<QWidget> AppProperty::GoodsNotice;
QSystemTrayIcon *AppProperty::TrayIcon = nullptr;
LogicDataDBHelper *AppProperty::staticLogicDataDB = nullptr;
// One per process, alive from the start: every sale screen calls it.
MainControl *AppProperty::MainControlObj = new MainControl();

QString AppProperty::HomeDir;
QString AppProperty::SharedMemoryKey = QStringLiteral("cashier-till-single-instance");
QString AppProperty::AppTitle = QStringLiteral("栎舟收银台");
QString AppProperty::AppIcon = QStringLiteral(":/images/resource/images/logo.png");
QString AppProperty::APPid = QStringLiteral("1");
QString AppProperty::ChannelName = QStringLiteral("linux");

QString AppProperty::LocalHostIP;
QString AppProperty::LocalHostIPAddress;
QString AppProperty::localHostOperator;
int AppProperty::screenCount = 0;

std::atomic<int> AppProperty::synchDataProcess{0};
std::atomic<bool> AppProperty::syschDataProcessState{false};
std::atomic<bool> AppProperty::syschDataProcess{false};

namespace {
QMutex &stepLock()
{
    static QMutex m;
    return m;
}
QString &stepText()
{
    static QString s;
    return s;
}
QString &localFailureText()
{
    static QString s;
    return s;
}
} // namespace

QString AppProperty::syschDataProcessStr()
{
    QMutexLocker l(&stepLock());
    return stepText();
}

void AppProperty::setSyschDataProcessStr(const QString &s)
{
    QMutexLocker l(&stepLock());
    stepText() = s;
}

QString AppProperty::syncLocalFailure()
{
    QMutexLocker l(&stepLock());
    return localFailureText();
}

void AppProperty::setSyncLocalFailure(const QString &s)
{
    QMutexLocker l(&stepLock());
    localFailureText() = s;
}

void AppProperty::loadSettings()
{
    const QByteArray api = qgetenv("CASHIER_API_HOST");
    ActionURL::setApiHost(api.isEmpty() ? QStringLiteral("http://127.0.0.1:8765/api/")
                                        : QString::fromUtf8(api));
    const QByteArray pwd = qgetenv("CASHIER_EDITPWD_URL");
    if (!pwd.isEmpty())
        ActionURL::EDITPWD_ACTION = QString::fromUtf8(pwd);

    const QByteArray edition = qgetenv("CASHIER_EDITION");
    // Anything but "1" is the single-store edition.
    ShopSettings::current().setEdition(ShopSettings::chainEdition(QString::fromUtf8(edition))
                                           ? QStringLiteral("1")
                                           : QStringLiteral("0"));

    const QByteArray home = qgetenv("CASHIER_HOME");
    if (!home.isEmpty())
        HomeDir = QDir::cleanPath(QString::fromUtf8(home));
    else if (QCoreApplication::instance())
        HomeDir = QCoreApplication::applicationDirPath();
    else
        HomeDir = QDir::currentPath();

    bool ok = false;
    const int timeout = qEnvironmentVariableIntValue("CASHIER_HTTP_TIMEOUT_MS", &ok);
    if (ok && timeout > 0)
        HttpClient::setTimeoutMs(timeout);

    const QByteArray key = qgetenv("CASHIER_INSTANCE_KEY");
    if (!key.isEmpty())
        SharedMemoryKey = QString::fromUtf8(key);
}
