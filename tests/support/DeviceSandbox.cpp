/*
 * Points the till's device root and print system at a temporary folder through environment
 * variables, and makes plain files there that act as printers. A test adds or removes printers,
 * lets the till write, then reads the files back. The variables belong to the whole process, so
 * two sandboxes alive at once must end in reverse order for the first values to return.
 */
#include "DeviceSandbox.h"

#include <QDir>
#include <QFile>

namespace {

void touch(const QString &path)
{
    // QFile does not create folders, and usb/ is missing until the first USB printer is added.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot make the printer file %s", qPrintable(path));
}

} // namespace

DeviceSandbox::DeviceSandbox(bool usbPrinter)
    : m_oldRoot(qgetenv("CASHIER_DEVICE_ROOT")), m_oldCups(qgetenv("CUPS_SERVER"))
{
    if (!m_dir.isValid())
        qFatal("no folder for the printer sandbox");
    qputenv("CASHIER_DEVICE_ROOT", QFile::encodeName(m_dir.path()));
    // A print system that is not there: nothing reaches the machine's own printers.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("CASHIER_SERIAL_PRINTERS");
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    if (usbPrinter)
        addUsb(0);
}

DeviceSandbox::~DeviceSandbox()
{
    // A null array means the variable was not set before, so it is removed again instead of being
    // left set but empty.
    if (m_oldRoot.isNull())
        qunsetenv("CASHIER_DEVICE_ROOT");
    else
        qputenv("CASHIER_DEVICE_ROOT", m_oldRoot);
    if (m_oldCups.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_oldCups);
    qunsetenv("CASHIER_SERIAL_PRINTERS");
}

QString DeviceSandbox::addUsb(int n)
{
    const QString path = m_dir.filePath(QStringLiteral("usb/lp%1").arg(n));
    touch(path);
    return path;
}

QString DeviceSandbox::addParallel(int n)
{
    const QString path = m_dir.filePath(QStringLiteral("lp%1").arg(n));
    touch(path);
    return path;
}

void DeviceSandbox::removeAll()
{
    QDir(m_dir.filePath(QStringLiteral("usb"))).removeRecursively();
    const QStringList ports = QDir(m_dir.path()).entryList({QStringLiteral("lp*")}, QDir::Files);
    for (const QString &port : ports)
        QFile::remove(m_dir.filePath(port));
    qunsetenv("CASHIER_SERIAL_PRINTERS");
}

void DeviceSandbox::setSerialPrinters(const QString &value)
{
    qputenv("CASHIER_SERIAL_PRINTERS", value.toUtf8());
}

QByteArray DeviceSandbox::bytes(const QString &path)
{
    QFile f(path);
    // A missing file reads as empty, just like a printer that nothing was written to.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray DeviceSandbox::usbBytes(int n) const
{
    return bytes(m_dir.filePath(QStringLiteral("usb/lp%1").arg(n)));
}
