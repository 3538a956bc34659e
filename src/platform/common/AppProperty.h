#pragma once

// Process-wide values of the till: windows, the session, the edition, formats,
// switches and the shortcut table. Read and written on the GUI thread, except the
// synchronisation progress, which the sync thread writes and a timer polls.

#include "UserLoginInfo.h"
#include "settings/shopsettings.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <atomic>

class QNetworkCookieJar;
class QSystemTrayIcon;
class LogicDataDBHelper;
class MainControl;

class AppProperty
{
public:
    // One shortcut: the modifier flags that must be held, the Qt key, and the text shown
    // ("Ctrl+L"; "NULL" once cleared).
    struct ShortCutKey
    {
        int modifier = 0;
        int key = 0;
        QString name;
        bool operator==(const ShortCutKey &o) const
        {
            return modifier == o.modifier && key == o.key && name == o.name;
        }
    };

    // ---- windows (the process-wide ones)
    static QPointer<QWidget> MainWin;
    static QPointer<QWidget> LoginWin;
    static QPointer<QWidget> KeyBoard;
    static QPointer<QWidget> AboutWin;
    static QPointer<QWidget> GoodsNotice; // the open goods-notice window, if any
    static QSystemTrayIcon *TrayIcon;
    static QNetworkCookieJar *CookieJar;
    static LogicDataDBHelper *staticLogicDataDB;
    static MainControl *MainControlObj;

    // ---- installation
    static QString HomeDir;         // every local file lies below it
    static QString IsManyStores;    // "1" chain edition, anything else single store: ask shop()
    static QString SharedMemoryKey; // single-instance key
    static QString AppTitle;
    static QString AppIcon; // resource path of the window and tray icon
    static QString APPid;
    static QString ChannelName;

    // ---- session
    static UserLoginInfo userLoginInfo;
    static int isLoginType; // 1 merchant, 2 employee
    static bool isDemoUser;
    static bool IS_FIRSTE_USER; // the per-account database did not exist at login
    static bool isFirstLogin;   // first login of this employee on this till: show the guides
    static bool IsAdmin;
    static QStringList UserPerm;
    static int sobVersion; // the account-book version known locally
    // The employee's password is kept only as a salted hash of the text exactly as typed:
    // the lock screen and the password change check against it.
    static void setPassword(const QString &typed);
    static bool checkPassword(const QString &typed);
    static bool hasPassword();
    // The demo session's token (CASHIER_DEMO_TOKEN).
    static QString demoToken();
    static std::atomic<bool> isAlreadySys; // the account data has been synchronised this session
    // The shop's online-payment key: sent with every payment request, never logged,
    // shown or stored. A login fills it; the demo session takes demoPayKey().
    static QString payKey;
    // The demo shop's payment key (CASHIER_DEMO_PAYKEY).
    static QString demoPayKey();
    static QString OpenKeyboardId; // server record id of the "OpenKeyboard" setting

    // ---- host information
    static QString LocalHostIP;
    static QString LocalHostIPAddress;
    static QString localHostOperator;
    static int screenCount;

    // ---- permission codes for Common::isPermByCode
    static const QString Sale;
    static const QString SaleReturn;
    static const QString QuerySale;
    static const QString QueryProduct;
    static const QString AddClient;
    static const QString ModProductPrice;
    static const QString BillDiscount;
    static const QString GoodsConfirm;

    // ---- formats and switches read from the shop's configuration
    static int CountPlace;         // decimals of quantities
    static int PriceDecimalDigits; // decimals of prices
    static int AmtPlace;           // scale labels: decimals of the amount
    static QString ScaleNO;        // scale labels: the flag digits
    static QString RuleCode;       // scale labels: the layout rule
    static bool isOpenScale;
    static int isOpenAlipay;
    static int isOpenWeChatPay;
    static int contactAlipayType;
    static bool isOpenMicro;
    static int defaultOpenNumberKeyBpard; // 1: the numeric keypad opens on a click
    static int maxMinValue;               // 1 while the main window is maximised
    static bool HasGoodsNoticeTip;

    // ---- customer display advertising
    static int ADtype; // 1 pictures, otherwise a video
    static QString QStr_picURL;
    static QString QStr_movURL;

    // ---- shortcut table: exactly 22 entries, position = action number
    static QVector<ShortCutKey> mykey;
    static QVector<ShortCutKey> defaultKeys();
    static void resetKeys() { mykey = defaultKeys(); }

    // ---- account-data synchronisation progress (written by the sync thread)
    static std::atomic<int> synchDataProcess;      // 0..100
    static std::atomic<bool> syschDataProcessState; // true when the sync succeeded
    static std::atomic<bool> syschDataProcess;      // true while a sync runs
    static QString syschDataProcessStr();           // the current step as text
    static void setSyschDataProcessStr(const QString &s);
    // Why the last synchronisation failed when the cause lay on this till (the data
    // could not be saved), naming the file or folder and the cause; empty otherwise.
    static QString syncLocalFailure();
    static void setSyncLocalFailure(const QString &s);

    // The shop's settings, typed: the edition, the configuration codes of the account data,
    // and the formats and payment switches kept above (IsManyStores, CountPlace,
    // PriceDecimalDigits, isOpenAlipay, isOpenWeChatPay, contactAlipayType), read where
    // they are kept at the moment they are asked for.
    static const ShopSettings &shop();

    // Reads the CASHIER_* settings; called once by main and by the test fixture.
    static void loadSettings();
    // Forgets everything of the logged-in session (logout, tests).
    static void clearSession();
};
