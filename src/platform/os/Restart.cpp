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
int restarts = 0;
QStringList last;
} // namespace

void Restart::restart(const QStringList &args)
{
    ++restarts;
    last = args;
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

QStringList Restart::lastArgs() { return last; }
