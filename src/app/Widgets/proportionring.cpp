/*
 * Draws five values as arcs of a full or half ring. The constructor takes the parent's size, or
 * 400 x 300 without one, and computeLayout() turns size, type and values into one Layout.
 * paintEvent() only reads that Layout, so neither a later resize nor a repaint works out the
 * shares again.
 */
#include "proportionring.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

ProportionRing::Layout ProportionRing::computeLayout(int width, int height, int type,
                                                     const std::array<double, Segments> &values)
{
    Layout l;
    l.width = width;
    l.height = height;
    l.type = type;
    l.sweep = type == 2 ? 180 : 360;

    const int m = std::min(width, height);
    if (type == 2) {
        // The centre sits on the bottom edge; a narrow area limits the ring by its width.
        l.penWidth = m / 7;
        // The pen is centred on its path, so half of it lies outside the square. At 400 x 300 the
        // pen is 300 / 7 = 42 wide, the diameter 400 - 42 = 358, left 21 and top 300 - 179 = 121,
        // which puts the centre at y = 300.
        if (2 * height > width) {
            l.diameter = width - l.penWidth;
            l.left = static_cast<int>(l.penWidth / 2);
            l.top = static_cast<int>(height - l.diameter / 2);
        } else {
            l.diameter = 2 * height - l.penWidth;
            l.left = static_cast<int>((width - l.diameter) / 2);
            l.top = static_cast<int>(l.penWidth / 2);
        }
    } else {
        l.penWidth = m / 10;
        l.diameter = m - 2 * l.penWidth;
        l.left = static_cast<int>((width - l.diameter) / 2);
        l.top = static_cast<int>((height - l.diameter) / 2);
    }

    bool allZero = true;
    bool unusable = false;
    l.total = 0;
    for (double v : values) {
        l.total += v;
        allZero = allZero && v == 0;
        unusable = unusable || v < 0 || !std::isfinite(v);
    }
    // A sum that overflows to infinity counts as empty as well. Returning here also keeps a zero
    // total out of the division below.
    l.empty = allZero || unusable || !std::isfinite(l.total) || l.total <= 0;
    if (l.empty)
        return l;

    // The last segment takes what the others left, so the arcs always close the sweep.
    const double full = l.sweep * 16;
    // Values 1, 1, 2, 0, 0 on a full ring share 360 * 16 = 5760 units: the spans are 1440, 1440,
    // 2880, 0, 0 and the starts 0, 1440, 2880, 5760, 5760.
    double used = 0;
    for (int k = 0; k < Segments - 1; ++k) {
        l.spans[k] = values[k] * full / l.total;
        used += l.spans[k];
    }
    l.spans[Segments - 1] = full - used;
    for (int k = 1; k < Segments; ++k)
        l.starts[k] = l.starts[k - 1] + l.spans[k - 1];
    return l;
}

QColor ProportionRing::segmentColor(int segment)
{
    switch (segment) {
    case 1:
        return QColor(80, 164, 236);
    case 2:
        return QColor(245, 224, 167);
    case 3:
        return QColor(255, 102, 102);
    case 4:
        return QColor(236, 153, 80);
    case 5:
        return QColor(90, 202, 164);
    default:
        return emptyColor();
    }
}

QColor ProportionRing::emptyColor()
{
    return QColor(100, 149, 237);
}

ProportionRing::ProportionRing(QWidget *parent, int type, double value1, double value2,
                               double value3, double value4, double value5)
    : QWidget(parent)
{
    const int w = parent ? parent->width() : 400;
    const int h = parent ? parent->height() : 300;
    resize(w, h);
    m_layout = computeLayout(w, h, type, {value1, value2, value3, value4, value5});
    // A chart built over a placeholder that is already on screen must show at once; under
    // a hidden parent this only lets it show with the parent.
    if (parent)
        show();
}

void ProportionRing::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int side = static_cast<int>(m_layout.diameter);
    const QRect square(m_layout.left, m_layout.top, side, side);
    const int full = static_cast<int>(m_layout.sweep * 16);

    if (m_layout.empty) {
        QPen pen(emptyColor(), 5, Qt::DashLine, Qt::FlatCap);
        painter.setPen(pen);
        painter.drawArc(square, 0, full);
        return;
    }

    // A flat cap ends each arc exactly at its angle; a square or round one would run over into the
    // neighbouring segment.
    QPen pen(Qt::black, static_cast<int>(m_layout.penWidth), Qt::SolidLine, Qt::FlatCap);
    for (int k = 0; k < Segments; ++k) {
        pen.setColor(segmentColor(k + 1));
        painter.setPen(pen);
        painter.drawArc(square, static_cast<int>(m_layout.starts[k]),
                        static_cast<int>(m_layout.spans[k]));
    }
}
