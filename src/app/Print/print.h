#pragma once

// The sale screen's printer: it takes a print mode and a list of print jobs and runs
// them when started. Until the printer thread comes, this object keeps what it was
// asked to do and renders every job to printer text away from the GUI thread, so that
// the sale screen's road can be followed to the receipt: every start is recorded with
// its mode and jobs, its receipts follow (rendered()), and a till without a printer
// answers noPrinter() as the real one does.

#include "Print/receiptengine.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QThread>

#include <functional>

class Print : public QObject
{
    Q_OBJECT

public:
    // One start: the mode in force and the jobs handed over before it, and once
    // rendered, one receipt per job (none for a drawer-only start).
    struct Run
    {
        int mode = 0;
        QJsonArray jobs;
        bool rendered = false;
        QList<RenderedReceipt> receipts;
    };

    explicit Print(QObject *parent = nullptr);

    // 1 prints the jobs handed over, 2 only opens the cash drawer.
    void setPrintMode(int mode);
    // PrintJob objects: BillType 1 a sale receipt, 4 an activity coupon.
    void setPrintJobs(const QJsonArray &jobs);
    // Runs the mode with the jobs. The jobs are used once: the next start prints only
    // what is handed over after this one.
    void start(QThread::Priority priority = QThread::InheritPriority);

    int printMode() const { return m_mode; }
    const QList<Run> &runs() const { return m_runs; }

    // Whether a printer is attached; without one a start reports noPrinter() (queued,
    // as a thread would). Process-wide, for the stand-in only.
    static void setPrinterPresent(bool present);
    static bool printerPresent();
    // Called on every start before it is recorded; tests stand in a failing printer
    // library here (it may throw).
    static std::function<void(int mode, const QJsonArray &jobs)> startHook;

signals:
    void noPrinter();
    // The receipts of runs().at(run) are ready.
    void rendered(int run);
    // A start has done all it was asked, as the print thread's end tells it.
    void finished();

private:
    int m_mode = 1;
    QJsonArray m_jobs;
    QList<Run> m_runs;
};
