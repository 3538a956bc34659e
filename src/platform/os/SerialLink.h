#pragma once

// A serial port as Qt's serial-port library drives it. The library lives in a module of
// its own (libcashier_serial.so, beside the program, see LazyModule.h) that is loaded
// when a serial device is first opened: most tills print to a USB device file and never
// load it. SerialPrinterPort is its user.

#include <QByteArray>
#include <QString>

class SerialLink
{
public:
    virtual ~SerialLink() = default;

    // Opens `path` for reading and writing at `baud`, 8 data bits, no parity, one stop bit,
    // no flow control.
    virtual bool open(const QString &path, qint32 baud) = 0;
    virtual bool isOpen() const = 0;
    // Bytes taken into the port's buffer, -1 on a failure.
    virtual qint64 write(const QByteArray &data) = 0;
    virtual qint64 bytesToWrite() const = 0;
    // False when no byte went out within `ms`.
    virtual bool waitForBytesWritten(int ms) = 0;
    virtual void close() = 0;
    virtual QString errorString() const = 0;
};

namespace SerialLinkModule {
// The module's entry: a new port, closed, owned by the caller.
using Entry = SerialLink *(*)();
#define CASHIER_SERIAL_ENTRY "cashierSerialLink"

// A new port, its module loaded on the first call; null when the module cannot be loaded,
// with the reason in `why`.
SerialLink *create(QString *why = nullptr);
} // namespace SerialLinkModule
