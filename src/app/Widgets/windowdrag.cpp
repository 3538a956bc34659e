/*
 * Moves a window with the mouse by filtering its press, move and release events. A press in the
 * band records where the mouse sits relative to the window, and later moves keep that distance
 * until a release.
 */
#include "windowdrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

WindowDrag *WindowDrag::install(QWidget *window, int band, std::function<bool()> allowed)
{
    return new WindowDrag(window, band, std::move(allowed));
}

WindowDrag::WindowDrag(QWidget *window, int band, std::function<bool()> allowed)
    : QObject(window), m_window(window), m_band(band), m_allowed(std::move(allowed))
{
    window->installEventFilter(this);
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != m_window || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                                type != QEvent::MouseButtonRelease))
        return false;
    if (m_allowed && !m_allowed())
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        // Measured on the screen, from the window's top edge.
        if (mouse->globalPos().y() - m_window->y() < m_band) {
            if (mouse->button() == Qt::LeftButton)
                m_held = true;
            // With the window at y = 200 and a band of 40, a press at 230 lies 30 below the top
            // and is taken; moving to 300 puts the window at 270.
            m_offset = mouse->globalPos() - m_window->pos();
        }
    } else if (type == QEvent::MouseMove) {
        if (m_held)
            m_window->move(mouse->globalPos() - m_offset);
    } else {
        m_held = false;
    }
    return false;
}
