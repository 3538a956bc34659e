// The module that alone links Qt's serial-port library (SerialLink.h).

#include "SerialLink.h"

#include <QSerialPort>

namespace {

// Hands each call on to the one QSerialPort it holds by value, so deleting the link also closes
// the port.
class QtSerialLink : public SerialLink
{
public:
    bool open(const QString &path, qint32 baud) override
    {
        m_port.setPortName(path);
        if (!m_port.open(QIODevice::ReadWrite))
            return false;
        // Set on the port once it is open, so that each value goes to the device at once.
        m_port.setBaudRate(baud);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        return true;
    }
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 write(const QByteArray &data) override { return m_port.write(data); }
    qint64 bytesToWrite() const override { return m_port.bytesToWrite(); }
    bool waitForBytesWritten(int ms) override { return m_port.waitForBytesWritten(ms); }
    void close() override { m_port.close(); }
    QString errorString() const override { return m_port.errorString(); }

private:
    QSerialPort m_port;
};

} // namespace

// C linkage keeps the symbol's name plain, so it can be looked up by the string in
// CASHIER_SERIAL_ENTRY; the two must stay the same. Default visibility exports it even when the
// module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) SerialLink *cashierSerialLink()
{
    return new QtSerialLink();
}
