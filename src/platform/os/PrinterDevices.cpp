#include "PrinterDevices.h"

#include "LayerSettings.h"
#include "SerialLink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QtDebug>

#include <QHash>
#include <QMutex>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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
thread_local bool t_unanswered = false;

// The print system's library, loaded when a queue is first asked for: most tills print
// to a device file and never need it, and loading it costs every start. The types come
// from its own header, so a call cannot disagree with the library.
struct Cups
{
    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsSetServer) setServer = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::cupsUser) user = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsDoRequest) doRequest = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
    decltype(&::ippAddString) addString = nullptr;
    decltype(&::ippFindAttribute) findAttribute = nullptr;
    decltype(&::ippGetInteger) getInteger = nullptr;
    decltype(&::ippDelete) deleteIpp = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::httpAssembleURI) assembleUri = nullptr;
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
    resolve(*lib, "cupsUser", c.user, missing);
    resolve(*lib, "cupsLastError", c.lastError, missing);
    resolve(*lib, "cupsLastErrorString", c.lastErrorString, missing);
    resolve(*lib, "cupsGetNamedDest", c.getNamedDest, missing);
    resolve(*lib, "cupsGetDests2", c.getDests2, missing);
    resolve(*lib, "cupsFreeDests", c.freeDests, missing);
    resolve(*lib, "cupsDoRequest", c.doRequest, missing);
    resolve(*lib, "cupsStartDocument", c.startDocument, missing);
    resolve(*lib, "cupsWriteRequestData", c.writeRequestData, missing);
    resolve(*lib, "cupsFinishDocument", c.finishDocument, missing);
    resolve(*lib, "cupsCancelJob2", c.cancelJob2, missing);
    resolve(*lib, "ippNewRequest", c.newRequest, missing);
    resolve(*lib, "ippAddString", c.addString, missing);
    resolve(*lib, "ippFindAttribute", c.findAttribute, missing);
    resolve(*lib, "ippGetInteger", c.getInteger, missing);
    resolve(*lib, "ippDelete", c.deleteIpp, missing);
    resolve(*lib, "ippPort", c.port, missing);
    resolve(*lib, "httpAssembleURI", c.assembleUri, missing);
    resolve(*lib, "httpConnect2", c.connect2, missing);
    resolve(*lib, "httpSetTimeout", c.setTimeout, missing);
    resolve(*lib, "httpClose", c.close, missing);
    if (!missing.isEmpty())
        c.error = QStringLiteral("%1 lacks %2").arg(lib->fileName(), missing);
    return c;
}

// The library, loaded once by whichever thread asks first; null (and logged once) when
// it is missing or too old, which the callers report as a print system that does not
// answer. Never freed: a call left to finish on its own may still use it at the exit.
const Cups *cups()
{
    static const Cups *c = [] {
        auto *loaded = new Cups(loadCups());
        if (!loaded->error.isEmpty())
            qWarning().noquote() << "print system library (libcups.so.2) not usable:"
                                 << loaded->error;
        return loaded;
    }();
    return c->error.isEmpty() ? c : nullptr;
}

// The server as the log names it: a socket path, or host and port.
QString printSystem(const Cups &c)
{
    const QString server = QString::fromUtf8(c.server());
    return server.startsWith(QLatin1Char('/'))
               ? server
               : server + QLatin1Char(':') + QString::number(c.port());
}

// What the caller knows of the server before the library is asked.
QString configuredServer()
{
    const QString server = qEnvironmentVariable("CUPS_SERVER");
    return server.isEmpty() ? QStringLiteral("the print system") : server;
}

// ------------------------------------------------ calls bounded by the time-out

using Clock = std::chrono::steady_clock;

// One call into the print system, run on a thread of its own. The library keeps its own
// time-outs, and some of its calls open connections of their own with a minute's
// patience: the caller waits only while the call keeps making steps, and gives it up
// after the time-out without one.
struct Call
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    Clock::time_point lastStep = Clock::now();
    QString server;
    QString error;

    // A step of the call has been answered: the wait starts again.
    void step()
    {
        {
            std::lock_guard<std::mutex> l(lock);
            lastStep = Clock::now();
        }
        changed.notify_all();
    }
    void setServer(const QString &s)
    {
        std::lock_guard<std::mutex> l(lock);
        server = s;
    }
    void fail(const QString &why)
    {
        std::lock_guard<std::mutex> l(lock);
        error = why;
    }
};

