#pragma once

// The receipt printers wired to the till: USB and parallel-port device files under the
// device root, the serial ports the settings name, and the queues of the print system.
// Everything here opens what it needs for one call and closes it again, so the next
// action (and another print thread) can open the same device.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

class SerialLink;

namespace PrinterDevices {
// <root>/usb/lp0, lp1, ... in number order; empty when there is none.
QStringList usbPrinters();
// <root>/lp0, lp1, ... in number order.
QStringList parallelPorts();
// The serial printers of the settings as device paths.
QStringList serialPrinters();
// How long a printer or the print system may stay silent before the action is given up:
// a serial write that makes no progress, a print-system call without an answer (3 s).
// Tests make it short.
void setTimeoutMs(int ms);
int timeoutMs();
} // namespace PrinterDevices

// One printer device file, opened for one write. A plain file in its place collects the
// bytes.
class PrinterDeviceFile
{
public:
    PrinterDeviceFile() = default;
    ~PrinterDeviceFile();
    PrinterDeviceFile(const PrinterDeviceFile &) = delete;
    PrinterDeviceFile &operator=(const PrinterDeviceFile &) = delete;

    // Opens an existing device for appending; never creates one. `exclusive`: while this
    // writer holds it, another exclusive writer fails to open it.
    bool open(const QString &path, bool exclusive);
    // Writes within perByteMs for every byte plus constantMs, as a printer that stops
    // taking data must not hold the print thread for ever. Returns the number of bytes
    // the device took (-1 when it is not open).
    qint64 write(const QByteArray &data, int perByteMs, int constantMs);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// A serial receipt printer: 2400 baud, 8 data bits, no parity, one stop bit, no flow
// control.
class SerialPrinterPort
{
public:
    SerialPrinterPort();
    ~SerialPrinterPort();
    SerialPrinterPort(const SerialPrinterPort &) = delete;
    SerialPrinterPort &operator=(const SerialPrinterPort &) = delete;

    bool open(const QString &path);
    // True when every byte went out (at once when there is nothing to write); false when
    // the printer took nothing for PrinterDevices::timeoutMs().
    bool write(const QByteArray &data);
    void close();
    QString name() const { return m_name; }
    QString errorString() const;

private:
    std::unique_ptr<SerialLink> m_port;
    QString m_name;
    QString m_error;
};

// The print system's queues (CUPS, found through CUPS_SERVER or its own configuration).
// Queue names are UTF-8. Every call gives up when the print server stays silent for
// PrinterDevices::timeoutMs(), whatever the library would wait; a server given up on is
// not asked again while the call that found it silent still waits for it.
namespace PrintQueue {
// The default queue as the print system gives it to this user; "" when there is none or
// no print system answers (the reason in lastError()).
QString defaultPrinter();
// Why the last defaultPrinter() or printers() of this thread found none.
QString lastError();
// Whether the last call of this thread gave the print server up as silent.
bool lastCallUnanswered();
// Every queue, in the order the print system lists them; empty when there is none or no
// print system answers. Instances (a queue with saved options) are not queues of their
// own and are left out.
QStringList printers();
// One raw job of `data` titled `title` on queue `name`. False when the queue does not
// exist, refuses the job or no print system answers; the reason goes to *error.
bool printRaw(const QString &name, const QByteArray &data, const QString &title,
              QString *error = nullptr);

// printers() and defaultPrinter() without waiting: asked on a thread of their own, the
// answer (and the reason when there is none) goes to `done` in `context`'s thread, and
// nowhere when context has gone by then. For windows, which never wait on a print server.
void askPrinters(QObject *context,
                 std::function<void(const QStringList &names, const QString &error)> done);
void askDefaultPrinter(QObject *context,
                       std::function<void(const QString &name, const QString &error)> done);
} // namespace PrintQueue
