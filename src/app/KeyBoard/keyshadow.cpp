#include "KeyBoard/keyshadow.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>

// Qt's own blur, the one its drop-shadow filter uses (exported by QtWidgets).
Q_DECL_IMPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality,
                                bool alphaOnly, int transposed = 0);

namespace {

// The shadows by shape, radius, colour and offset; a few keys sizes in practice.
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

void KeyShadow::draw(QPainter *painter)
{
    QPoint at;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &at, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());

    // The shadow depends only on the key's outline (its alpha), not on its caption.
    const QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray key;
    key.reserve(image.width() * image.height() + 64);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            key.append(static_cast<char>(qAlpha(line[x])));
    }
    key += QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ' ' +
           QByteArray::number(m_blur) + ' ' + QByteArray::number(m_color.rgba()) + ' ' +
           QByteArray::number(m_offset.x()) + ',' + QByteArray::number(m_offset.y()) + ' ' +
           QByteArray::number(source.devicePixelRatioF());

    QHash<QByteArray, QImage> &cache = shadows();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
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
        if (cache.size() >= kMostShadows)
            cache.clear();
        found = cache.insert(key, blurred);
    }
    painter->drawImage(at, found.value());
    painter->drawPixmap(at, source);
    painter->setWorldTransform(restore);
}
