#pragma once

// Pictures compared pixel by pixel in the look suites.

#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>

// The first pixel where `a` and `b` differ, or (-1, -1); both of the same size.
inline QPoint firstDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return {x, y};
        }
    }
    return {-1, -1};
}

// What the screen shows of `window` against the window drawn afresh: the first pixel where
// they differ, or (-1, -1). Pictures of different sizes differ at (0, 0).
inline QPoint shownAgainstDrawn(QWidget *window)
{
    const QImage shown = window->screen()
                             ->grabWindow(window->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size())
        return {0, 0};
    return firstDifference(shown, drawn);
}
