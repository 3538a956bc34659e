// Barcode pictures for receipts. Called from the print worker thread: no widgets here.

#include "Common.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QtDebug>

#include <zint.h>

#include <memory>

namespace {

// Gives the Zint symbology of a receipt's barcode type, or 0 for an unknown one, which BarCodeBMP
// refuses.
int symbologyFor(const QString &type)
{
    if (type == QLatin1String("128"))
        return BARCODE_CODE128;
    if (type == QLatin1String("39"))
        return BARCODE_CODE39;
    if (type.compare(QLatin1String("EAN13"), Qt::CaseInsensitive) == 0)
        return BARCODE_EANX;
    if (type.compare(QLatin1String("QR"), Qt::CaseInsensitive) == 0)
        return BARCODE_QRCODE;
    return 0;
}

// The barcode library, loaded at the first barcode (receipts seldom carry one) instead of
// by every start; null members when it cannot be loaded.
struct Zint
{
    decltype(&::ZBarcode_Create) create = nullptr;
    decltype(&::ZBarcode_Delete) destroy = nullptr;
    decltype(&::ZBarcode_Encode_and_Buffer) encodeAndBuffer = nullptr;
    QString error;
};

// Loaded once by whichever thread asks first, and kept for the rest of the run.
const Zint &zint()
{
    // A local static is initialised once even when threads meet here; the others wait for the
    // lambda to end. A failed load is remembered as well and is not tried again in this run.
    static const Zint loaded = [] {
        Zint z;
        // Deleted only when the load fails. After a good load the library stays in, because the
        // resolved pointers must remain valid until the program ends.
        auto *lib = new QLibrary(QStringLiteral(CASHIER_ZINT_LIBRARY));
        if (!lib->load()) {
            z.error = lib->errorString();
            delete lib;
            return z;
        }
        z.create = reinterpret_cast<decltype(z.create)>(lib->resolve("ZBarcode_Create"));
        z.destroy = reinterpret_cast<decltype(z.destroy)>(lib->resolve("ZBarcode_Delete"));
        z.encodeAndBuffer = reinterpret_cast<decltype(z.encodeAndBuffer)>(
            lib->resolve("ZBarcode_Encode_and_Buffer"));
        // One missing call rules out the whole library: error is what BarCodeBMP tests before it
        // uses a pointer.
        if (!z.create || !z.destroy || !z.encodeAndBuffer)
            z.error = QStringLiteral("%1 lacks the barcode calls").arg(lib->fileName());
        return z;
    }();
    return loaded;
}

// Lets unique_ptr give the symbol back to the library that made it on every return path of
// BarCodeBMP. A null symbol never reaches the deleter.
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { zint().destroy(s); }
};

} // namespace

bool Common::BarCodeBMP(const QString &content, const QString &path, const QString &type)
{
    if (content.isEmpty()) {
        qWarning() << "BarCodeBMP: nothing to encode for" << path;
        return false;
    }
    const int symbology = symbologyFor(type);
    if (!symbology) {
        qWarning() << "BarCodeBMP: unknown barcode type" << type;
        return false;
    }

    if (!zint().error.isEmpty()) {
        qWarning() << "BarCodeBMP: no barcode library:" << zint().error;
        return false;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(zint().create());
    if (!symbol) {
        qWarning() << "BarCodeBMP: out of memory";
        return false;
    }
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->height = 40;
    symbol->scale = 1; // two pixels per module: fits a 58 mm line for order numbers
    symbol->whitespace_width = 4;
    symbol->show_hrt = 1;

    // Kept in a named variable because the encoder reads its buffer. The UTF-8 bytes go with
    // UNICODE_MODE, and the length passed is in bytes, not characters.
    const QByteArray data = content.toUtf8();
    const int rc = zint().encodeAndBuffer(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), data.size(), 0);
    // Codes below ZINT_ERROR are warnings that still leave a usable symbol. The bitmap and its
    // size are tested too, since the copy below relies on them.
    if (rc >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 ||
        symbol->bitmap_height <= 0) {
        qWarning() << "BarCodeBMP: cannot encode" << content << ":" << symbol->errtxt;
        return false;
    }

    const int w = symbol->bitmap_width;
    const int h = symbol->bitmap_height;
    QImage image(w, h, QImage::Format_RGB888);
    const unsigned char *src = symbol->bitmap;
    // Copied row by row, because QImage pads each line to a multiple of four bytes while the
    // source rows follow each other without gaps: at a width of 50, 150 bytes go into a line of
    // 152.
    for (int y = 0; y < h; ++y)
        memcpy(image.scanLine(y), src + size_t(y) * size_t(w) * 3, size_t(w) * 3);

    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // The file's suffix picks the picture format; a path without one is written as BMP.
    const QByteArray format = info.suffix().toLower().toLatin1();
    if (!image.save(path, format.isEmpty() ? "BMP" : format.constData())) {
        qWarning() << "BarCodeBMP: cannot write" << path;
        return false;
    }
    return true;
}
