#include "PrintCommon.h"

#include <QPainter>

QImage PrintCommon::ToGrayImage(const QImage &img)
{
    if (img.isNull())
        return QImage();

    // Flatten onto white first so that transparency reads as blank paper.
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, img);
    }

    QImage grey(img.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < flat.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(flat.constScanLine(y));
        uchar *dst = grey.scanLine(y);
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb c = src[x];
            // ITU-R BT.601 weights, rounded.
            dst[x] = uchar((qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000);
        }
    }
    return grey;
}
