#pragma once

// The drop shadow under each key of the on-screen keyboard. It looks exactly as a
// QGraphicsDropShadowEffect with the same radius, colour and offset, but the blurred
// shadow is made once for each key size (the keys share a handful of sizes and one
// rounded outline) and kept, and the key then paints itself straight onto the window: a
// drop-shadow effect draws every key into a picture of its own and blurs it again at
// every paint, which was a good part of showing the login window with its keyboard.

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPoint>

class KeyShadow : public QGraphicsEffect
{
public:
    KeyShadow(qreal blurRadius, const QColor &color, const QPoint &offset,
              QObject *parent = nullptr);

    QRectF boundingRectFor(const QRectF &rect) const override;

    // Shadows made so far (for the tests: keys of one shape share one).
    static int cachedShadows();

protected:
    void draw(QPainter *painter) override;

private:
    QImage blurredShadow(const QPixmap &source) const;

    qreal m_blur;
    QColor m_color;
    QPoint m_offset;
};
