#pragma once

// Pictures of drawings made over a ground of one colour, copied where the same drawing
// goes over the same ground again. A line table shows the same few texts in most of its
// cells (the unit, a quantity of one, the full rate, the common prices), and blending a
// text's glyphs into the ground was a third of a scroll's repaint; copying the cell's
// pixels costs a tenth of that.
//
// A drawing is named by a key: two drawings of one key leave the same pixels over the same
// ground wherever they stand on the device, moved by whole pixels. The ground is read off
// the device beneath the drawing's rectangle before it is drawn: only where every pixel
// there holds the one opaque colour can a picture stand in for the drawing. A picture is
// taken of the drawing's second appearance, off the device once drawn, and only where the
// paint covered all of it; texts shown once (a line's number, its barcode) cost no picture.
//
// Only a painter drawing pixel for pixel on an image of 32 bits (the raster backing store
// of a window) is served: any other (a scale, an opacity, another composition, a printer,
// a picture) draws as it would.

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSet>

#include <optional>

namespace KeptPictureParts {

// Where a painter's rectangle lies on the image it paints, pixel for pixel.
struct Spot
{
    QImage *device = nullptr;
    QRect onDevice;
};

// Where `rect` of `painter` lies on the image it paints, when it paints there pixel for
// pixel, over all it draws (no scale, opacity or composition but the plain one).
std::optional<Spot> spotOf(QPainter *painter, const QRect &rect);

// The one opaque colour every pixel of `rect` on `image` holds, if there is one.
std::optional<QRgb> oneGround(const QImage &image, const QRect &rect);

// The pixels of `rect` on `image`, drawn over an opaque ground: as an image without alpha,
// which a painter copies where one with alpha it would blend pixel by pixel.
QImage opaqueCopy(const QImage &image, const QRect &rect);

// Whether the paint under way reaches every pixel of `onDevice`: what it left there is then
// the drawing's.
bool paintCovers(QPainter *painter, const QRect &onDevice);

} // namespace KeptPictureParts

template <class Key> class KeptPictures
{
public:
    // Pictures of no more than `mostBytes` in all; the least used go first.
    explicit KeptPictures(int mostBytes) : m_pictures(mostBytes) {}

    // Draws into `rect` of `painter` what `draw` draws there (nothing outside it, and the
    // painter left as it was), or copies the picture kept of the drawing named `key`.
    template <class Draw>
    void draw(QPainter *painter, const QRect &rect, const Key &key, const Draw &draw)
    {
        using namespace KeptPictureParts;
        const std::optional<Spot> spot = spotOf(painter, rect);
        if (!spot) {
            draw(painter);
            return;
        }
        // A drawing seen for the first time is drawn: most are never seen again.
        const uint seen = qHash(key, 0);
        if (!m_seen.contains(seen)) {
            if (m_seen.size() >= kMostSeen)
                m_seen.clear();
            m_seen.insert(seen);
            draw(painter);
            return;
        }
        const std::optional<QRgb> ground = oneGround(*spot->device, spot->onDevice);
        if (!ground) {
            draw(painter);
            return;
        }
        const Kept kept{key, *ground, int(spot->device->format())};
        if (const QImage *picture = m_pictures.object(kept)) {
            painter->drawImage(rect.topLeft(), *picture);
            ++m_copies;
            return;
        }
        draw(painter);
        if (paintCovers(painter, spot->onDevice)) {
            auto *picture = new QImage(opaqueCopy(*spot->device, spot->onDevice));
            m_pictures.insert(kept, picture, int(picture->sizeInBytes()));
        }
    }

    void clear()
    {
        m_seen.clear();
        m_pictures.clear();
    }

    // How many pictures are kept, and how often one was copied; for the suite.
    int kept() const { return m_pictures.size(); }
    int copies() const { return m_copies; }

private:
    static constexpr int kMostSeen = 8192;

    struct Kept
    {
        Key key;
        QRgb ground = 0;
        int format = 0;
        bool operator==(const Kept &o) const
        {
            return ground == o.ground && format == o.format && key == o.key;
        }
        friend uint qHash(const Kept &k, uint seed)
        {
            return qHash(k.key, seed) ^ k.ground ^ uint(k.format << 24);
        }
    };

    QSet<uint> m_seen;
    QCache<Kept, QImage> m_pictures;
    int m_copies = 0;
};
