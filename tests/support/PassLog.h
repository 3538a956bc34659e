#pragma once

// What each update request of one window painted, in the window's pixels, as the window
// system is sent it: the suites of the idle wait for the X server read from it which
// passes painted the wait's pixel alone.

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

class PassLog : public QObject
{
public:
    explicit PassLog(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~PassLog() override { qApp->removeEventFilter(this); }
    QList<QRegion> passes;
    // Every paint in its order, in or out of an update request.
    QList<QRegion> paints;

    // A pass that painted one pixel of the window's top edge and nothing else.
    static bool isPixel(const QRegion &pass)
    {
        return pass.rectCount() == 1 && pass.boundingRect().size() == QSize(1, 1) &&
               pass.boundingRect().top() == 0;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest && !m_inPass) {
            passes << QRegion();
            m_inPass = true;
            QCoreApplication::sendEvent(watched, event);
            m_inPass = false;
            return true;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            const QRegion region = static_cast<QPaintEvent *>(event)->region().translated(
                widget->mapTo(m_window, QPoint()));
            paints << region;
            if (m_inPass)
                passes.last() += region;
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_inPass = false;
};
