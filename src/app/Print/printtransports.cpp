/*
 * Sends one print action over USB device files, parallel ports, serial ports or a print queue. The
 * first three go through their list of devices, carry on past one that fails, and report success
 * when at least one took the data. Causes gather in failures, which no method here empties, so an
 * object used twice would mix the causes of two actions. USB and parallel printing share
 * writeAction and keep the action and picture width in members, so the entry method must run
 * before the inner ones.
 */
#include "Print/printtransports.h"

#include "Print/escpos.h"

#include <QtDebug>

namespace {

// Write limits of a printer that stops taking data: a USB printer gets 100 ms a byte
// plus 100 ms, a parallel port 50 ms a byte plus 2 s.
constexpr int kUsbPerByteMs = 100;
constexpr int kUsbConstantMs = 100;
constexpr int kParallelPerByteMs = 50;
// The two bytes 1B 40 may thus take 2 * 50 + 2000 = 2100 ms here, against 2 * 100 + 100 = 300 ms
// on USB.
constexpr int kParallelConstantMs = 2000;

// Serial printers cut after every text longer than this.
constexpr int kSerialCutAfter = 30;

// 1B 40, then the action's bytes. False when the printer took no byte of 1B 40; a printer
// that stops taking data later is logged, the action counts as printed.
bool writeAction(PrinterDeviceFile &device, int action, const QString &text, int maxDots,
                 int perByteMs, int constantMs)
{
    // This short write is the probe: its result alone decides between printed and failed, before
    // any of the receipt is sent.
    if (device.write(EscPos::initialize(), perByteMs, constantMs) <= 0) {
        qDebug() << "WARING: CAN'T FIND PRINTER" << device.errorString();
        return false;
    }
    if (action == EscPos::Cut)
        qDebug() << "Cut paper";
    else if (action != EscPos::Text && action != EscPos::Image)
        qDebug() << "openCashBox";
    const QByteArray data = EscPos::actionBytes(action, text, maxDots);
    if (device.write(data, perByteMs, constantMs) != data.size())
        qWarning().noquote() << "the printer took part of the data:" << device.errorString();
    return true;
}

} // namespace

// ---------------------------------------------------------------- USB

bool USBPrint::USBPrinter(const QString &text, int action, int maxDots)
{
    qDebug() << "USBPrint begin";
    m_action = action;
    m_maxDots = maxDots;
    bool printed = false;
    for (const QString &path : PrinterDevices::usbPrinters()) {
        if (InitPort(DataInfo{path})) {
            qDebug() << "begin print";
            if (OnWriteData(text))
                printed = true;
            else
                failures << path + QStringLiteral(": ") + m_device.errorString();
        } else {
            // A write can fall short without the device reporting an error, so an empty cause gets
            // a text of its own.
            failures << path + QStringLiteral(": ") +
                            (m_device.errorString().isEmpty() ? QStringLiteral("took no data")
                                                              : m_device.errorString());
        }
        // Closed after success and failure alike, because the same m_device opens the next path.
        // The causes above are read before this.
        m_device.close();
    }
    qDebug() << "USBPrint end";
    return printed;
}

int USBPrint::InitPort(const DataInfo &info)
{
    qDebug().noquote() << "init port" << info.portName;
    if (!m_device.open(info.portName, true)) {
        qDebug().noquote() << "cannot open" << info.portName << m_device.errorString();
        return 0;
    }
    const QByteArray opening = EscPos::openingBytes();
    // A partial write counts as failure. The device stays open on both results of the write, for
    // OnWriteData or for the caller to close.
    return m_device.write(opening, kUsbPerByteMs, kUsbConstantMs) == opening.size() ? 1 : 0;
}

bool USBPrint::OnWriteData(const QString &text)
{
    const bool printed =
        writeAction(m_device, m_action, text, m_maxDots, kUsbPerByteMs, kUsbConstantMs);
    if (printed)
        qDebug() << "print return";
    return printed;
}

// ---------------------------------------------------------------- parallel ports

ParallelPortPrint::ParallelPortPrint()
{
    getAllParallelPort();
}

void ParallelPortPrint::getAllParallelPort()
{
    // Read once, at construction; the USB list is read anew in each USBPrinter call.
    m_ports = PrinterDevices::parallelPorts();
    qDebug() << "parallel ports" << m_ports;
}

