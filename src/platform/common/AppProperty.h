#pragma once

// Process-wide values of the till: windows, the session, the edition, formats,
// switches and the shortcut table. Read and written on the GUI thread, except the
// synchronisation progress, which the sync thread writes and a timer polls.

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <atomic>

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
    static LogicDataDBHelper *staticLogicDataDB;
    static MainControl *MainControlObj;

    // ---- installation
    static QString HomeDir;         // every local file lies below it
    static QString SharedMemoryKey; // single-instance key
    static QString AppTitle;
    static QString AppIcon; // resource path of the window and tray icon
    static QString APPid;
    static QString ChannelName;

    // ---- the account's switches this till keeps
    static QString OpenKeyboardId; // server record id of the "OpenKeyboard" setting

    // ---- host information
    static QString LocalHostIP;
    static QString LocalHostIPAddress;
    static QString localHostOperator;
    static int screenCount;

    // ---- formats and switches read from the shop's configuration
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

    // Reads the CASHIER_* settings; called once by main and by the test fixture.
    static void loadSettings();
};
