// The one product scan of both screens, driven through the sale controller and the return
// controller with no window against the local back office, in the demo shop (scale labels
// on: flag "20", an amount of five digits with two decimals). Every code goes through the
// scale road: the whole code is asked for, then the label's product code (a code that is
// no label: the same code again), then each product found is asked whether it earns
// points. Both screens come to the same outcome for the same code, a question that gets
// no answer included: the scan fails and asks nothing more.

#include "BackOfficeFixture.h"
#include "ScriptedPrompter.h"

#include "Sale/salecontroller.h"
#include "SaleReturn/returncontroller.h"

#include "AccountData.h"
#include "HttpClient.h"
#include "Session.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

namespace {

const QString kLookup = QStringLiteral("Product/QueryProductByBarCode");
const QString kPoints = QStringLiteral("Product/QueryProductCanPointMain");

// What a scan came to on either screen.
enum Kind
{
    Failed,
    NotFound,
    One,
    Several,
    ChooseWeighed,
    Other
};

struct Seen
{
    int kind = Other;
    QString message;
    // The one product, or the products to choose from, then the weighed ones.
    QStringList names;
    // The one product: whether it earns points, and the count it goes on the bill with.
    bool canPoint = false;
    double count = 0;
};

QStringList namesOf(const QJsonArray &rows)
{
    QStringList out;
    for (const QJsonValue &row : rows)
        out << row.toObject().value(QStringLiteral("ProductName")).toString();
    return out;
}

Seen scanOnSale(const QString &code)
{
    SaleController c;
    const SaleController::ScanOutcome out = c.scan(code);
    using Scan = SaleController::ScanOutcome;
    Seen seen;
    seen.message = out.message;
    switch (out.kind) {
    case Scan::Failed:
        seen.kind = Failed;
        break;
    case Scan::NotFound:
        seen.kind = NotFound;
        break;
    case Scan::Found:
        seen.kind = One;
        seen.names << out.product.product.line.productName;
        seen.canPoint = out.product.product.line.canPoint;
        seen.count = out.product.product.scale ? out.product.product.weight : 1;
        break;
    case Scan::Several:
        seen.kind = Several;
        break;
    case Scan::ChooseWeighed:
        seen.kind = ChooseWeighed;
        break;
    case Scan::StockShort:
    case Scan::Locked:
        seen.kind = Other;
        break;
    }
    seen.names << namesOf(out.products) << namesOf(out.weighed);
    return seen;
}

Seen scanOnReturn(const QString &code)
{
    ReturnController c;
    c.changeMode(false);
    const ReturnController::ProductScan out = c.scanProduct(code);
    using Scan = ReturnController::ProductScan;
    Seen seen;
    seen.message = out.message;
    switch (out.kind) {
    case Scan::Failed:
        seen.kind = Failed;
        break;
    case Scan::NotFound:
        seen.kind = NotFound;
        break;
    case Scan::One:
        seen.kind = One;
        seen.names << out.product.productName;
        seen.canPoint = out.product.canPoint;
        seen.count = out.product.scaleProduct ? out.product.weight : 1;
        break;
    case Scan::Several:
        seen.kind = Several;
        break;
    case Scan::ChooseWeighed:
        seen.kind = ChooseWeighed;
        break;
    }
    seen.names << namesOf(out.products) << namesOf(out.weighed);
    return seen;
}

} // namespace

class TestProductScan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bothScreensScanAlike_data();
    void bothScreensScanAlike();

private:
    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
};

void TestProductScan::init()
{
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    BackOfficeFixture::useDemoSession(false);
    ShopSettings::current().setEdition(QStringLiteral("0"));
    QVERIFY(AccountData::fetchIntoMemory());
    fx->office().clearLog();
}

void TestProductScan::cleanup()
{
    AccountData::clear();
    prompter.reset();
    fx.reset();
}

