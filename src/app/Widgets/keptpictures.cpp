/*
 * Judges whether a drawing can be swapped for a copied picture, and lifts such pictures off the
 * device. KeptPictures::draw calls these in a fixed order: spotOf comes first, because oneGround,
 * paintCovers and opaqueCopy work on the image and rectangle it found. No state is held between
 * calls.
 */
#include "keptpictures.h"

#include <QPaintEngine>
#include <QTransform>

#include <cstring>

namespace KeptPictureParts {

std::optional<Spot> spotOf(QPainter *painter, const QRect &rect)
{
    QPaintEngine *engine = painter->paintEngine();
    // An empty rectangle is refused here, since oneGround reads the first pixel without a check.
    if (!engine || engine->type() != QPaintEngine::Raster || rect.isEmpty())
        return std::nullopt;
    // A widget paints on its window's backing store: the engine's device is that image.
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QTransform &toDevice = painter->deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate)
        return std::nullopt;
    // A shift of 10.0 passes; one of 10.5 rounds to 11, differs, and is refused.
    const QPoint shift(qRound(toDevice.dx()), qRound(toDevice.dy()));
    if (shift.x() != toDevice.dx() || shift.y() != toDevice.dy())
        return std::nullopt;
    const QRect onDevice = rect.translated(shift);
    // oneGround reads scan lines directly, so the rectangle must lie wholly inside the image.
    if (!image->rect().contains(onDevice))
        return std::nullopt;
    return Spot{image, onDevice};
}

std::optional<QRgb> oneGround(const QImage &image, const QRect &rect)
{
    const int width = rect.width();
    const auto *first =
        reinterpret_cast<const QRgb *>(image.constScanLine(rect.top())) + rect.left();
    const QRgb colour = first[0];
    // Only an opaque ground is covered alike by the picture copied over it.
    if (qAlpha(colour) != 255 && image.format() != QImage::Format_RGB32)
        return std::nullopt;
    for (int x = 1; x < width; ++x) {
        if (first[x] != colour)
            return std::nullopt;
    }
    // The first row, now known to be of one colour, is the pattern for comparing the others as
    // plain bytes.
    const size_t bytes = size_t(width) * sizeof(QRgb);
    for (int y = rect.top() + 1; y <= rect.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y)) + rect.left();
        if (std::memcmp(line, first, bytes) != 0)
            return std::nullopt;
    }
    return colour;
}

QImage opaqueCopy(const QImage &image, const QRect &rect)
{
    QImage copy = image.copy(rect);
    // Both accepted formats hold 32 bits a pixel, so only the label changes and no pixel is
    // converted.
    copy.reinterpretAsFormat(QImage::Format_RGB32);
    return copy;
}

bool paintCovers(QPainter *painter, const QRect &onDevice)
{
    if (painter->hasClipping())
        return false;
    // A widget's paint reaches only the region it was asked to paint; elsewhere the device
    // holds what was there before.
    const QRegion reached = painter->paintEngine()->systemClip();
    // An empty system clip counts as no limit.
    return reached.isEmpty() || QRegion(onDevice).subtracted(reached).isEmpty();
}

} // namespace KeptPictureParts
