#include "AppProperty.h"

#include "APPConstants.h"
#include "ActionURL.h"
#include "HttpClient.h"
#include "settings/shopsettings.h"

#include <QCoreApplication>
#include <QDir>

QString AppProperty::HomeDir;
QString AppProperty::SharedMemoryKey = QStringLiteral("cashier-till-single-instance");
QString AppProperty::AppTitle = QStringLiteral("栎舟收银台");
QString AppProperty::AppIcon = QStringLiteral(":/images/resource/images/logo.png");
QString AppProperty::APPid = QStringLiteral("1");
QString AppProperty::ChannelName = QStringLiteral("linux");

QString AppProperty::OpenKeyboardId;

QString AppProperty::LocalHostIP;
QString AppProperty::LocalHostIPAddress;
QString AppProperty::localHostOperator;
int AppProperty::screenCount = 0;

int AppProperty::defaultOpenNumberKeyBpard = 0;
int AppProperty::maxMinValue = 0;
bool AppProperty::HasGoodsNoticeTip = false;

int AppProperty::ADtype = 1;
QString AppProperty::QStr_picURL;
QString AppProperty::QStr_movURL;

QVector<AppProperty::ShortCutKey> AppProperty::mykey = AppProperty::defaultKeys();

QVector<AppProperty::ShortCutKey> AppProperty::defaultKeys()
{
    const int ctrl = Qt::ControlModifier;
    return {
        {0, Qt::Key_F2, QStringLiteral("F2")},
        {ctrl, Qt::Key_H, QStringLiteral("Ctrl+H")},
        {ctrl, Qt::Key_W, QStringLiteral("Ctrl+W")},
        {ctrl, Qt::Key_S, QStringLiteral("Ctrl+S")},
        {ctrl, Qt::Key_E, QStringLiteral("Ctrl+E")},
        {0, Qt::Key_Delete, QStringLiteral("Delete")},
        {ctrl, Qt::Key_Delete, QStringLiteral("Ctrl+Delete")},
        {ctrl, Qt::Key_K, QStringLiteral("Ctrl+K")},
        {ctrl, Qt::Key_Y, QStringLiteral("Ctrl+Y")},
        {0, Qt::Key_Space, QStringLiteral("空格键")},
        {0, Qt::Key_F1, QStringLiteral("F1")},
        {0, Qt::Key_F3, QStringLiteral("F3")},
        {0, Qt::Key_F4, QStringLiteral("F4")},
        {0, Qt::Key_F5, QStringLiteral("F5")},
        {0, Qt::Key_F6, QStringLiteral("F6")},
        {0, Qt::Key_F7, QStringLiteral("F7")},
        {0, Qt::Key_F8, QStringLiteral("F8")},
        {0, Qt::Key_F9, QStringLiteral("F9")},
        {0, Qt::Key_F12, QStringLiteral("F12")},
        {0, Qt::Key_Escape, QStringLiteral("ESC")},
        {ctrl, Qt::Key_L, QStringLiteral("Ctrl+L")},
        {ctrl, Qt::Key_Q, QStringLiteral("Ctrl+Q")},
    };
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
