// Loaded into a program with LD_PRELOAD by the benchmarks: once the first top-level
// window of the class named in BENCH_FIRST_PAINT_CLASS has painted, it writes
// "painted <VmHWM in KiB>" on standard output and ends the program's event loop. The
// program itself is not changed for being measured. With BENCH_FIRST_PAINT_GRAB naming a
// PNG file, the window's picture as the screen shows it is saved there first, so that two
// builds' first pictures can be compared pixel for pixel.

#include "peakmemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QByteArray &className) : m_className(className) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || m_className != w->metaObject()->className())
            return false;
        m_seen = true;
        // The paint under way, its children's and the flush end before the next turn of
        // the event loop.
        QPointer<QWidget> window(w);
        QTimer::singleShot(0, [window] {
            const QString grabFile = qEnvironmentVariable("BENCH_FIRST_PAINT_GRAB");
            if (!grabFile.isEmpty() && window && window->screen())
                window->screen()->grabWindow(window->winId()).save(grabFile, "PNG");
            std::printf("painted %ld\n", peakKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    QByteArray m_className;
    bool m_seen = false;
};

void install()
{
    const QByteArray className = qgetenv("BENCH_FIRST_PAINT_CLASS");
    if (className.isEmpty() || !QCoreApplication::instance())
        return;
    auto *watch = new FirstPaint(className);
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
