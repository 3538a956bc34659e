/*
 * Ends the program, or starts its own executable again and then ends it. A handler set for either
 * road takes the call over completely, so nothing is started or quit behind it. The handlers and
 * the step run before a start sit in function-local statics, shared by the whole process and built
 * on first use, so a setter called during static initialisation already finds them.
 */
#include "Restart.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtDebug>

namespace {
Restart::Handler &handler()
{
    static Restart::Handler h;
    return h;
}
std::function<void()> &before()
{
    static std::function<void()> f;
    return f;
}
// Counts each request on entry, whether a handler took it or a new process was started.
int restarts = 0;
std::function<void()> &quitHandler()
{
    static std::function<void()> h;
    return h;
}

} // namespace

void Restart::restart(const QStringList &args)
{
    ++restarts;
    if (handler()) {
        handler()(args);
        return;
    }
    if (before())
        before()();
    const QString exe = QCoreApplication::applicationFilePath();
    if (!QProcess::startDetached(exe, args))
        qCritical().noquote() << "cannot start the program again:" << exe;
    QCoreApplication::quit();
}

void Restart::setHandler(Handler h) { handler() = std::move(h); }

void Restart::setBeforeStart(std::function<void()> f) { before() = std::move(f); }

int Restart::count() { return restarts; }

void Restart::setQuitHandler(std::function<void()> handler)
{
    quitHandler() = std::move(handler);
}

void Restart::quit()
{
    if (quitHandler()) {
        quitHandler()();
        return;
    }
    // Queued as well, so that an end asked for before the event loop runs still ends it.
    QCoreApplication::quit();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}