bool ParallelPortPrint::toParallelPortPrint(const QString &text, int action, int maxDots)
{
    m_action = action;
    m_maxDots = maxDots;
    bool printed = false;
    for (const QString &port : qAsConst(m_ports)) {
        // writePrint stands on the left of the || so that it runs for every named port; the other
        // way round, the first success would skip the ports after it.
        if (!port.isEmpty())
            printed = writePrint(port, text) || printed;
    }
    return printed;
}

bool ParallelPortPrint::writePrint(const QString &port, const QString &text)
{
    PrinterDeviceFile device;
    if (!device.open(port, false)) {
        qDebug().noquote() << "open port:" << port << "faild" << device.errorString();
        failures << port + QStringLiteral(": ") + device.errorString();
        return false;
    }
    if (writeAction(device, m_action, text, m_maxDots, kParallelPerByteMs, kParallelConstantMs))
        return true;
    failures << port + QStringLiteral(": ") + device.errorString();
    return false;
}

// ---------------------------------------------------------------- serial ports

SerialPortPrint::SerialPortPrint()
{
    getAllSerialPortPrint();
}

SerialPortPrint::~SerialPortPrint() = default;

void SerialPortPrint::getAllSerialPortPrint()
{
    m_names = PrinterDevices::serialPrinters();
    if (!m_names.isEmpty())
        qDebug() << "serial printers" << m_names;
}

void SerialPortPrint::initSerialPortPrint()
{
    // Ports left from an earlier call are dropped first, so no printer is in the list twice.
    m_ports.clear();
    for (const QString &name : qAsConst(m_names)) {
        if (name.isEmpty())
            continue;
        auto port = std::make_unique<SerialPrinterPort>();
        if (port->open(name)) {
            qDebug().noquote() << "Open Serial Port" << name;
            // Only opened ports enter the list, so the write loop needs no check of its own.
            m_ports.push_back(std::move(port));
        } else {
            qDebug().noquote() << "Can not open serialt" << name << port->errorString();
            failures << name + QStringLiteral(": ") + port->errorString();
        }
    }
}

bool SerialPortPrint::toSerialPortPrint(const QString &text)
{
    // Without a named port the result is false while failures stays empty, which tells "no
    // printer" from "printer failed".
    if (m_names.isEmpty())
        return false;
    initSerialPortPrint();
    QByteArray data = EscPos::text(text);
    // The size counts UTF-16 units, not printed columns or bytes: a text of 30 gets no cut, one of
    // 31 does. The cut joins the same buffer, so each port gets text and cut in one write.
    if (text.size() > kSerialCutAfter)
        data += EscPos::cut();
    bool printed = false;
    for (const auto &port : m_ports) {
        qDebug() << "comprint";
        if (port->write(data)) {
            printed = true;
        } else {
            qWarning().noquote() << "serial printer" << port->name()
                                 << "did not take the text:" << port->errorString();
            failures << port->name() + QStringLiteral(": ") + port->errorString();
        }
        port->close();
    }
    m_ports.clear();
    qDebug() << "SerialPortPrint end";
    return printed;
}

// ---------------------------------------------------------------- print queues

bool DriverPrint::toDriverPrint(const QString &printerName, const QByteArray &data)
{
    // True here means only that nothing failed: no queue is asked, so even a missing printer name
    // passes.
    if (data.isEmpty())
        return true;
    const bool printed = Print(printerName, data);
    qDebug().noquote() << "print queue" << printerName << (printed ? "took the job" : "failed");
    return printed;
}

bool DriverPrint::Print(const QString &printerName, const QByteArray &data)
{
    if (!PrintQueue::printRaw(printerName, data, QStringLiteral("My PrintJob"), &error)) {
        // Asked straight after printRaw, since the answer concerns the latest call; it separates a
        // queue that was not reached from one that refused.
        qWarning().noquote() << "print queue" << printerName
                             << (PrintQueue::lastCallUnanswered() ? "not reached:"
                                                                  : "refused the job:")
                             << error;
        return false;
    }
    return true;
}

QString getDefaultPrinter()
{
    return PrintQueue::defaultPrinter();
}
