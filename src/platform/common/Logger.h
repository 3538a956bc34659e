#pragma once

#include <QString>
#include <QtGlobal>

// The Qt message handler of the program: every qDebug/qWarning/qCritical line goes to a
// file named by the date under HomeDir/logs; critical and fatal lines also to a file
// whose name contains "ERROR", which the login window's tidying keeps apart.
class Logger
{
public:
    static void outputMessage(QtMsgType type, const QMessageLogContext &context,
                              const QString &msg);
    // The folder; "<HomeDir>/logs" unless set (tests).
    static QString logDir();
    static void setLogDir(const QString &dir);
    // Today's file names.
    static QString logFile();
    static QString errorFile();
    // Also echo to stderr (development runs).
    static void setEcho(bool on);
};