void TestProductScan::bothScreensScanAlike_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("silent"); // the action whose answers are lost, if any
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("canPoint");
    QTest::addColumn<double>("count");
    QTest::addColumn<int>("lookups");   // product queries sent
    QTest::addColumn<int>("questions"); // points questions sent

    // Each case on both screens.
    const auto both = [](const char *name, const QString &code, const QString &silent, int kind,
                         const QStringList &names, bool canPoint, double count, int lookups,
                         int questions) {
        for (const QString &screen : {QStringLiteral("sale"), QStringLiteral("return")}) {
            QTest::newRow(qPrintable(screen + QStringLiteral(": ") + QLatin1String(name)))
                << screen << code << silent << kind << names << canPoint << count << lookups
                << questions;
        }
    };
    // One product, which earns points; the code is no label, so it is asked for twice.
    both("one hit", QStringLiteral("6901939621288"), QString(), One,
         {QStringLiteral("百事可乐330ml")}, true, 1, 2, 1);
    // Cigarettes earn no points: the server says so.
    both("one hit without points", QStringLiteral("6920273129014"), QString(), One,
         {QStringLiteral("中华香烟(硬)")}, false, 1, 2, 1);
    both("several hits", QStringLiteral("6920907800029"), QString(), Several,
         {QStringLiteral("旺仔QQ糖70g橘子味"), QStringLiteral("旺仔QQ糖70g葡萄味")}, false, 0, 2,
         2);
    both("no hit", QStringLiteral("6999999999999"), QString(), NotFound, {}, false, 0, 2, 0);
    // 20 10004 00560 6: 5.60 of tomatoes at 5.60 a kilo is one kilo; the whole code finds
    // nothing, the label's code 10004 the tomatoes.
    both("scale label", QStringLiteral("2010004005606"), QString(), One, {QStringLiteral("西红柿")},
         true, 1, 2, 1);
    // 20 10003 01280 5: 12.80 of pork at 28.00 a kilo, and the barcode of a box of it.
    both("scale label beside a barcode", QStringLiteral("2010003012805"), QString(), ChooseWeighed,
         {QStringLiteral("五花肉礼盒(预包装)"), QStringLiteral("五花肉")}, false, 0, 2, 2);
    // The points question gets no answer: the scan fails rather than ring the cola up as
    // earning none.
    both("points question unanswered", QStringLiteral("6901939621288"), kPoints, Failed, {}, false,
         0, 2, 1);
    // The product query gets no answer: nothing more is asked.
    both("product query unanswered", QStringLiteral("6901939621288"), kLookup, Failed, {}, false, 0,
         1, 0);
}

void TestProductScan::bothScreensScanAlike()
{
    QFETCH(QString, screen);
    QFETCH(QString, code);
    QFETCH(QString, silent);
    QFETCH(int, kind);
    QFETCH(QStringList, names);
    QFETCH(bool, canPoint);
    QFETCH(double, count);
    QFETCH(int, lookups);
    QFETCH(int, questions);
    if (!silent.isEmpty())
        fx->office().setDrop(silent);

    const bool sale = screen == QLatin1String("sale");
    const Seen seen = sale ? scanOnSale(code) : scanOnReturn(code);
    QCOMPARE(seen.kind, kind);
    QCOMPARE(seen.names, names);
    if (kind == One) {
        QCOMPARE(seen.canPoint, canPoint);
        QCOMPARE(seen.count, count);
    }
    if (kind == Failed)
        QVERIFY(!seen.message.isEmpty());

    const auto asked = fx->office().requests(kLookup);
    QCOMPARE(asked.size(), lookups);
    QCOMPARE(fx->office().requests(kPoints).size(), questions);
    // Each screen asks in its own words: the sale for the first page of 30, the return
    // without paging; both under the session, for a guest.
    const QJsonObject first = asked.first().json;
    QCOMPARE(first.value(QStringLiteral("BarCode")).toString(), code);
    QCOMPARE(first.value(QStringLiteral("ClientId")).toString(), QString());
    QCOMPARE(first.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    QCOMPARE(first.contains(QStringLiteral("PageSize")), sale);
    QVERIFY(prompter->records().isEmpty()); // the scan itself shows nothing
}

QTEST_MAIN(TestProductScan)
#include "tst_productscan.moc"
