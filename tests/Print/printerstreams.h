#pragma once

// What the print tests share: bytes written as hex, the 58 mm golden sale receipt, and a
// print thread that prints the sample session.

#include "Print/print.h"
#include "receiptsamples.h"

#include <QByteArray>
#include <QFile>
#include <QtTest>

#include <memory>

namespace PrinterStreams {

// "0d1b40 1b40": spaces are skipped.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The sample sale on 58 mm paper, as the built-in template prints it (607 bytes, GBK).
inline QByteArray golden58()
{
    QFile f(QFINDTESTDATA("golden/sale_58.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A print thread of the sample cashier, its barcode pictures under `home`.
inline std::unique_ptr<Print> samplePrint(const QString &home)
{
    auto print = std::make_unique<Print>();
    ReceiptSession session = ReceiptSamples::session();
    session.homeDir = home;
    print->useSession(session);
    return print;
}

} // namespace PrinterStreams
