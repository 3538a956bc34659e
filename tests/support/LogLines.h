#pragma once

// Keeps what the program logs (debug, warnings, errors) while it lives, for a test that
// looks at the lines; the lines still go on to the handler that was there before. Lines
// may come from any thread.

#include <QStringList>
#include <QtGlobal>

class LogLines
{
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    // Every line so far, in order.
    QStringList all() const;
    // The warnings, criticals and fatals so far.
    QStringList warnings() const;

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QStringList m_lines;
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
    LogLines *m_outer = nullptr;
};
