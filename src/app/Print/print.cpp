/*
 * Carries receipts from the GUI thread to the printers on a worker thread. start() turns the
 * staged mode and jobs into a numbered request with its own copy of the session, records it in
 * m_runs and queues it; run() takes requests until the queue is empty. Each job is rendered, kept
 * as a receipt, sent as text and pictures, and cut. An action goes to the serial, USB and parallel
 * printers, with the print queue as fallback. Results return to the object's own thread by a
 * queued call, so m_runs needs no lock.
 */
#include "Print/print.h"

#include "Print/escpos.h"
#include "Print/printtransports.h"

#include "LayerSettings.h"
#include "Session.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QMetaObject>
#include <QMutexLocker>
#include <QtDebug>

#include <atomic>

namespace {
// Atomic because a setter may run on one thread while the worker reads the value in beginPrint()
// or sendText().
std::atomic<bool> g_printerPresent{true};
std::atomic<int> g_imageWaitMs{2000};
int g_closeWaitMs = 3000;

QString actionName(int action)
{
    switch (action) {
    case EscPos::Text:
        return QStringLiteral("text");
    case EscPos::Image:
        return QStringLiteral("picture");
    case EscPos::Cut:
        return QStringLiteral("cut");
    default:
        return QStringLiteral("drawer pulse");
    }
}
} // namespace

std::function<void(int, const QJsonArray &)> Print::startHook;

Print::Print(QObject *parent) : QThread(parent) {}

Print::~Print()
{
    // The queue drains first: what was asked before the owner went is printed.
    wait();
}

void Print::release(Print *print)
{
    if (!print)
        return;
    if (print->wait(QDeadlineTimer(g_closeWaitMs))) {
        delete print;
        return;
    }
    qWarning().noquote() << "the print thread is still busy after" << g_closeWaitMs
                         << "ms; it finishes on its own";
    // Without a parent the print is no longer deleted along with its owner, which would make the
    // destructor wait for the stuck run.
    print->setParent(nullptr);
    connect(print, &QThread::finished, print, &QObject::deleteLater);
    // It may have ended between the wait and the connection.
    if (print->isFinished())
        delete print;
}

void Print::setCloseWaitMs(int ms)
{
    g_closeWaitMs = ms;
}

void Print::setPrintMode(int mode)
{
    QMutexLocker lock(&m_mutex);
    m_stagedMode = mode;
}

void Print::setPrintJobs(const QJsonArray &jobs)
{
    QMutexLocker lock(&m_mutex);
    m_stagedJobs = jobs;
}

void Print::useSession(const ReceiptSession &session)
{
    m_ownSession = true;
    m_fixedSession = session;
}

void Print::start(QThread::Priority priority)
{
    Request request;
    {
        QMutexLocker lock(&m_mutex);
        request.mode = m_stagedMode;
        request.jobs = m_stagedJobs;
    }
    // The hook runs before anything is recorded or queued, so if it throws, the run does not exist
    // and the staged jobs are still there.
    if (startHook)
        startHook(request.mode, request.jobs);
    // The session is copied here: the worker reads nothing else of the program.
    request.session = m_ownSession ? m_fixedSession : ReceiptSession::current();
    m_runs.append(Run{request.mode, request.jobs, false, {}});
    // Start numbers never shift, though list positions do: the 17th start gets 0 + 17 - 1 = 16,
    // and once the oldest run is dropped m_firstRun is 1 and the run sits at position 15.
    request.index = m_firstRun + m_runs.size() - 1;
    // A till prints all day: only the latest runs stay.
    while (m_runs.size() > kKeptRuns) {
        m_runs.removeFirst();
        ++m_firstRun;
    }
    qDebug().noquote() << "print mode" << request.mode << "jobs" << request.jobs.size();

    bool launch = false;
    {
        QMutexLocker lock(&m_mutex);
        // The jobs are used up, but the staged mode stays in force for the next start.
        m_stagedJobs = QJsonArray();
        m_queue.append(request);
        // Tested and set under the lock that guards the worker's check for an empty queue: either
        // the worker still finds this request, or it has already cleared m_active and the thread
        // is launched again. No request is left waiting.
        launch = !m_active;
        m_active = true;
    }
    if (launch) {
        // A thread that has just taken its last run may still be finishing.
        QThread::wait();
        QThread::start(priority);
    }
}

