#pragma once

// Pictures compared pixel by pixel in the look suites.

#include <QImage>
#include <QPoint>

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
