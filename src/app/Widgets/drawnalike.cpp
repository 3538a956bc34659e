/*
 * Renders two drawings off screen to compare their pixels, and tells plain brushes from patterned
 * ones.
 */
#include "drawnalike.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

bool drawnAlike(const QSize &size, const std::function<void(QPainter *)> &one,
                const std::function<void(QPainter *)> &other)
{
    if (size.isEmpty())
        return false;
    // A fill of (1, 2, 3) looks like no drawing on the second ground; the transparent one tells
    // them apart.
    for (const QRgb ground : {qRgba(0, 0, 0, 0), qRgb(1, 2, 3)}) {
        QImage first(size, QImage::Format_ARGB32_Premultiplied);
        first.fill(ground);
        QImage second = first;
        {
            QPainter p(&first);
            one(&p);
        }
        {
            QPainter p(&second);
            other(&p);
        }
        if (first != second)
            return false;
    }
    return true;
}

bool oneColour(const QBrush &brush)
{
    // NoBrush passes too, since it paints nothing anywhere.
    return brush.style() == Qt::NoBrush || brush.style() == Qt::SolidPattern;
}
