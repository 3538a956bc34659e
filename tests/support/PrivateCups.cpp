/*
 * Gives tests print servers on the loopback address. PrivateCups writes a configuration, launches
 * cupsd as a child process, waits until its port answers and then manages queues through lpadmin;
 * a raw queue sends its jobs to a RawPrinterListener, which collects them through the Qt event
 * loop. SilentPrintSystem needs no event loop: a thread polls its sockets and counts connections.
 * Both servers redirect CUPS_SERVER and put back the value they found at construction, so
 * overlapping lifetimes must nest. start() has to succeed before any queue call, since those calls
 * address the port it chose.
 */
#include "PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QStringList kSbin{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                        QStringLiteral("/usr/local/sbin")};

// PATH is searched first, then the sbin folders, which an ordinary user's PATH often lacks. Empty
// when the tool is in neither.
QString findTool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, kSbin);
    return path;
}

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// Port 0 asks the system for an unused port. The probe stops listening when it goes out of scope,
// which frees the number for cupsd to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// ---------------------------------------------------------------- listener

struct SilentPrintSystem::Listener
{
    int socket = -1;
    quint16 port = 0;
    // Atomic because two threads share them: the owner sets stop, while the listener thread
    // changes the counters that the test reads.
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::atomic<int> open{0};
    std::thread thread;

    // Takes every connection and reads what comes, never writing a byte; a connection
    // the caller closes is closed here too.
    void run()
    {
        std::vector<int> clients;
        while (!stop) {
            // Rebuilt each round with the listening socket at index 0 and the clients after it, so
            // entry i belongs to a client only from 1 up.
            std::vector<pollfd> fds{{socket, POLLIN, 0}};
            for (int c : clients)
                fds.push_back({c, POLLIN, 0});
            // The 20 ms time-out bounds how long a set stop flag goes unnoticed on quiet sockets.
            if (::poll(fds.data(), nfds_t(fds.size()), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    // The new client has no entry in fds yet; it is first polled in the next
                    // round.
                    clients.push_back(c);
                    ++taken;
                    ++open;
                }
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                // Data is thrown away and the connection kept: a request of 10000 bytes takes at
                // least three rounds of up to 4096. Zero means the caller closed and a negative
                // result an error; both end the connection.
                if (::recv(fds[i].fd, buffer, sizeof(buffer), 0) > 0)
                    continue;
                ::close(fds[i].fd);
                // Looked up by value, as clients shrinks while the loop walks fds and the two no
                // longer line up.
                clients.erase(std::find(clients.begin(), clients.end(), fds[i].fd));
                --open;
            }
        }
        for (int c : clients)
            ::close(c);
    }
};

SilentPrintSystem::SilentPrintSystem()
    : m_listener(std::make_unique<Listener>()), m_oldServer(qgetenv("CUPS_SERVER"))
{
    Listener &l = *m_listener;
    // Close-on-exec keeps the socket out of the processes a test starts; an inherited copy would
    // hold the port open after this object is gone.
    l.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero, so bind picks a free one and getsockname reads it back into the same
    // address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (l.socket < 0 || ::bind(l.socket, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(l.socket, 64) != 0 ||
        ::getsockname(l.socket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        qFatal("the silent print system cannot listen");
    l.port = ntohs(address.sin_port);
    // Started only once the socket listens. The thread refers to the Listener on the heap, which
    // m_listener keeps until the destructor has joined the thread.
    l.thread = std::thread([&l] { l.run(); });
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(l.port));
}

SilentPrintSystem::~SilentPrintSystem()
{
    // The order matters: the thread polls the socket until it ends, so the socket is closed only
    // after the join. Destroying a std::thread that was not joined would terminate the program.
    m_listener->stop = true;
    m_listener->thread.join();
    ::close(m_listener->socket);
    // Null means the variable was not set at all, which differs from set but empty; each case is
    // restored as it was.
    if (m_oldServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_oldServer);
}

int SilentPrintSystem::connections() const
{
    return m_listener->taken;
}

int SilentPrintSystem::openConnections() const
{
    return m_listener->open;
}

RawPrinterListener::RawPrinterListener() : m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // One connection is one job; it is complete when the sender closes.
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket,
                    [socket, received] { received->append(socket->readAll()); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, received] {
                // Picks up the bytes no readyRead has delivered yet. Jobs are therefore listed in
                // the order their connections closed, and one that closed without sending adds an
                // empty entry.
                received->append(socket->readAll());
                m_jobs.append(*received);
                socket->deleteLater();
            });
        }
    });
}

quint16 RawPrinterListener::port() const
{
    return m_server->serverPort();
}

QByteArray RawPrinterListener::bytes() const
{
    QByteArray all;
    for (const QByteArray &job : m_jobs)
        all += job;
    return all;
}

// ---------------------------------------------------------------- server

PrivateCups::PrivateCups() : m_oldServer(qgetenv("CUPS_SERVER")) {}

PrivateCups::~PrivateCups()
{
    if (m_cupsd && m_cupsd->state() != QProcess::NotRunning) {
        // cupsd gets five seconds to end by itself before it is killed. It has to be gone before
        // m_dir, destroyed after this body, removes the folder it writes to.
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(5000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(2000);
        }
    }
    if (m_oldServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_oldServer);
}

