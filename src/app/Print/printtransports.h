#pragma once

// The four ways a receipt reaches a printer. Each transport object serves one print
// action and is dropped after it: the device lists are read again every time, so a
// printer plugged in between two receipts is found, and nothing stays open.
//
// USB and parallel-port printers take the whole byte stream (pictures, cuts, the drawer
// pulse); serial printers take text only; a print queue takes the action's bytes in one
// raw job.

#include "os/PrinterDevices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// USB receipt printers (the device files usb/lp*). Each is opened exclusively: a second
// print thread writing to the same printer at that moment fails for that action.
class USBPrint
{
public:
    struct DataInfo
    {
        QString portName; // the device file
    };

    // Writes the action to every USB printer; true when at least one took it, false when
    // there is none. A picture is scaled down to `maxDots` when given.
    bool USBPrinter(const QString &text, int action, int maxDots = 0);
    // Opens the device and sends it 0D 1B 40; nonzero when both worked.
    int InitPort(const DataInfo &info);
    // 1B 40, then the action's bytes; false when the printer took no byte of 1B 40.
    bool OnWriteData(const QString &text);

    // The printers that failed the action: "device: cause".
    QStringList failures;

private:
    PrinterDeviceFile m_device;
    int m_action = 0;
    int m_maxDots = 0;
};

// Parallel-port printers (the device files lp*).
class ParallelPortPrint
{
public:
    ParallelPortPrint();
    // Writes the action to every port; true when at least one took it. A picture is
    // scaled down to `maxDots` when given.
    bool toParallelPortPrint(const QString &text, int action, int maxDots = 0);
    bool writePrint(const QString &port, const QString &text);
    void getAllParallelPort();

    // The ports that failed the action: "device: cause".
    QStringList failures;

private:
    QStringList m_ports;
    int m_action = 0;
    int m_maxDots = 0;
};

// Serial receipt printers: only the ports the settings name, never any other serial
// device of the till.
class SerialPortPrint
{
public:
    SerialPortPrint();
    ~SerialPortPrint();
    // Writes the text, and a cut after a text longer than 30 characters, to every
    // printer port that opens; true when at least one took all of it.
    bool toSerialPortPrint(const QString &text);
    void getAllSerialPortPrint();
    void initSerialPortPrint();

    // The printers that failed the text: "device: cause".
    QStringList failures;

private:
    QStringList m_names;
    std::vector<std::unique_ptr<SerialPrinterPort>> m_ports;
};

// A queue of the print system.
class DriverPrint
{
public:
    // One raw job of the action's bytes; logged, and false when the queue is missing or
    // refused it. Nothing to print makes no job.
    bool toDriverPrint(const QString &printerName, const QByteArray &data);
    bool Print(const QString &printerName, const QByteArray &data);

    // Why the queue did not take the job.
    QString error;
};

// The print system's default queue, or "".
QString getDefaultPrinter();
