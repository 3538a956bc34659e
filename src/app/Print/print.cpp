#include "Print/print.h"

#include <QFutureWatcher>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

namespace {
bool g_printerPresent = true;
}

std::function<void(int, const QJsonArray &)> Print::startHook;

Print::Print(QObject *parent) : QObject(parent) {}

void Print::setPrintMode(int mode)
{
    m_mode = mode;
}

void Print::setPrintJobs(const QJsonArray &jobs)
{
    m_jobs = jobs;
}

void Print::start(QThread::Priority)
{
    if (startHook)
        startHook(m_mode, m_jobs);
    const QJsonArray jobs = m_jobs;
    m_runs.append(Run{m_mode, jobs, m_mode == 2, {}});
    qDebug().noquote() << "print mode" << m_mode << "jobs" << jobs.size();
    m_jobs = QJsonArray();
    if (!g_printerPresent)
        QMetaObject::invokeMethod(this, &Print::noPrinter, Qt::QueuedConnection);
    if (m_mode == 2) {
        QMetaObject::invokeMethod(this, &Print::finished, Qt::QueuedConnection);
        return;
    }

    // The template request may wait on the network: never on the GUI thread. The
    // session is copied here, the worker reads nothing else of the program.
    const int run = m_runs.size() - 1;
    const ReceiptSession session = ReceiptSession::current();
    auto *watcher = new QFutureWatcher<QList<RenderedReceipt>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        Run &r = m_runs[run];
        r.receipts = watcher->result();
        r.rendered = true;
        for (const RenderedReceipt &receipt : qAsConst(r.receipts))
            qDebug().noquote() << "receipt" << receipt.billType << "images"
                               << receipt.imageLines.size() << "\n" + receipt.text;
        emit rendered(run);
        emit finished();
    });
    watcher->setFuture(QtConcurrent::run([session, jobs] {
        QList<RenderedReceipt> out;
        for (const QJsonValue &job : jobs)
            out.append(ReceiptEngine::renderJob(session, job.toObject()));
        return out;
    }));
}

void Print::setPrinterPresent(bool present)
{
    g_printerPresent = present;
}

bool Print::printerPresent()
{
    return g_printerPresent;
}
