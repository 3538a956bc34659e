/*
 * Builds the byte sequences for a receipt printer and leaves sending them to the caller.
 * actionBytes() picks the sequence for one action; a picture goes from there through rasterFile(),
 * which loads and if need be shrinks it, to raster(), which turns it into black and white dots.
 * The initialise command is not part of what actionBytes() returns.
 */
#include "Print/escpos.h"

#include "Print/receiptengine.h"
#include "PrintCommon.h"

#include <QImage>
#include <QtDebug>

namespace {

// Takes a list of values and not a string literal, because commands contain zero bytes, at which a
// C string would end.
QByteArray bytes(std::initializer_list<uchar> list)
{
    QByteArray out;
    out.reserve(int(list.size()));
    for (uchar c : list)
        out.append(char(c));
    return out;
}

constexpr int kBand = 24;

QByteArray bandHeader(int width)
{
    // The width goes low byte first: 384 becomes 0x80 0x01. Two bytes carry at most 65535 columns.
    return bytes({0x1b, 0x2a, 0x21, uchar(width % 256), uchar(width / 256)});
}

} // namespace

QByteArray EscPos::initialize()
{
    return bytes({0x1b, 0x40});
}

QByteArray EscPos::openingBytes()
{
    return bytes({0x0d, 0x1b, 0x40});
}

QByteArray EscPos::cut()
{
    return bytes({0x1d, 0x56, 0x41, 0x00});
}

QByteArray EscPos::drawerPulse()
{
    return bytes({0x1b, 0x70, 0x00, 0x3c, 0xff});
}

QByteArray EscPos::text(const QString &text)
{
    return ReceiptEngine::toPrinterBytes(text);
}

QByteArray EscPos::raster(const QImage &picture)
{
    QImage image = picture;
    if (!image.allGray()) {
        qDebug() << "the image is not all gray";
        image = PrintCommon::ToGrayImage(image);
    } else if (image.hasAlphaChannel()) {
        // Transparent parts are paper, not ink.
        image = PrintCommon::ToGrayImage(image);
    }
    // From here each pixel is a 32-bit QRgb, which the cast of the scan line below relies on.
    image = image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();

    // Any line spacing above zero would show as white stripes between the bands.
    QByteArray out = bytes({0x1b, 0x33, 0x00, 0x1b, 0x61, 0x31});
    // A height of 50 gives 3 bands; the last holds rows 48 and 49, and its other dots stay white.
    const int bands = height / kBand + 1;
    // Per band: 5 header bytes, 3 bytes a column and the line feed.
    out.reserve(out.size() + bands * (6 + 3 * width));
    for (int band = 0; band < bands; ++band) {
        out += bandHeader(width);
        QByteArray columns(3 * width, '\0');
        for (int k = 0; k < kBand; ++k) {
            const int y = band * kBand + k;
            if (y >= height)
                break;
            const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            // Each column takes three bytes, top to bottom. Row k = 10 at x = 5 lands in byte 3 *
            // 5 + 1 = 16 with bit 0x80 >> 2 = 0x20.
            const char bit = char(0x80 >> (k % 8));
            for (int x = 0; x < width; ++x) {
                // Red alone decides, since the three channels of a grey pixel are equal.
                if (qRed(row[x]) <= 200)
                    columns[3 * x + k / 8] = char(columns.at(3 * x + k / 8) | bit);
            }
        }
        out += columns;
        out += '\n';
    }
    return out;
}

QByteArray EscPos::rasterFile(const QString &path, int maxDots)
{
    const QImage image(path);
    if (image.isNull()) {
        qWarning().noquote() << "picture cannot be read:" << path;
        return bandHeader(0) + '\n';
    }
    // Only shrinks, keeping the proportions: 768 x 200 with a limit of 384 becomes 384 x 100. A
    // limit of 0 leaves the size alone.
    if (maxDots > 0 && image.width() > maxDots) {
        qDebug().noquote() << "picture" << path << image.width() << "dots wide, scaled to"
                           << maxDots;
        return raster(image.scaledToWidth(maxDots, Qt::SmoothTransformation));
    }
    return raster(image);
}

int EscPos::paperDots(int paper)
{
    // Any value other than 80 gets the narrower line, which fits the wider paper too.
    return paper == 80 ? 576 : 384;
}

QByteArray EscPos::actionBytes(int action, const QString &argument, int maxDots)
{
    switch (action) {
    case Text:
        return text(argument);
    case Image:
        return rasterFile(argument, maxDots);
    case Cut:
        return cut();
    default:
        return drawerPulse();
    }
}
