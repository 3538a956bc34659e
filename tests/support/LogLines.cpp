/*
 * Catches log lines by installing a Qt message handler and linking each catcher to the one before
 * it. One mutex guards the chain and the lists. Catchers must end in reverse order of creation,
 * since each destructor puts back what its constructor found.
 */
#include "LogLines.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
LogLines *g_current = nullptr;
QMutex g_mutex;
} // namespace

QStringList LogLines::all() const
{
    QMutexLocker lock(&g_mutex);
    return m_lines;
}

QStringList LogLines::warnings() const
{
    QMutexLocker lock(&g_mutex);
    return m_warnings;
}

LogLines::LogLines() : m_outer(g_current)
{
    QMutexLocker lock(&g_mutex);
    g_current = this;
    m_previous = qInstallMessageHandler(&LogLines::keep);
}

LogLines::~LogLines()
{
    QMutexLocker lock(&g_mutex);
    qInstallMessageHandler(m_previous);
    g_current = m_outer;
}

void LogLines::keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Catchers may nest: each one keeps the line, the outermost passes it on.
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&g_mutex);
        for (LogLines *l = g_current; l; l = l->m_outer) {
            l->m_lines.append(text);
            if (type != QtDebugMsg && type != QtInfoMsg)
                l->m_warnings.append(text);
            previous = l->m_previous;
        }
    }
    // Called with the lock released: g_mutex is not recursive, so a handler that reads a catcher's
    // lines would otherwise block.
    if (previous)
        previous(type, context, text);
}
