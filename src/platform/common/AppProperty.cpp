/*
 * Holds the till's process-wide values with their defaults and overrides them from the
 * environment. loadSettings hands each CASHIER_* value to its owner: ActionURL, ShopSettings,
 * HttpClient or the statics here. The API base, the edition and HomeDir are set on every call,
 * while the other values keep what they had when their variable is unset or unusable.
 */
#include "AppProperty.h"

#include "APPConstants.h"
#include "ActionURL.h"
#include "HttpClient.h"
#include "settings/shopsettings.h"

#include <QCoreApplication>
#include <QDir>

QString AppProperty::HomeDir;
QString AppProperty::SharedMemoryKey = QStringLiteral("cashier-till-single-instance");
int AppProperty::InstanceWaitMs = 5000;
QString AppProperty::AppTitle = QStringLiteral("栎舟收银台");
QString AppProperty::AppIcon = QStringLiteral(":/images/resource/images/logo.png");
QString AppProperty::APPid = QStringLiteral("1");
QString AppProperty::ChannelName = QStringLiteral("linux");

QString AppProperty::LocalHostIP;
QString AppProperty::LocalHostIPAddress;
QString AppProperty::localHostOperator;
int AppProperty::screenCount = 0;

void AppProperty::loadSettings()
{
    const QByteArray api = qgetenv("CASHIER_API_HOST");
    ActionURL::setApiHost(api.isEmpty() ? QStringLiteral("http://127.0.0.1:8765/api/")
                                        : QString::fromUtf8(api));
    // Read after setApiHost, which points every address at the API base and would overwrite this
    // one.
    const QByteArray pwd = qgetenv("CASHIER_EDITPWD_URL");
    if (!pwd.isEmpty())
        ActionURL::EDITPWD_ACTION = QString::fromUtf8(pwd);

    const QByteArray edition = qgetenv("CASHIER_EDITION");
    // Anything but "1" is the single-store edition.
    ShopSettings::current().setEdition(ShopSettings::chainEdition(QString::fromUtf8(edition))
                                           ? QStringLiteral("1")
                                           : QStringLiteral("0"));

    // applicationDirPath needs an application object, so without one the current directory serves.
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

    // Zero is accepted here, unlike for the timeout above; an unset or non-numeric variable clears
    // ok.
    const int wait = qEnvironmentVariableIntValue("CASHIER_INSTANCE_WAIT_MS", &ok);
    if (ok && wait >= 0)
        InstanceWaitMs = wait;

    const QByteArray key = qgetenv("CASHIER_INSTANCE_KEY");
    if (!key.isEmpty())
        SharedMemoryKey = QString::fromUtf8(key);
}
