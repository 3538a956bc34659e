#include "AppProperty.h"

#include "APPConstants.h"
#include "AccountData.h"
#include "ActionURL.h"
#include "HttpClient.h"
#include "MainControl.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QMutex>
#include <QMutexLocker>

QPointer<QWidget> AppProperty::MainWin;
QPointer<QWidget> AppProperty::LoginWin;
QPointer<QWidget> AppProperty::KeyBoard;
QPointer<QWidget> AppProperty::AboutWin;
QPointer<QWidget> AppProperty::GoodsNotice;
QSystemTrayIcon *AppProperty::TrayIcon = nullptr;
QNetworkCookieJar *AppProperty::CookieJar = nullptr;
LogicDataDBHelper *AppProperty::staticLogicDataDB = nullptr;
// One per process, alive from the start: every sale screen calls it.
MainControl *AppProperty::MainControlObj = new MainControl();

QString AppProperty::HomeDir;
QString AppProperty::IsManyStores = QStringLiteral("0");
QString AppProperty::SharedMemoryKey = QStringLiteral("cashier-till-single-instance");
QString AppProperty::AppTitle = QStringLiteral("栎舟收银台");
QString AppProperty::AppIcon = QStringLiteral(":/images/resource/images/logo.png");
QString AppProperty::APPid = QStringLiteral("1");
QString AppProperty::ChannelName = QStringLiteral("linux");

UserLoginInfo AppProperty::userLoginInfo;
int AppProperty::isLoginType = 1;
bool AppProperty::isDemoUser = false;
bool AppProperty::IS_FIRSTE_USER = false;
bool AppProperty::isFirstLogin = false;
bool AppProperty::IsAdmin = false;
QStringList AppProperty::UserPerm;
int AppProperty::sobVersion = 0;
std::atomic<bool> AppProperty::isAlreadySys{false};
QString AppProperty::payKey;
QString AppProperty::OpenKeyboardId;

QString AppProperty::LocalHostIP;
QString AppProperty::LocalHostIPAddress;
QString AppProperty::localHostOperator;
int AppProperty::screenCount = 0;

const QString AppProperty::Sale = QStringLiteral("Sale");
const QString AppProperty::SaleReturn = QStringLiteral("SaleReturn");
const QString AppProperty::QuerySale = QStringLiteral("QuerySale");
const QString AppProperty::QueryProduct = QStringLiteral("QueryProduct");
const QString AppProperty::AddClient = QStringLiteral("AddClient");
const QString AppProperty::ModProductPrice = QStringLiteral("ModProductPrice");
const QString AppProperty::BillDiscount = QStringLiteral("BillDiscount");
const QString AppProperty::GoodsConfirm = QStringLiteral("GoodsConfirm");

int AppProperty::CountPlace = 3;
int AppProperty::PriceDecimalDigits = 2;
int AppProperty::AmtPlace = 2;
QString AppProperty::ScaleNO;
QString AppProperty::RuleCode;
bool AppProperty::isOpenScale = false;
int AppProperty::isOpenAlipay = 0;
int AppProperty::isOpenWeChatPay = 0;
int AppProperty::contactAlipayType = 0;
bool AppProperty::isOpenMicro = false;
int AppProperty::defaultOpenNumberKeyBpard = 0;
int AppProperty::maxMinValue = 0;
bool AppProperty::HasGoodsNoticeTip = false;

int AppProperty::ADtype = 1;
QString AppProperty::QStr_picURL;
QString AppProperty::QStr_movURL;

QVector<AppProperty::ShortCutKey> AppProperty::mykey = AppProperty::defaultKeys();

std::atomic<int> AppProperty::synchDataProcess{0};
std::atomic<bool> AppProperty::syschDataProcessState{false};
std::atomic<bool> AppProperty::syschDataProcess{false};

namespace {
QByteArray passwordSalt;
QByteArray passwordHash;

QByteArray hashWith(const QByteArray &salt, const QString &typed)
{
    return QCryptographicHash::hash(salt + typed.toUtf8(), QCryptographicHash::Sha256);
}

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

void AppProperty::setPassword(const QString &typed)
{
    if (typed.isEmpty()) {
        passwordSalt.clear();
        passwordHash.clear();
        return;
    }
    passwordSalt.resize(16);
    for (char &c : passwordSalt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    passwordHash = hashWith(passwordSalt, typed);
}

bool AppProperty::checkPassword(const QString &typed)
{
    if (passwordHash.isEmpty())
        return false;
    const QByteArray h = hashWith(passwordSalt, typed);
    // Compare without an early exit.
    unsigned char diff = 0;
    for (int i = 0; i < h.size(); ++i)
        diff |= static_cast<unsigned char>(h.at(i) ^ passwordHash.at(i));
    return diff == 0;
}

bool AppProperty::hasPassword() { return !passwordHash.isEmpty(); }

QString AppProperty::demoToken()
{
    const QByteArray t = qgetenv("CASHIER_DEMO_TOKEN");
    return t.isEmpty() ? QStringLiteral("b7e3c019-4fa2-4d6b-93c1-0e8f2a7d5c46") : QString::fromUtf8(t);
}

QString AppProperty::demoPayKey()
{
    const QByteArray k = qgetenv("CASHIER_DEMO_PAYKEY");
    return k.isEmpty() ? QStringLiteral("5d0e2b7a94c14f6f8b31c6a0e7d29f48") : QString::fromUtf8(k);
}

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

const ShopSettings &AppProperty::shop()
{
    static const ShopSettings settings([] {
        ShopSettings::Source s;
        s.edition = [] { return IsManyStores; };
        s.config = [](const QString &code) { return AccountData::config(code); };
        s.printSet = [] { return AccountData::printSet(); };
        s.countPlaces = &CountPlace;
        s.priceDigits = &PriceDecimalDigits;
        s.alipay = &isOpenAlipay;
        s.weChatPay = &isOpenWeChatPay;
        s.alipayType = &contactAlipayType;
        return s;
    }());
    return settings;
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
    IsManyStores = ShopSettings::chainEdition(QString::fromUtf8(edition)) ? QStringLiteral("1")
                                                                          : QStringLiteral("0");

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

void AppProperty::clearSession()
{
    HttpClient::forgetSession();
    userLoginInfo.clear();
    isLoginType = 1;
    isDemoUser = false;
    IS_FIRSTE_USER = false;
    isFirstLogin = false;
    IsAdmin = false;
    UserPerm.clear();
    sobVersion = 0;
    setPassword(QString());
    isAlreadySys = false;
    payKey.clear();
    mykey = defaultKeys();
}