void Print::setPrinterPresent(bool present)
{
    g_printerPresent = present;
}

bool Print::printerPresent()
{
    return g_printerPresent;
}

void Print::setImageWaitMs(int ms)
{
    g_imageWaitMs = ms;
}

void Print::run()
{
    for (;;) {
        Request request;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.isEmpty()) {
                m_active = false;
                return;
            }
            request = m_queue.takeFirst();
        }
        mode = request.mode;
        printJobs = request.jobs;
        m_session = request.session;
        // Both of these belong to one run: the next run may report a missing printer again and
        // asks a silent print system afresh.
        m_noPrinterReported = false;
        m_silentPrintSystem.clear();

        QList<RenderedReceipt> receipts;
        if (mode == 2)
            beginPrint(QString(), EscPos::Drawer);
        else
            receipts = doPrint();
        printContent.clear();
        imageLines.clear();

        const int index = request.index;
        QMetaObject::invokeMethod(
            this, [this, index, receipts] { runDone(index, receipts); }, Qt::QueuedConnection);
    }
}

void Print::runDone(int index, const QList<RenderedReceipt> &receipts)
{
    // With m_firstRun at 5, start 7 is found at position 2, while start 3 gives -2: it was trimmed
    // before its result came, and no signal is sent for it.
    const int at = index - m_firstRun;
    if (at < 0)
        return; // no longer kept
    Run &run = m_runs[at];
    run.receipts = receipts;
    run.rendered = true;
    emit rendered(at);
}

QList<RenderedReceipt> Print::doPrint()
{
    QList<RenderedReceipt> receipts;
    for (const QJsonValue &value : qAsConst(printJobs)) {
        ReceiptEngine engine(m_session);
        engine.render(value.toObject());
        printJob = engine.printJob;
        billType = engine.billType;
        m_maxDots = EscPos::paperDots(engine.paper());
        printSet = engine.printSet;
        printContent = engine.printContent;
        imageLines = engine.imageLines;
        // Kept before the two line feeds are added, so the stored receipt lacks the blank lines
        // that the printers get.
        receipts.append(RenderedReceipt{billType, printContent, imageLines});

        printContent += QStringLiteral("\n\n");
        qDebug().noquote() << "image lines" << imageLines.size()
                           << QString::fromUtf8(
                                  QJsonDocument(printJob).toJson(QJsonDocument::Compact));
        qDebug().noquote() << QLatin1Char('"') + printContent + QLatin1Char('"');
        sendText();
        beginPrint(QString(), EscPos::Cut);
    }
    // Every run ends with the drawer, an empty one too.
    beginPrint(QString(), EscPos::Drawer);
    return receipts;
}

// The receipt in the order of its lines: the text up to each picture, the picture, and
// after the last one the rest; no stretch twice and no picture tag as text.
void Print::sendText()
{
    if (imageLines.isEmpty()) {
        beginPrint(printContent, EscPos::Text);
        return;
    }
    int pos = 0;
    for (const QString &line : qAsConst(imageLines)) {
        // The search starts behind the last picture, so a tag that occurs twice is found at its
        // second place. For "ab<img>x</img>cd" the tag is at 2 and 12 long: "ab" is sent, then
        // picture "x", and pos becomes 14, where "cd" starts.
        const int at = printContent.indexOf(line, pos);
        if (at < 0)
            continue;
        beginPrint(printContent.mid(pos, at - pos), EscPos::Text);
        QString path = line;
        path.remove(QStringLiteral("<img>"));
        path.remove(QStringLiteral("</img>"));
        beginPrint(path.trimmed(), EscPos::Image);
        if (const int wait = g_imageWaitMs)
            QThread::msleep(ulong(wait));
        pos = at + line.size();
    }
    beginPrint(printContent.mid(pos), EscPos::Text);
}