// Servers a call has been given up on while it still waits for them. They are not asked
// again until that call has come back: a server that does not answer one call would
// not answer the next, and every call asked would hold another thread.
struct Unanswered
{
    QMutex lock;
    QHash<QString, std::weak_ptr<Call>> calls;
};

Unanswered &unanswered()
{
    // Never freed: a call still waiting at the exit reaches it when it comes back.
    static auto *u = new Unanswered;
    return *u;
}

// Runs `work` on a thread of its own and waits for it as long as it makes steps. False
// when the server gave no sign for the time-out, or is still silent to an earlier call;
// the reason is then in *why. `work` owns what it uses: it may outlive this call.
bool runBounded(const std::function<void(Call &)> &work, QString *why)
{
    const QString key = qEnvironmentVariable("CUPS_SERVER");
    {
        QMutexLocker l(&unanswered().lock);
        const std::shared_ptr<Call> earlier = unanswered().calls.value(key).lock();
        if (earlier) {
            QString server;
            {
                std::lock_guard<std::mutex> cl(earlier->lock);
                server = earlier->server;
            }
            *why = QStringLiteral("print server did not answer (%1): an earlier call still "
                                  "waits for it")
                       .arg(server.isEmpty() ? configuredServer() : server);
            t_unanswered = true;
            return false;
        }
        unanswered().calls.remove(key);
    }

    auto call = std::make_shared<Call>();
    std::thread([call, work, key] {
        work(*call);
        {
            std::lock_guard<std::mutex> l(call->lock);
            call->done = true;
        }
        call->changed.notify_all();
        QMutexLocker l(&unanswered().lock);
        if (unanswered().calls.value(key).lock() == call)
            unanswered().calls.remove(key);
    }).detach();

    const auto patience = std::chrono::milliseconds(PrinterDevices::timeoutMs());
    std::unique_lock<std::mutex> l(call->lock);
    while (!call->done) {
        const Clock::time_point until = call->lastStep + patience;
        if (Clock::now() >= until)
            break;
        call->changed.wait_until(l, until);
    }
    if (call->done) {
        *why = call->error;
        return call->error.isEmpty();
    }
    const QString server = call->server.isEmpty() ? configuredServer() : call->server;
    l.unlock();
    {
        QMutexLocker ul(&unanswered().lock);
        unanswered().calls.insert(key, call);
    }
    *why = QStringLiteral("print server did not answer (%1) within %2 ms")
               .arg(server)
               .arg(PrinterDevices::timeoutMs());
    t_unanswered = true;
    return false;
}

// A connection of the calling thread to the print system; closed by the caller, null
// with the reason in the call when there is none. CUPS keeps the server it found per
// thread: it is looked up again, as a setting may have changed. Every request on it gives
// up when the server stays silent for the time-out.
http_t *connectPrintSystem(const Cups *c, Call &call)
{
    if (!c) {
        call.fail(QStringLiteral("no print system answers at %1").arg(configuredServer()));
        return nullptr;
    }
    c->setServer(nullptr);
    call.setServer(printSystem(*c));
    const int timeout = PrinterDevices::timeoutMs();
    http_t *http = c->connect2(c->server(), c->port(), nullptr, AF_UNSPEC, c->encryption(), 1,
                               timeout, nullptr);
    if (!http) {
        call.fail(QStringLiteral("no print system answers at %1").arg(printSystem(*c)));
        return nullptr;
    }
    c->setTimeout(http, timeout / 1000.0, nullptr, nullptr);
    call.step();
    return http;
}

QString lastCupsError(const Cups *c)
{
    return QString::fromUtf8(c->lastErrorString());
}

// Opens a job on the queue through the connection itself: the library's own job call
// looks the queue up first and, failing that, over connections of its own.
int createJob(const Cups *c, http_t *http, const QByteArray &queue, const QByteArray &title)
{
    const QByteArray resource = "/printers/" + queue;
    char uri[1024];
    if (c->assembleUri(HTTP_URI_CODING_ALL, uri, int(sizeof(uri)), "ipp", nullptr, "localhost",
                       c->port(), resource.constData()) < HTTP_URI_STATUS_OK)
        return 0;
    ipp_t *request = c->newRequest(IPP_OP_CREATE_JOB);
    c->addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    c->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 c->user());
    c->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    // The request is freed by the call.
    ipp_t *response = c->doRequest(http, request, resource.constData());
    int job = 0;
    if (response && c->lastError() <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t *id = c->findAttribute(response, "job-id", IPP_TAG_INTEGER))
            job = c->getInteger(id, 0);
    }
    if (response)
        c->deleteIpp(response);
    return job;
}

