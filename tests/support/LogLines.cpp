#include "LogLines.h"

namespace {
LogLines *g_current = nullptr;
}

LogLines::LogLines() : m_outer(g_current)
{
    g_current = this;
    m_previous = qInstallMessageHandler(&LogLines::keep);
}

LogLines::~LogLines()
{
    qInstallMessageHandler(m_previous);
    g_current = m_outer;
}

void LogLines::keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Catchers may nest: each one keeps the line, the outermost passes it on.
    LogLines *outermost = nullptr;
    for (LogLines *l = g_current; l; l = l->m_outer) {
        l->m_lines.append(text);
        if (type != QtDebugMsg && type != QtInfoMsg)
            l->m_warnings.append(text);
        outermost = l;
    }
    if (outermost && outermost->m_previous)
        outermost->m_previous(type, context, text);
}