// One action to every direct printer; the print queue only when none of them took it.
void Print::beginPrint(const QString &text, int action)
{
    m_failures.clear();
    if (!printerPresent()) {
        m_failures << QStringLiteral("printers switched off");
        reportNoPrinter(action);
        return;
    }
    // All three are tried, without stopping at the first success, so a till with two direct
    // printers can print on both. The serial call takes no action code: for a cut, a picture or a
    // pulse it gets an empty text.
    const bool serial = toSerialPortPrint(action == EscPos::Text ? text : QString());
    const bool usb = toUSBPrint(text, action);
    const bool parallel = toParallelPortPrint(text, action);
    qDebug() << "Printer States" << usb << serial << parallel;
    if (!usb && !serial && !parallel)
        toDriverPrint(text, action);
}

bool Print::toUSBPrint(const QString &text, int action)
{
    USBPrint usb;
    const bool printed = usb.USBPrinter(text, action, m_maxDots);
    m_failures << usb.failures;
    return printed;
}

bool Print::toParallelPortPrint(const QString &text, int action)
{
    ParallelPortPrint parallel;
    const bool printed = parallel.toParallelPortPrint(text, action, m_maxDots);
    m_failures << parallel.failures;
    return printed;
}

bool Print::toSerialPortPrint(const QString &text)
{
    SerialPortPrint serial;
    const bool printed = serial.toSerialPortPrint(text);
    m_failures << serial.failures;
    return printed;
}

void Print::toDriverPrint(const QString &text, int action)
{
    qDebug() << "Driver begin";
    if (!m_silentPrintSystem.isEmpty()) {
        // Each action would wait the whole time-out again for the same silence.
        m_failures << m_silentPrintSystem + QStringLiteral(" (not asked again in this run)");
        reportNoPrinter(action);
        return;
    }
    // A drawer pulse before any job finds an empty printJob; the name is then empty and the
    // default queue is asked for.
    const QJsonValue named =
        printJob.value(QStringLiteral("PrintSet")).toObject().value(QStringLiteral("PrintName"));
    QString name = named.isString() ? named.toString() : QString();
    if (!name.isEmpty())
        qDebug().noquote() << "printer name" << name;
    else
        name = getDefaultPrinter();
    if (name.isEmpty()) {
        m_failures << QStringLiteral("no print queue: ") + PrintQueue::lastError();
        // Only silence is remembered; a print system that answers with an error is tried again for
        // the next action.
        if (PrintQueue::lastCallUnanswered())
            m_silentPrintSystem = m_failures.last();
        reportNoPrinter(action);
        return;
    }
    // The queue gets the action's bytes: a cut, a picture and the drawer pulse too.
    DriverPrint driver;
    if (!driver.toDriverPrint(name, EscPos::actionBytes(action, text, m_maxDots))) {
        m_failures << QStringLiteral("print queue %1: %2").arg(name, driver.error);
        if (PrintQueue::lastCallUnanswered())
            m_silentPrintSystem = m_failures.last();
        reportNoPrinter(action);
    }
    qDebug() << "Driver end";
}

void Print::reportNoPrinter(int action)
{
    if (PrinterDevices::usbPrinters().isEmpty() && PrinterDevices::parallelPorts().isEmpty() &&
        PrinterDevices::serialPrinters().isEmpty())
        m_failures.prepend(QStringLiteral("no USB, parallel or serial printer under ") +
                           LayerSettings::deviceRoot());
    qWarning().noquote() << "no printer took the" << actionName(action) + QLatin1Char(':')
                         << m_failures.join(QStringLiteral("; "));
    // The log gets a line for each failed action, but the signal goes out once: a receipt whose
    // text and cut both fail is reported to the listener one time.
    if (m_noPrinterReported)
        return;
    m_noPrinterReported = true;
    emit noPrinter();
}
