#include "PrinterDevices.h"

#include "LayerSettings.h"
#include "SerialLink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// lp0, lp1, ... of a folder, in number order (lp10 after lp9).
QStringList numberedDevices(const QString &folder)
{
    static const QRegularExpression name(QStringLiteral("^lp(\\d+)$"));
    QList<QPair<int, QString>> found;
    const QDir dir(folder);
    // Devices this user may not write are listed too: the failed open is logged with its
    // reason, which tells the shop why the printer stays silent.
    const QStringList entries = dir.entryList(QDir::Files | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch m = name.match(entry);
        if (m.hasMatch())
            found.append({m.captured(1).toInt(), dir.filePath(entry)});
    }
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const auto &f : qAsConst(found))
        paths << f.second;
    return paths;
}

} // namespace

// ---------------------------------------------------------------- device lists

QStringList PrinterDevices::usbPrinters()
{
    return numberedDevices(QDir(LayerSettings::deviceRoot()).filePath(QStringLiteral("usb")));
}

QStringList PrinterDevices::parallelPorts()
{
    return numberedDevices(LayerSettings::deviceRoot());
}

namespace {
std::atomic<int> g_timeoutMs{3000};
} // namespace

void PrinterDevices::setTimeoutMs(int ms)
{
    g_timeoutMs = ms;
}

int PrinterDevices::timeoutMs()
{
    return g_timeoutMs;
}

QStringList PrinterDevices::serialPrinters()
{
    const QDir root(LayerSettings::deviceRoot());
    QStringList paths;
    for (const QString &name : LayerSettings::serialPrinters())
        paths << (QDir::isAbsolutePath(name) ? name : root.filePath(name));
    return paths;
}

// ---------------------------------------------------------------- device files

PrinterDeviceFile::~PrinterDeviceFile()
{
    close();
}

bool PrinterDeviceFile::open(const QString &path, bool exclusive)
{
    close();
    m_error.clear();
    // Non-blocking, so that a printer that takes nothing cannot stop the thread beyond
    // the write time-out; never created, so only a device that is there gets the bytes.
    m_fd = ::open(QFile::encodeName(path).constData(),
                  O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = systemError();
        return false;
    }
    if (exclusive && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? QStringLiteral("in use by another writer") : systemError();
        close();
        return false;
    }
    return true;
}

qint64 PrinterDeviceFile::write(const QByteArray &data, int perByteMs, int constantMs)
{
    if (m_fd < 0)
        return -1;
    QDeadlineTimer deadline(qint64(perByteMs) * data.size() + constantMs);
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n == 0) {
            m_error = QStringLiteral("the device took no data");
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            m_error = systemError();
            break;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            m_error = QStringLiteral("write timed out");
            break;
        }
        pollfd p{m_fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, int(qMin<qint64>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(p.revents & POLLOUT)) {
            m_error = ready < 0 ? systemError() : QStringLiteral("write timed out");
            break;
        }
    }
    return done;
}

void PrinterDeviceFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd); // also releases the lock
        m_fd = -1;
    }
}

// ---------------------------------------------------------------- serial ports

SerialPrinterPort::SerialPrinterPort() = default;

SerialPrinterPort::~SerialPrinterPort()
{
    close();
}

bool SerialPrinterPort::open(const QString &path)
{
    close();
    m_name = path;
    m_error.clear();
    QString why;
    m_port.reset(SerialLinkModule::create(&why));
    if (!m_port) {
        m_error = QStringLiteral("the serial-port module cannot be loaded: %1").arg(why);
        return false;
    }
    return m_port->open(path, 2400);
}

bool SerialPrinterPort::write(const QByteArray &data)
{
    if (!m_port || !m_port->isOpen())
        return false;
    if (data.isEmpty())
        return true;
    if (m_port->write(data) != data.size())
        return false;
    // A long receipt takes its time at 2400 baud; a printer that takes nothing for a
    // while has stopped reading and is given up.
    const int silence = PrinterDevices::timeoutMs();
    while (m_port->bytesToWrite() > 0) {
        if (!m_port->waitForBytesWritten(silence)) {
            m_error = QStringLiteral("took no data for %1 ms (%2 of %3 bytes not sent)")
                          .arg(silence)
                          .arg(m_port->bytesToWrite())
                          .arg(data.size());
            return false;
        }
    }
    return true;
}

void SerialPrinterPort::close()
{
    if (m_port && m_port->isOpen())
        m_port->close();
    m_port.reset();
}

QString SerialPrinterPort::errorString() const
{
    if (!m_error.isEmpty())
        return m_error;
    return m_port ? m_port->errorString() : QString();
}

// ---------------------------------------------------------------- print queues

namespace {

thread_local QString t_lastError;

// The print system's library, loaded when a queue is first asked for: most tills print
// to a device file and never need it, and loading it costs every start. The types come
// from its own header, so a call cannot disagree with the library.
struct Cups
{
    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsSetServer) setServer = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::httpConnect2) connect2 = nullptr;
    decltype(&::httpSetTimeout) setTimeout = nullptr;
    decltype(&::httpClose) close = nullptr;
    // Why the library is not usable; empty when it is.
    QString error;
};

