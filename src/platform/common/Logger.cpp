/*
 * Turns one Qt log message into a UTF-8 line and appends it to the current day's file, and for
 * critical and fatal messages to a second file as well. The folder and the file names are worked
 * out again for each message, so a new day or a changed folder takes effect with the next line.
 * One mutex covers the file writing and the change of folder, while the line itself is formatted
 * before the mutex is taken.
 */
#include "Logger.h"

#include "AppProperty.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {
QMutex &lock()
{
    // A function-local static is built on first use, so a message logged while other globals are
    // still being initialised finds the mutex ready.
    static QMutex m;
    return m;
}
QString &dirOverride()
{
    static QString d;
    return d;
}
bool echo = false;

// Opens and closes the file for each line, so no handle is held between messages. When the file
// cannot be opened the line is dropped without a word: logging from here would re-enter the
// handler while its non-recursive mutex is held.
void appendLine(const QString &path, const QByteArray &line)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(line);
}
} // namespace

QString Logger::logDir()
{
    return dirOverride().isEmpty() ? AppProperty::HomeDir + QStringLiteral("/logs")
                                   : dirOverride();
}

void Logger::setLogDir(const QString &dir)
{
    QMutexLocker l(&lock());
    dirOverride() = dir;
}

QString Logger::logFile()
{
    return logDir() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".log");
}

QString Logger::errorFile()
{
    return logDir() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("_ERROR.log");
}

void Logger::setEcho(bool on) { echo = on; }

void Logger::outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    const char *level = "DEBUG";
    switch (type) {
    case QtDebugMsg:
        level = "DEBUG";
        break;
    case QtInfoMsg:
        level = "INFO";
        break;
    case QtWarningMsg:
        level = "WARN";
        break;
    case QtCriticalMsg:
        level = "ERROR";
        break;
    case QtFatalMsg:
        level = "FATAL";
        break;
    }
    // Qt leaves file and function null in release builds unless QT_MESSAGELOGCONTEXT is defined,
    // so each part is added only when present. With both, the text after the time reads "[WARN]
    // a.cpp:42 void f(): message".
    QString where;
    if (context.file)
        where = QStringLiteral(" %1:%2").arg(QString::fromUtf8(context.file)).arg(context.line);
    if (context.function)
        where += QLatin1Char(' ') + QString::fromUtf8(context.function);
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
         QStringLiteral(" [") + QLatin1String(level) + QLatin1Char(']') + where +
         QStringLiteral(": ") + msg + QLatin1Char('\n'))
            .toUtf8();

    QMutexLocker l(&lock());
    // The folder is made for each message, so logging goes on after the folder was removed in
    // mid-run; mkpath succeeds when it already exists.
    const QString dir = logDir();
    QDir().mkpath(dir);
    appendLine(logFile(), line);
    if (type == QtCriticalMsg || type == QtFatalMsg)
        appendLine(errorFile(), line);
    // Qt ends the program once the handler returns from a fatal message, so that one reaches
    // stderr whatever `echo` says.
    if (echo || type == QtFatalMsg)
        std::fputs(line.constData(), stderr);
}
