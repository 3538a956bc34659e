#pragma once

// Dragging a frameless window by its top band: a press of the left button less than
// `band` pixels below the window's top takes hold of it, the window follows the mouse,
// and letting go leaves it there. It watches the window's own mouse events (those no
// child took) as an event filter and takes none of them: the window's handlers still see
// every one.

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

class WindowDrag : public QObject
{
    Q_OBJECT

public:
    // Makes `window` draggable by its top `band` pixels; the window owns the drag. While
    // `allowed` (asked at each mouse event; none: always) says no, the mouse is left
    // alone, a hold already taken included: the sale window keeps still while maximised.
    static WindowDrag *install(QWidget *window, int band, std::function<bool()> allowed = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowDrag(QWidget *window, int band, std::function<bool()> allowed);

    QWidget *m_window;
    int m_band;
    std::function<bool()> m_allowed;
    bool m_held = false;
    QPoint m_offset; // the mouse from the window's corner, as it was taken hold of
};
