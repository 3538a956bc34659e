// Build step: decodes a picture into the pixels the program draws, so that the program
// draws them straight from its own file instead of decoding the picture at run time.
// Output: width and height as two 32-bit numbers in the machine's order, then the rows of
// 32-bit 0xffRRGGBB pixels.
//
//   picture-pixels <picture> <output>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: picture-pixels <picture> <output>" << Qt::endl;
        return 2;
    }
    const QImage picture =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        err << "cannot read " << argv[1] << Qt::endl;
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "cannot write " << argv[2] << Qt::endl;
        return 1;
    }
    const quint32 size[2] = {quint32(picture.width()), quint32(picture.height())};
    out.write(reinterpret_cast<const char *>(size), sizeof size);
    for (int y = 0; y < picture.height(); ++y)
        out.write(reinterpret_cast<const char *>(picture.constScanLine(y)), picture.width() * 4);
    return out.error() == QFileDevice::NoError ? 0 : 1;
}
