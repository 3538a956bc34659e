// Times the rendering of a sale receipt from the built-in template: the fill of the head,
// foot and product lines and the three markup passes, on 58 and 80 mm paper. Prints the
// median time of a 100-line sale and, as the baseline measured in the same run, of a
// one-line sale, with their ratio. No server: the template request is not timed. Not a
// test: numbers vary by machine.
//
//   bench_print [rounds]

#include "AppResources.h"
#include "Print/receiptengine.h"
#include "receiptsamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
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

double timeRender(const ReceiptSession &session, const QJsonObject &job, int rounds, int *bytes)
{
    std::vector<double> ms;
    ms.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const RenderedReceipt r = ReceiptEngine::renderJob(session, job);
        *bytes = r.bytes().size();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    initAppResources();
    const int rounds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTemporaryDir home;
    ReceiptSession session = ReceiptSamples::session();
    session.homeDir = home.path();

    QTextStream out(stdout);
    out << "rendering a sale receipt, median of " << rounds << " rounds\n";
    for (int width : {1, 2}) {
        int bytes1 = 0;
        int bytes100 = 0;
        const double one = timeRender(session, saleOf(1, width), rounds, &bytes1);
        const double hundred = timeRender(session, saleOf(100, width), rounds, &bytes100);
        out << (width == 2 ? "80 mm" : "58 mm") << ": 1 line " << QString::number(one, 'f', 3)
            << " ms (" << bytes1 << " bytes), 100 lines " << QString::number(hundred, 'f', 3)
            << " ms (" << bytes100 << " bytes), ratio " << QString::number(hundred / one, 'f', 1)
            << "\n";
    }
    return 0;
}