bool PrivateCups::required()
{
    // Any value that is not empty counts, even "false".
    return !qEnvironmentVariableIsEmpty("CI");
}

bool PrivateCups::start()
{
    if (m_cupsd && m_cupsd->state() == QProcess::Running) {
        // A repeated call points the variable here again, in case something else has redirected it
        // since.
        qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(m_port).toUtf8());
        return true;
    }
    // m_cupsd is set from the first launch attempt on, so one object never launches a second
    // server: after a failed launch or an ended server, later calls fail here.
    if (m_cupsd) {
        m_error = QStringLiteral("cupsd ended");
        return false;
    }
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty() || findTool(QStringLiteral("lpadmin")).isEmpty()) {
        m_error = QStringLiteral("cupsd or lpadmin is not installed (scripts/deps.sh installs "
                                 "cups and cups-bsd)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // cupsd runs its backends as the user lp: the folders must be open to it.
    const QDir dir(m_dir.path());
    // A QTemporaryDir is created open to its owner alone; this makes it 0755.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
    for (const char *sub : {"conf", "spool", "cache", "state", "tmp", "log"})
        dir.mkpath(QLatin1String(sub));

    m_port = freePort();
    // One arg() call with all six paths fills the places in a single pass, so a path that itself
    // contains "%1" is not replaced again.
    QString files =
        QStringLiteral("ServerRoot %1\n"
                       "RequestRoot %2\n"
                       "CacheDir %3\n"
                       "StateDir %4\n"
                       "TempDir %5\n"
                       "ErrorLog %6/error_log\n"
                       "AccessLog %6/access_log\n"
                       "PageLog %6/page_log\n"
                       "Printcap %4/printcap\n")
            .arg(dir.filePath(QStringLiteral("conf")), dir.filePath(QStringLiteral("spool")),
                 dir.filePath(QStringLiteral("cache")), dir.filePath(QStringLiteral("state")),
                 dir.filePath(QStringLiteral("tmp")), dir.filePath(QStringLiteral("log")));
    if (::geteuid() != 0) {
        // A user's own server runs as that user.
        const passwd *pw = ::getpwuid(::geteuid());
        const group *gr = ::getgrgid(::getegid());
        if (pw && gr)
            files +=
                QStringLiteral("User %1\nGroup %2\nSystemGroup %2\n")
                    .arg(QString::fromLocal8Bit(pw->pw_name), QString::fromLocal8Bit(gr->gr_name));
    }
    // Open to anyone on this machine's loopback: it holds nothing but test queues.
    const QString conf =
        QStringLiteral("Listen 127.0.0.1:%1\n"
                       "LogLevel warn\n"
                       "Browsing No\n"
                       "WebInterface No\n"
                       "DefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                       "  </Limit>\n</Policy>\n")
            .arg(m_port);
    const QString confPath = dir.filePath(QStringLiteral("conf/cupsd.conf"));
    const QString filesPath = dir.filePath(QStringLiteral("conf/cups-files.conf"));
    if (!writeFile(confPath, conf) || !writeFile(filesPath, files)) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground as the direct child, so the process state, terminate()
    // and the captured output are those of the server itself.
    m_cupsd->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), confPath,
                           QStringLiteral("-s"), filesPath});
    if (!m_cupsd->waitForStarted(5000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_cupsd->errorString();
        return false;
    }
    // Ready once it takes connections.
    QDeadlineTimer deadline(15000);
    // Each round tries to connect for up to 250 ms and then pauses 50 ms, for about 15 seconds in
    // all. A server that has exited ends the wait at once.
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(250))
            break;
        if (m_cupsd->state() != QProcess::Running || deadline.hasExpired()) {
            QFile log(dir.filePath(QStringLiteral("log/error_log")));
            log.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("cupsd did not come up: ") +
                      QString::fromLocal8Bit(m_cupsd->readAll() + log.readAll()).trimmed();
            m_cupsd->kill();
            m_cupsd->waitForFinished(2000);
            return false;
        }
        QThread::msleep(50);
    }
    // Set last, so a failed start leaves the caller's CUPS_SERVER alone.
    qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(m_port).toUtf8());
    return true;
}

bool PrivateCups::lpadmin(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Goes into the child's environment only, so the command reaches this server even while the
    // test's own CUPS_SERVER points elsewhere.
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:%1").arg(m_port));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(findTool(QStringLiteral("lpadmin")), arguments);
    // The wait comes first because the exit status and code mean something only once the process
    // has ended. A tool that could not be started fails the wait as well.
    if (!p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("lpadmin %1: %2")
                      .arg(arguments.join(QLatin1Char(' ')),
                           QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    return true;
}

bool PrivateCups::addRawQueue(const QString &name, const RawPrinterListener &listener)
{
    return lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("socket://127.0.0.1:%1").arg(listener.port()),
                    QStringLiteral("-m"), QStringLiteral("raw")});
}

bool PrivateCups::removeQueue(const QString &name)
{
    return lpadmin({QStringLiteral("-x"), name});
}

bool PrivateCups::setDefault(const QString &name)
{
    return lpadmin({QStringLiteral("-d"), name});
}
