#include "Print/print.h"

#include <QMetaObject>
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
    m_runs.append(Run{m_mode, m_jobs});
    qDebug().noquote() << "print mode" << m_mode << "jobs" << m_jobs.size();
    m_jobs = QJsonArray();
    if (!g_printerPresent)
        QMetaObject::invokeMethod(this, &Print::noPrinter, Qt::QueuedConnection);
}

void Print::setPrinterPresent(bool present)
{
    g_printerPresent = present;
}

bool Print::printerPresent()
{
    return g_printerPresent;
}
