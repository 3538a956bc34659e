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

    // ---- host information
    static QString LocalHostIP;
    static QString LocalHostIPAddress;
    static QString localHostOperator;
    static int screenCount;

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
