#pragma once

// A CUPS server of the test's own: its configuration, spool, logs and port under a
// temporary folder, reached through CUPS_SERVER. Raw queues deliver each job's exact
// bytes to a listener of the test. Nothing of the machine's own print system is used
// or changed.
//
// Tests that need it begin with REQUIRE_PRIVATE_CUPS(cups): the test is skipped with the
// reason when cupsd cannot start here, and fails instead under CI, where it must.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QTcpServer;

// Takes the jobs a raw queue sends to socket://127.0.0.1:<port>.
class RawPrinterListener : public QObject
{
    Q_OBJECT
public:
    RawPrinterListener();
    quint16 port() const;
    // The bytes of every job delivered so far, one entry per job, in order.
    const QList<QByteArray> &jobs() const { return m_jobs; }
    QByteArray bytes() const;

private:
    QTcpServer *m_server;
    QList<QByteArray> m_jobs;
};

// A print system that takes connections and never answers, as a stuck server does.
// CUPS_SERVER points at it while it lives. It accepts and reads on a thread of its own,
// so it tells what a caller did while the caller's own thread was busy.
class SilentPrintSystem
{
public:
    SilentPrintSystem();
    ~SilentPrintSystem();
    SilentPrintSystem(const SilentPrintSystem &) = delete;
    SilentPrintSystem &operator=(const SilentPrintSystem &) = delete;

    // The connections taken so far, and those the caller still holds open.
    int connections() const;
    int openConnections() const;

private:
    struct Listener;
    std::unique_ptr<Listener> m_listener;
    QByteArray m_oldServer;
};

class PrivateCups
{
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Starts the server (once) and points CUPS_SERVER at it; false with the reason in
    // error() when it cannot run here.
    bool start();
    QString error() const { return m_error; }
    // Whether cupsd must run here (under CI).
    static bool required();

    // A raw queue that sends its jobs to `listener`; false when lpadmin refused.
    bool addRawQueue(const QString &name, const RawPrinterListener &listener);
    bool removeQueue(const QString &name);
    bool setDefault(const QString &name);

private:
    bool lpadmin(const QStringList &arguments);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_cupsd;
    quint16 m_port = 0;
    QString m_error;
    QByteArray m_oldServer;
};

#define REQUIRE_PRIVATE_CUPS(cups)                                                                 \
    do {                                                                                           \
        if (!(cups).start()) {                                                                     \
            if (PrivateCups::required())                                                           \
                QFAIL(qPrintable(QStringLiteral("cupsd must run under CI: ") + (cups).error()));   \
            QSKIP(qPrintable(QStringLiteral("no private cupsd here: ") + (cups).error()));         \
        }                                                                                          \
    } while (false)
