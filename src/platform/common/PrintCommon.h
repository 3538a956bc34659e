#pragma once

#include <QImage>

class PrintCommon
{
public:
    // Grey levels of `img` by luminance, same size, Format_Grayscale8 (so allGray() holds).
    // Transparent parts come out white, as on paper.
    static QImage ToGrayImage(const QImage &img);
};
