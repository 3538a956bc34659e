#pragma once

// The print thread: a window hands it print jobs and a mode and starts it; the thread
// renders each job to printer text, sends text, pictures and a cut to the printers, and
// ends every run with a drawer pulse. The GUI thread never waits for a printer.
//
// A start while a run is in progress is queued: runs happen one after the other, in the
// order asked, and jobs handed over during a run wait for the next start. Only the
// staged jobs and mode and the queue are shared with the GUI thread, under one mutex.
// `finished` comes after the last queued run. An owner that goes away hands its thread to
// release(): what was asked is still printed, but the owner waits a few seconds at most
// for a printer or print system that does not answer.
//
// QThread::start is not virtual: start a Print through a Print pointer.

#include "Print/receiptengine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QThread>

#include <functional>

class Print : public QThread
{
    Q_OBJECT

public:
    // One start: the mode in force and the jobs handed over before it, and once the run
    // is done, one receipt per job as it went to the printer (none for the drawer alone).
    struct Run
    {
        int mode = 0;
        QJsonArray jobs;
        bool rendered = false;
        QList<RenderedReceipt> receipts;
    };

    // The runs runs() keeps, the latest ones.
    static constexpr int kKeptRuns = 16;

    explicit Print(QObject *parent = nullptr);
    // Waits for the runs asked: an owner that may go while one is stuck uses release().
    ~Print() override;

    // For an owner that goes away: waits for the thread's runs up to the close wait, then
    // deletes it; a thread still busy is logged and left to finish or fail on its own,
    // and goes when it is done. Signals to the owner's objects end with them as usual.
    static void release(Print *print);
    // How long release() waits (3 s); tests make it short.
    static void setCloseWaitMs(int ms);

    // 1 prints the jobs handed over, 2 only opens the cash drawer.
    void setPrintMode(int mode);
    // PrintJob objects. They are used by the next start only.
    void setPrintJobs(const QJsonArray &jobs);
    // Runs the staged mode with the staged jobs, now or after the runs before it.
    void start(QThread::Priority priority = QThread::InheritPriority);

    // The latest starts of this object (kKeptRuns at most), in order (GUI thread).
    const QList<Run> &runs() const { return m_runs; }

    // Receipts print this session instead of the logged-in one (the test page).
    void useSession(const ReceiptSession &session);

    // Tests: false makes every printer absent.
    static void setPrinterPresent(bool present);
    static bool printerPresent();
    // Called on every start before it is queued; tests stand in a failing printer here
    // (it may throw).
    static std::function<void(int mode, const QJsonArray &jobs)> startHook;
    // How long the thread waits after a picture, for the printer to take it (2 s).
    static void setImageWaitMs(int ms);

signals:
    // No printer took an action of a run; once per run at most.
    void noPrinter();
    // runs().at(run) is done (the list as it stands when the signal comes).
    void rendered(int run);

protected:
    void run() override;

private:
    struct Request
    {
        int mode = 0;
        QJsonArray jobs;
        ReceiptSession session;
        int index = 0;
    };

    // Worker thread.
    QList<RenderedReceipt> doPrint();
    void sendText();
    void beginPrint(const QString &text, int action);
    bool toUSBPrint(const QString &text, int action);
    bool toParallelPortPrint(const QString &text, int action);
    bool toSerialPortPrint(const QString &text);
    void toDriverPrint(const QString &text, int action);
    // Nothing took the action: the devices tried and why each failed go to the log.
    void reportNoPrinter(int action);
    // GUI thread.
    void runDone(int index, const QList<RenderedReceipt> &receipts);

    // The run in progress (worker thread only). printJob stays after the run: a drawer
    // pulse alone goes to the queue of the last job printed.
    int mode = 0;
    QJsonArray printJobs;
    QJsonObject printJob;
    int billType = 0;
    QString printContent;
    QStringList imageLines;
    QJsonObject printSet;
    ReceiptSession m_session;
    bool m_noPrinterReported = false;
    // Why the print system was given up as silent in this run; the rest of the run does
    // not ask it again.
    QString m_silentPrintSystem;
    // The dots of the job's paper: wider pictures are scaled down to it.
    int m_maxDots = 0;
    // Why the printers tried for the action at hand failed ("device: cause").
    QStringList m_failures;

    // Shared with the GUI thread.
    mutable QMutex m_mutex;
    int m_stagedMode = 0;
    QJsonArray m_stagedJobs;
    QList<Request> m_queue;
    bool m_active = false;

    // GUI thread. m_runs.first() is start number m_firstRun.
    QList<Run> m_runs;
    int m_firstRun = 0;
    bool m_ownSession = false;
    ReceiptSession m_fixedSession;
};
