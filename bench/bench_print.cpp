// Times the rendering of a sale receipt from the built-in template to the printer's bytes:
// the fill of the head, foot and product lines, the three markup passes and the encoding,
// on 58 and 80 mm paper. Prints the median and the worst time of a 100-line sale beside
// the aim (every run of a 100-line receipt within 2 ms) and, as the baseline measured in
// the same run, of a one-line sale, with the ratio of the medians; and the very first
// receipt of the process, which pays for what is made once: as the till has it, after
// the preparation the sale screen starts on a worker thread (its time printed beside),
// and, as the baseline, in a process of its own without it. No server: the template
// request is not timed. Not a test: numbers vary by machine.
//
//   bench_print [rounds]
//   bench_print --cold    (only the first receipt of a process without the preparation)

#include "Shell/AppResources.h"
#include "Print/receiptengine.h"
#include "receiptsamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A sale of `lines` lines: every third with a unit, every tenth a gift, names of
// growing length so that some break their column.
QJsonObject saleOf(int lines, int widthType)
{
    QJsonObject job = ReceiptSamples::sale(widthType);
    QJsonArray list;
    for (int i = 0; i < lines; ++i) {
        QJsonObject line = ReceiptSamples::product(
            QStringLiteral("商品%1").arg(i) + QString(i % 7, QChar(0x9762)), 1.5 + i % 9);
        if (i % 3 == 0)
            line.insert(QStringLiteral("UnitName1"), QStringLiteral("箱"));
        if (i % 10 == 0)
            line.insert(QStringLiteral("SaleRemark"), QStringLiteral("【赠品】"));
        line.insert(QStringLiteral("BarCode"),
                    QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
        list.append(line);
    }
    job.insert(QStringLiteral("ProductList"), list);
    job.insert(QStringLiteral("ProductCount"), lines);
    return job;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Milliseconds from the job to the printer's bytes; `cpu` gets the processor time this
// thread spent meanwhile, which tells work from waiting for a processor on a busy machine.
double renderOnce(const ReceiptSession &session, const QJsonObject &job, int *bytes,
                  double *cpu = nullptr)
{
    const double cpuBefore = threadCpuMs();
    QElapsedTimer t;
    t.start();
    const RenderedReceipt r = ReceiptEngine::renderJob(session, job);
    *bytes = r.bytes().size();
    const double wall = t.nsecsElapsed() / 1e6;
    if (cpu)
        *cpu = threadCpuMs() - cpuBefore;
    return wall;
}

struct Times
{
    double median = 0;
    double worst = 0;
    double worstCpu = 0; // processor time of the worst run
};

Times timeRender(const ReceiptSession &session, const QJsonObject &job, int rounds, int *bytes)
{
    std::vector<double> ms;
    ms.reserve(rounds);
    Times times;
    for (int i = 0; i < rounds; ++i) {
        double cpu = 0;
        ms.push_back(renderOnce(session, job, bytes, &cpu));
        if (ms.back() >= times.worst) {
            times.worst = ms.back();
            times.worstCpu = cpu;
        }
    }
    times.median = median(ms);
    return times;
}

QString fixed(double ms)
{
    return QString::number(ms, 'f', 3);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    initAppResources();
    const bool cold = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--cold");
    const int rounds = argc > 1 && !cold ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTemporaryDir home;
    ReceiptSession session = ReceiptSamples::session();
    session.homeDir = home.path();

    QTextStream out(stdout);
    const double aim = 2.0;
    int firstBytes = 0;
    const QJsonObject firstJob = saleOf(100, 1);
    if (cold) {
        out << fixed(renderOnce(session, firstJob, &firstBytes)) << "\n";
        return 0;
    }
    // As the sale screen starts: the preparation goes to a worker thread; the bench
    // then waits for it, as a cashier's first sale takes longer than it.
    QElapsedTimer prep;
    prep.start();
    ReceiptEngine::prepareInBackground();
    const double handedOver = prep.nsecsElapsed() / 1e6;
    ReceiptEngine::prepare();
    const double prepared = prep.nsecsElapsed() / 1e6;
    double firstCpu = 0;
    const double first = renderOnce(session, firstJob, &firstBytes, &firstCpu);
    out << "preparation at the sale screen's start: " << fixed(handedOver)
        << " ms on the calling thread, done on the worker after " << fixed(prepared) << " ms\n";
    out << "first receipt of the process, 100 lines on 58 mm: " << fixed(first)
        << " ms (on the processor " << fixed(firstCpu) << " ms of it; aim " << fixed(aim)
        << " ms: " << (first <= aim ? "met" : "MISSED") << ")\n";
    out << "rendering a sale receipt to bytes, " << rounds << " rounds each\n";
    bool met = first <= aim;
    for (int width : {1, 2}) {
        int bytes1 = 0;
        int bytes100 = 0;
        const Times one = timeRender(session, saleOf(1, width), rounds, &bytes1);
        const Times hundred = timeRender(session, saleOf(100, width), rounds, &bytes100);
        met = met && hundred.worst <= aim;
        out << (width == 2 ? "80 mm" : "58 mm") << ": 1 line median " << fixed(one.median)
            << " worst " << fixed(one.worst) << " ms (" << bytes1 << " bytes); 100 lines median "
            << fixed(hundred.median) << " worst " << fixed(hundred.worst)
            << " ms (on the processor " << fixed(hundred.worstCpu) << " ms of it; " << bytes100
            << " bytes, aim: every run within " << fixed(aim)
            << " ms: " << (hundred.worst <= aim ? "met" : "MISSED") << "); ratio of the medians "
            << QString::number(hundred.median / one.median, 'f', 1) << "\n";
    }
    // The baseline, last: starting a process marks this one's memory copy-on-write, and
    // every page written after it would pay a fault once.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold")});
    child.waitForFinished();
    out << "first receipt of a process without the preparation (a process of its own): "
        << QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed() << " ms\n";
    out << "aim " << (met ? "met" : "MISSED") << "\n";
    return 0;
}
