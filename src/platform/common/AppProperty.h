#pragma once

// Process-wide values of the till: the installation, the host, the edition, formats,
// switches and the shortcut table. Read and written on the GUI thread.

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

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

    // Reads the CASHIER_* settings; called once by main and by the test fixture.
    static void loadSettings();
};
