// Times the scan road of the sale screen on long bills: a bill of 1, 100 and 500 lines is
// filled by scanning one new product after another into a real sale window against the
// local back office, in both editions (the chain edition asks for the product once per
// scan; the single-store edition with scale labels on asks twice and asks about points).
// For each bill it prints the median time of a scan over the whole fill and over the last
// scans (the bill almost full), the median time of a scan that only raises the count of
// a line already on the full bill, and beside them the median of the bare product request
// through the same HTTP client. Not a test: numbers vary by machine.
//
//   bench_scan [rounds of the bare request]

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "os/Restart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kProducts = 500;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString barCode(int i)
{
    return QStringLiteral("698%1").arg(i, 10, 10, QLatin1Char('0'));
}

void seed(backoffice::BackOffice &office)
{
    office.withStore([](backoffice::Store &s) {
        for (int i = 0; i < kProducts; ++i) {
            const QString id = QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
            s.append(
                QStringLiteral("products"),
                QJsonObject{{QStringLiteral("ProductId"), id},
                            {QStringLiteral("ProductCode"), id},
                            {QStringLiteral("ProductName"), QStringLiteral("测试商品%1").arg(i)},
                            {QStringLiteral("ClassId"), QStringLiteral("CL01")},
                            {QStringLiteral("BarCode"), barCode(i)},
                            {QStringLiteral("UnitId"), id + QStringLiteral("U")},
                            {QStringLiteral("UnitName"), QStringLiteral("个")},
                            {QStringLiteral("ProductSalePrice"), 1.5 + i % 7},
                            {QStringLiteral("CurStoreCount"), 100000},
                            {QStringLiteral("ProductState"), 1},
                            {QStringLiteral("IsAllowDiscount"), true},
                            {QStringLiteral("IsAllowPoints"), true}});
        }
    });
}

void logIn(const QString &edition)
{
    BackOfficeFixture::useDemoSession(false);
    AppProperty::IsManyStores = edition;
    AppProperty::IsAdmin = true;
    AppProperty::sobVersion = 1;
    AccountData::setFromSyncData(
        {{QStringLiteral("SysConfig"),
          QJsonObject{{QStringLiteral("IsMemberStore"), QStringLiteral("1")},
                      {QStringLiteral("PointRule"), QStringLiteral("10")},
                      {QStringLiteral("PriceDecimalDigits"), QStringLiteral("2")},
                      {QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("0")}}},
         {QStringLiteral("ScaleConfig"),
          QJsonObject{{QStringLiteral("ScaleNO"), QStringLiteral("20")},
                      {QStringLiteral("RuleCode"), QStringLiteral("EEEEE")},
                      {QStringLiteral("AmtPlace"), QStringLiteral("2")},
                      {QStringLiteral("IsOpenScale"), QStringLiteral("1")}}},
         {QStringLiteral("NoCodeProduct"),
          QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0000")}}}});
}

// One scan as the scanner makes it: the code in the field, then Enter. Microseconds.
double scan(Sale &sale, QLineEdit *field, const QString &code)
{
    field->setText(code);
    QElapsedTimer t;
    t.start();
    sale.on_scanBarcode_returnPressed();
    return t.nsecsElapsed() / 1000.0;
}

double bareRequest(int rounds)
{
    const QByteArray body =
        QJsonDocument(
            QJsonObject{{QStringLiteral("BarCode"), barCode(7)},
                        {QStringLiteral("SearchKey"), barCode(7)},
                        {QStringLiteral("Type"), QStringLiteral("1")},
                        {QStringLiteral("PageSize"), 30},
                        {QStringLiteral("NowPage"), 1},
                        {QStringLiteral("ContactId"), AppProperty::userLoginInfo.ContactId},
                        {QStringLiteral("SOBId"), AppProperty::userLoginInfo.SOBId}})
            .toJson(QJsonDocument::Compact);
    const QString url = ActionURL::api(QStringLiteral("Product/QueryProductByBarCode"));
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const HttpRequestResult r = HttpClient::HttpRequest(url, QString(), body);
        times.push_back(t.nsecsElapsed() / 1000.0);
        if (!r.state) {
            QTextStream(stderr) << "request failed: " << r.message << '\n';
            return -1;
        }
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 500;
    // The screen writes a diagnostic line at every step; the bench keeps them out of the
    // way of its numbers.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Restart::setHandler([](const QStringList &) {});

    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    seed(fx.office());
    HttpClient::setForcedConnection(1);

    QTextStream out(stdout);
    out << "scan road against the local back office, microseconds (median)\n";
    for (const QString &edition : {QStringLiteral("1"), QStringLiteral("0")}) {
        logIn(edition);
        const double bare = bareRequest(rounds);
        out << (edition == QLatin1String("1") ? "chain edition, plain road"
                                              : "single store, scale labels on")
            << "\n  bare product request: " << bare << '\n'
            << "  lines   per scan (fill)   per scan (last 50)   raising a line   requests per "
               "scan\n";
        for (int lines : {1, 100, 500}) {
            Sale sale;
            auto *field = sale.findChild<QLineEdit *>(QStringLiteral("scanBarcode"));
            fx.office().clearLog();
            std::vector<double> fill;
            for (int i = 0; i < lines; ++i)
                fill.push_back(scan(sale, field, barCode(i)));
            const int requests = fx.office().requests().size();
            std::vector<double> last(fill.end() - std::min<int>(lines, 50), fill.end());
            std::vector<double> raise;
            for (int i = 0; i < 50; ++i)
                raise.push_back(scan(sale, field, barCode((i * 7) % lines)));
            if (sale.saleRowCount != lines) {
                QTextStream(stderr)
                    << "the bill has " << sale.saleRowCount << " lines, not " << lines << '\n';
                return 1;
            }
            out << QStringLiteral("  %1 %2 %3 %4 %5\n")
                       .arg(lines, 5)
                       .arg(median(fill), 17, 'f', 0)
                       .arg(median(last), 20, 'f', 0)
                       .arg(median(raise), 16, 'f', 0)
                       .arg(double(requests) / lines, 19, 'f', 1);
            out.flush();
        }
    }
    return 0;
}