template <typename F> bool resolve(QLibrary &lib, const char *name, F &f, QString &missing)
{
    f = reinterpret_cast<F>(lib.resolve(name));
    if (!f)
        missing += (missing.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(name);
    return f != nullptr;
}

Cups loadCups()
{
    Cups c;
    // Kept loaded for the rest of the run: the print thread may call it at any time.
    auto *lib = new QLibrary(QStringLiteral("cups"), 2);
    if (!lib->load()) {
        c.error = lib->errorString();
        delete lib;
        return c;
    }
    QString missing;
    resolve(*lib, "cupsServer", c.server, missing);
    resolve(*lib, "cupsSetServer", c.setServer, missing);
    resolve(*lib, "cupsEncryption", c.encryption, missing);
    resolve(*lib, "cupsLastErrorString", c.lastErrorString, missing);
    resolve(*lib, "cupsGetNamedDest", c.getNamedDest, missing);
    resolve(*lib, "cupsGetDests2", c.getDests2, missing);
    resolve(*lib, "cupsFreeDests", c.freeDests, missing);
    resolve(*lib, "cupsCreateJob", c.createJob, missing);
    resolve(*lib, "cupsStartDocument", c.startDocument, missing);
    resolve(*lib, "cupsWriteRequestData", c.writeRequestData, missing);
    resolve(*lib, "cupsFinishDocument", c.finishDocument, missing);
    resolve(*lib, "cupsCancelJob2", c.cancelJob2, missing);
    resolve(*lib, "ippPort", c.port, missing);
    resolve(*lib, "httpConnect2", c.connect2, missing);
    resolve(*lib, "httpSetTimeout", c.setTimeout, missing);
    resolve(*lib, "httpClose", c.close, missing);
    if (!missing.isEmpty())
        c.error = QStringLiteral("%1 lacks %2").arg(lib->fileName(), missing);
    return c;
}

// The library, loaded once by whichever thread asks first; null (and logged once) when
// it is missing or too old, which the callers report as a print system that does not
// answer.
const Cups *cups()
{
    static const Cups c = [] {
        Cups loaded = loadCups();
        if (!loaded.error.isEmpty())
            qWarning().noquote() << "print system library (libcups.so.2) not usable:" << loaded.error;
        return loaded;
    }();
    return c.error.isEmpty() ? &c : nullptr;
}

// The server as the log names it: a socket path, or host and port.
QString printSystem(const Cups &c)
{
    const QString server = QString::fromUtf8(c.server());
    return server.startsWith(QLatin1Char('/'))
               ? server
               : server + QLatin1Char(':') + QString::number(c.port());
}

// A connection of this call to the print system; closed by the caller. CUPS keeps the
// server it found per thread: it is looked up again, as a setting may have changed.
// Every call on it gives up when the print system stays silent for the time-out: one that
// accepts connections but never answers must not hold a till.
http_t *connectPrintSystem(const Cups *c)
{
    if (!c) {
        const QString server = qEnvironmentVariable("CUPS_SERVER");
        t_lastError = QStringLiteral("no print system answers at %1")
                          .arg(server.isEmpty() ? QStringLiteral("the print system") : server);
        return nullptr;
    }
    c->setServer(nullptr);
    const int timeout = PrinterDevices::timeoutMs();
    http_t *http = c->connect2(c->server(), c->port(), nullptr, AF_UNSPEC, c->encryption(), 1,
                               timeout, nullptr);
    if (!http) {
        t_lastError = QStringLiteral("no print system answers at %1").arg(printSystem(*c));
        return nullptr;
    }
    c->setTimeout(http, timeout / 1000.0, nullptr, nullptr);
    return http;
}

} // namespace

QString PrintQueue::defaultPrinter()
{
    const Cups *c = cups();
    http_t *http = connectPrintSystem(c);
    if (!http)
        return QString();
    QString name;
    // The user's own default (lpoptions, LPDEST, PRINTER) first, then the server's.
    if (cups_dest_t *dest = c->getNamedDest(http, nullptr, nullptr)) {
        name = QString::fromUtf8(dest->name);
        c->freeDests(1, dest);
    } else {
        t_lastError = QStringLiteral("no default queue at %1: %2")
                          .arg(printSystem(*c), QString::fromUtf8(c->lastErrorString()));
    }
    c->close(http);
    return name;
}

QString PrintQueue::lastError()
{
    return t_lastError;
}

QStringList PrintQueue::printers()
{
    const Cups *c = cups();
    http_t *http = connectPrintSystem(c);
    if (!http)
        return {};
    cups_dest_t *dests = nullptr;
    const int count = c->getDests2(http, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance)
            names.append(QString::fromUtf8(dests[i].name));
    }
    c->freeDests(count, dests);
    c->close(http);
    return names;
}

bool PrintQueue::printRaw(const QString &name, const QByteArray &data, const QString &title,
                          QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const Cups *c = cups();
    http_t *http = connectPrintSystem(c);
    if (!http)
        return fail(QStringLiteral("no print system answers"));
    const QByteArray queue = name.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = c->createJob(http, queue.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0) {
        const QString why = QString::fromUtf8(c->lastErrorString());
        c->close(http);
        return fail(why);
    }
    bool sent = false;
    if (c->startDocument(http, queue.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1) ==
        HTTP_STATUS_CONTINUE) {
        const bool written = c->writeRequestData(http, data.constData(), size_t(data.size())) ==
                             HTTP_STATUS_CONTINUE;
        // The answer is read in any case, so the connection is left clean.
        sent = c->finishDocument(http, queue.constData()) == IPP_STATUS_OK && written;
    }
    QString why;
    if (!sent) {
        why = QString::fromUtf8(c->lastErrorString());
        c->cancelJob2(http, queue.constData(), job, 0);
    }
    c->close(http);
    return sent ? true : fail(why);
}
