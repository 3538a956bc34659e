#include "keyshadow.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

// Qt's own blur, the one its drop-shadow filter uses (exported by QtWidgets).
Q_DECL_IMPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality,
                                bool alphaOnly, int transposed = 0);

namespace {

// The shadows by key size, radius, colour and offset; a few key sizes in practice.
QHash<QByteArray, QImage> &shadows()
{
    static QHash<QByteArray, QImage> cache;
    return cache;
}

constexpr int kMostShadows = 64;

} // namespace

KeyShadow::KeyShadow(qreal blurRadius, const QColor &color, const QPoint &offset, QObject *parent)
    : QGraphicsEffect(parent), m_blur(blurRadius), m_color(color), m_offset(offset)
{
}

QRectF KeyShadow::boundingRectFor(const QRectF &rect) const
{
    return rect.united(rect.translated(m_offset).adjusted(-m_blur, -m_blur, m_blur, m_blur));
}

int KeyShadow::cachedShadows()
{
    return shadows().size();
}

QImage KeyShadow::blurredShadow(const QPixmap &source) const
{
    // As Qt's drop-shadow filter makes it: the key moved by the offset, its alpha
    // blurred, filled with the colour.
    QImage moved(source.size(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(source.devicePixelRatioF());
    moved.fill(0);
    QPainter p(&moved);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawPixmap(m_offset, source);
    p.end();
    QImage blurred(moved.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(source.devicePixelRatioF());
    blurred.fill(0);
    p.begin(&blurred);
    qt_blurImage(&p, moved, m_blur, false, true);
    p.end();
    p.begin(&blurred);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(blurred.rect(), m_color);
    p.end();
    return blurred;
}

void KeyShadow::draw(QPainter *painter)
{
    // Where the key and its shadow fall on the device, as the source pixmap would cover it
    // when the device does not cut it.
    const QRect whole = boundingRectFor(sourceBoundingRect(Qt::DeviceCoordinates)).toAlignedRect();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QByteArray key =
        QByteArray::number(whole.width()) + 'x' + QByteArray::number(whole.height()) + ' ' +
        QByteArray::number(ratio) + ' ' + QByteArray::number(m_blur) + ' ' +
        QByteArray::number(m_color.rgba()) + ' ' + QByteArray::number(m_offset.x()) + ',' +
        QByteArray::number(m_offset.y());

    QHash<QByteArray, QImage> &cache = shadows();
    auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        // The key paints itself straight onto the device: no picture of it is made, only
        // its shadow is laid under it.
        const QTransform restore = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        painter->drawImage(whole.topLeft(), found.value());
        painter->setWorldTransform(restore);
        drawSource(painter);
        return;
    }

    QPoint at;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &at, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    const QImage shadow = blurredShadow(source);
    // The keys of one size share one outline (rounded alike), so one shadow serves them
    // all; a picture of another extent than the key's (a turned or scaled painter) is
    // used once and not kept.
    if (at == whole.topLeft() && source.size() == whole.size() * ratio) {
        if (cache.size() >= kMostShadows)
            cache.clear();
        cache.insert(key, shadow);
    }
    painter->drawImage(at, shadow);
    painter->drawPixmap(at, source);
    painter->setWorldTransform(restore);
}
