#pragma once

// The drop shadow under each key of the on-screen keyboard. It looks exactly as a
// QGraphicsDropShadowEffect with the same radius, colour and offset, but the blurred
// shadow is made once for each key shape (the keys share a handful of sizes) and kept:
// a drop-shadow effect blurs again at every paint of every key, which was a good part of
// showing the login window with its keyboard.

#include <QColor>
#include <QGraphicsEffect>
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
    qreal m_blur;
    QColor m_color;
    QPoint m_offset;
};