// Starts the call of the print system on a thread of its own and hands `done` the
// answer in `context`'s thread, unless context has gone by then.
class Answer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void ready();
};

void answerLater(QObject *context, const std::function<std::function<void()>()> &ask)
{
    auto *answer = new Answer;
    auto result = std::make_shared<std::function<void()>>();
    QObject::connect(
        answer, &Answer::ready, context, [result] { (*result)(); }, Qt::QueuedConnection);
    // It never takes an event: the asking thread signals through it and frees it.
    answer->moveToThread(nullptr);
    std::thread([answer, result, ask] {
        *result = ask();
        emit answer->ready();
        delete answer;
    }).detach();
}

} // namespace

QString PrintQueue::defaultPrinter()
{
    auto name = std::make_shared<QString>();
    t_unanswered = false;
    QString why;
    const bool answered = runBounded(
        [name](Call &call) {
            const Cups *c = cups();
            http_t *http = connectPrintSystem(c, call);
            if (!http)
                return;
            // The user's own default (lpoptions, LPDEST, PRINTER) first, then the server's.
            if (cups_dest_t *dest = c->getNamedDest(http, nullptr, nullptr)) {
                *name = QString::fromUtf8(dest->name);
                c->freeDests(1, dest);
            } else {
                call.fail(QStringLiteral("no default queue at %1: %2")
                              .arg(printSystem(*c), lastCupsError(c)));
            }
            c->close(http);
        },
        &why);
    t_lastError = why;
    return answered ? *name : QString();
}

QString PrintQueue::lastError()
{
    return t_lastError;
}

bool PrintQueue::lastCallUnanswered()
{
    return t_unanswered;
}

QStringList PrintQueue::printers()
{
    auto names = std::make_shared<QStringList>();
    t_unanswered = false;
    QString why;
    const bool answered = runBounded(
        [names](Call &call) {
            const Cups *c = cups();
            http_t *http = connectPrintSystem(c, call);
            if (!http)
                return;
            cups_dest_t *dests = nullptr;
            const int count = c->getDests2(http, &dests);
            for (int i = 0; i < count; ++i) {
                if (!dests[i].instance)
                    names->append(QString::fromUtf8(dests[i].name));
            }
            c->freeDests(count, dests);
            c->close(http);
        },
        &why);
    t_lastError = why;
    return answered ? *names : QStringList();
}

bool PrintQueue::printRaw(const QString &name, const QByteArray &data, const QString &title,
                          QString *error)
{
    const QByteArray queue = name.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    t_unanswered = false;
    QString why;
    const bool sent = runBounded(
        [queue, jobTitle, data](Call &call) {
            const Cups *c = cups();
            http_t *http = connectPrintSystem(c, call);
            if (!http) {
                call.fail(QStringLiteral("no print system answers"));
                return;
            }
            const int job = createJob(c, http, queue, jobTitle);
            if (job == 0) {
                call.fail(lastCupsError(c));
                c->close(http);
                return;
            }
            call.step();
            bool done = false;
            if (c->startDocument(http, queue.constData(), job, jobTitle.constData(),
                                 CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE) {
                call.step();
                const bool written =
                    c->writeRequestData(http, data.constData(), size_t(data.size())) ==
                    HTTP_STATUS_CONTINUE;
                call.step();
                // The answer is read in any case, so the connection is left clean.
                done = c->finishDocument(http, queue.constData()) == IPP_STATUS_OK && written;
            }
            if (!done) {
                call.fail(lastCupsError(c));
                c->cancelJob2(http, queue.constData(), job, 0);
            }
            c->close(http);
        },
        &why);
    if (!sent && error)
        *error = why;
    return sent;
}

void PrintQueue::askPrinters(QObject *context,
                             std::function<void(const QStringList &, const QString &)> done)
{
    answerLater(context, [done]() -> std::function<void()> {
        const QStringList names = printers();
        const QString why = lastError();
        return [done, names, why] { done(names, why); };
    });
}

void PrintQueue::askDefaultPrinter(QObject *context,
                                   std::function<void(const QString &, const QString &)> done)
{
    answerLater(context, [done]() -> std::function<void()> {
        const QString name = defaultPrinter();
        const QString why = lastError();
        return [done, name, why] { done(name, why); };
    });
}

#include "PrinterDevices.moc"
