#pragma once

// The till's printer devices for a test: a device root of its own (USB printers and
// parallel ports are plain files that collect what the till writes), no serial printer,
// and a print system that is not there (or a private CUPS server, see PrivateCups). The
// destructor puts the settings back. The layer's part: DeviceSandbox adds the print
// thread's settings.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class DeviceSandbox
{
public:
    // With one USB printer, usb/lp0, unless `usbPrinter` is false.
    explicit DeviceSandbox(bool usbPrinter = true);
    ~DeviceSandbox();
    DeviceSandbox(const DeviceSandbox &) = delete;
    DeviceSandbox &operator=(const DeviceSandbox &) = delete;

    QString root() const { return m_dir.path(); }
    // Creates usb/lp<n> (or lp<n> for a parallel port), empty; its path.
    QString addUsb(int n = 0);
    QString addParallel(int n = 0);
    // Takes every printer away (the serial setting too).
    void removeAll();
    // The serial printer setting (CASHIER_SERIAL_PRINTERS).
    static void setSerialPrinters(const QString &value);

    // What a printer file holds so far.
    static QByteArray bytes(const QString &path);
    QByteArray usbBytes(int n = 0) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRoot;
    QByteArray m_oldCups;
};
