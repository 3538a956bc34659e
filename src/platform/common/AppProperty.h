#pragma once

// Process-wide facts of the till itself: the installation and the host. Read and written
// on the GUI thread. The till's preferences are typed objects of their own
// (settings/tillpreferences.h, shortcuttable.h, displayadvert.h).

#include <QString>

class AppProperty
{
public:
    // ---- installation
    static QString HomeDir;         // every local file lies below it
    static QString SharedMemoryKey; // single-instance key
    static int InstanceWaitMs;      // how long a starting till waits for the key's lock
    static QString AppTitle;
    static QString AppIcon; // resource path of the window and tray icon
    static QString APPid;
    static QString ChannelName;

    // ---- host information
    static QString LocalHostIP;
    static QString LocalHostIPAddress;
    static QString localHostOperator;
    static int screenCount;

    // Reads the CASHIER_* settings; called once by main and by the test fixture.
    static void loadSettings();
};
