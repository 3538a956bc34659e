// Barcode-scale labels on the bill: the product's record completed from a label, and the
// quantity and the amount a label puts on a line through the pricing (reading labels is
// tested in tests/core/tst_scalelabels.cpp).

#include "../core/pricingbill.h"
#include "shopformats.h"

#include "Lines/elescale_rules.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QtTest>

using namespace pricingtest;

namespace {

// A product as the barcode query gives it.
QJsonObject queryRecord(const QString &id, const QString &barCode, double price, double stock = 100,
                        int queryType = 1)
{
    return QJsonObject{
        {"ProductId", id},
        {"ProductName", QStringLiteral("商品") + id},
        {"BarCode", barCode},
        {"UnitId", QStringLiteral("U") + id},
        {"UnitName", QStringLiteral("个")},
        {"UnitRatio", 1},
        {"MainUnitName", QString()},
        {"ProductSalePrice", price},
        {"CurStoreCount", stock},
        {"IsAllowDiscount", true},
        {"CanPoint", true},
        {"ProductRemark", QString()},
        {"QueryType", queryType},
        {"DiscountObj", QJsonObject{{"IsAllowDiscount", true}}},
    };
}

// A product of the barcode query, completed by a label and read as the sale screen reads
// it.
SalePricing::Product labelled(const QString &id, const QString &barCode, double price, double stock,
                              const ScaleLabel &label, int queryType = 1)
{
    return ProductRecords::product(
        ScaleLabels::completeProduct(queryRecord(id, barCode, price, stock, queryType), label));
}

} // namespace

class TestScaleLabels : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        defaultFormats();
        ShopSettings::current().setScaleFlags(QStringLiteral("20"));
        ShopSettings::current().setScaleAmountPlaces(2);
    }

    void completedRecord_data();
    void completedRecord();
    void amountOnlyLabelOnTheBill();
    void labelAmountIsWhatTheLineCharges();
};

// What the scan road hands on for a label's product: the keys the line is made from, the
// price the product came with kept unless the label prices it, and no ScaleAmt unless the
// count was worked out from the label's amount or the label prints an amount beside its
// weight.
void TestScaleLabels::completedRecord_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<QJsonValue>("priceIn");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("productPrice");
    QTest::addColumn<QJsonValue>("scaleAmt");
    QTest::addColumn<QJsonValue>("priceOut");

    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("weight") << "NNNNN"
                            << "2010001012505" << 3 << QJsonValue(12.8) << 1.25 << 0.0 << none
                            << QJsonValue(12.8);
    QTest::newRow("amount over the price") << "EEEEE"
                                           << "2010002005003" << 3 << QJsonValue(6.98) << 0.716
                                           << 5.0 << QJsonValue(5.0) << QJsonValue(6.98);
    QTest::newRow("amount, two count places") << "EEEEE"
                                              << "2010002123443" << 2 << QJsonValue(10) << 12.34
                                              << 123.44 << QJsonValue(123.44) << QJsonValue(10);
    QTest::newRow("price as text is kept as given")
        << "EEEEE"
        << "2010002005003" << 3 << QJsonValue(QStringLiteral("6.98")) << 0.716 << 5.0
        << QJsonValue(5.0) << QJsonValue(QStringLiteral("6.98"));
    QTest::newRow("no price: one at the label's amount")
        << "EEEEE"
        << "2010003012805" << 3 << QJsonValue(0) << 1.0 << 12.8 << none << QJsonValue(12.8);
    QTest::newRow("no price and no amount")
        << "EEEEE"
        << "2010003000005" << 3 << QJsonValue(0) << 1.0 << 0.0 << none << QJsonValue(0);
    // A scale that prints both: 1.245 kg at 15.93 (12.80 x 1.245 = 15.936): the label's
    // amount is what the line charges.
    QTest::newRow("weight beside an amount")
        << "EEEEENNNNN"
        << "201000101593012450" << 3 << QJsonValue(12.8) << 1.245 << 15.93 << QJsonValue(15.93)
        << QJsonValue(12.8);
    QTest::newRow("weight 0 beside an amount")
        << "EEEEENNNNN"
        << "201000101280000007" << 3 << QJsonValue(12.8) << 1.0 << 12.8 << QJsonValue(12.8)
        << QJsonValue(12.8);
}

void TestScaleLabels::completedRecord()
{
    QFETCH(QString, rule);
    QFETCH(QString, code);
    QFETCH(int, countPlace);
    QFETCH(QJsonValue, priceIn);
    QFETCH(double, weight);
    QFETCH(double, productPrice);
    QFETCH(QJsonValue, scaleAmt);
    QFETCH(QJsonValue, priceOut);
    ShopSettings::current().setScaleRule(rule);
    ShopSettings::current().setCountPlaces(countPlace);
    const ScaleLabel label = ScaleLabels::parse(code);
    QVERIFY(label.isScaleProduct);

    QJsonObject goods = queryRecord("P1", "10001", 0);
    goods.insert("ProductSalePrice", priceIn);
    const QJsonObject completed = ScaleLabels::completeProduct(goods, label);
    QCOMPARE(completed.value("isScaleProduct"), QJsonValue(true));
    QCOMPARE(completed.value("ProductWeight"), QJsonValue(weight));
    QCOMPARE(completed.value("ProductPrice"), QJsonValue(productPrice));
    QCOMPARE(completed.value("ScaleAmt"), scaleAmt);
    QCOMPARE(completed.value("ProductSalePrice"), priceOut);
    // Nothing else of the product changes.
    for (const QString &key : goods.keys()) {
        if (key != QLatin1String("ProductSalePrice"))
            QCOMPARE(completed.value(key), goods.value(key));
    }
    QCOMPARE(completed.size(), goods.size() + (scaleAmt.isUndefined() ? 3 : 4));

    // Narrowed from a query's products, the first one whose barcode is the label's
    // product code is the one completed.
    QJsonObject other = goods;
    other.insert("ProductId", "P2");
    other.insert("BarCode", "99999");
    QJsonObject named = goods;
    named.insert("BarCode", label.productCode);
    QJsonObject second = named;
    second.insert("ProductId", "P3");
    const QJsonArray narrowed = ScaleLabels::narrowToLabel({other, named, second}, label);
    QCOMPARE(narrowed.size(), 1);
    QCOMPARE(narrowed.first().toObject(), ScaleLabels::completeProduct(named, label));
}

void TestScaleLabels::amountOnlyLabelOnTheBill()
{
    ShopSettings::current().setScaleRule(QStringLiteral("EEEEE"));
    const ScaleLabel label = ScaleLabels::parse(QStringLiteral("2010002005003"));
    TestBill bill;
    const SalePricing::Product banana = labelled("P23", "10002", 6.98, 60, label, 2);
    const SalePricing::Outcome out = bill.add(banana);
    QVERIFY(out.applied);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("0.716"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("5.00"));

    // A second label adds its quantity to the line.
    bill.add(banana);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("1.432"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("10.00"));
    QCOMPARE(out.totals.count.text(3), QStringLiteral("0.716"));
}

// A label of 123.44 for goods at 10.00 a kilo, counts of two decimals: the count is 12.34
// (12.344 cut to the count's decimals), and the line charges the 123.44 the label says,
// not 12.34 x 10.00 = 123.40, through every later pass and a second label.
void TestScaleLabels::labelAmountIsWhatTheLineCharges()
{
    ShopSettings::current().setScaleRule(QStringLiteral("EEEEE"));
    ShopSettings::current().setCountPlaces(2);
    const ScaleLabel label = ScaleLabels::parse(QStringLiteral("2010002123443"));
    QCOMPARE(label.productAmt.fen(), 12344);
    TestBill bill;
    bill.state.countPlaces = 2;
    const SalePricing::Product goods = labelled("P23", "10002", 10, 600, label);
    SalePricing::Outcome out = bill.add(goods);
    QVERIFY(out.applied);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("12.34"));
    QCOMPARE(bill.cell(0, Col::Price), QStringLiteral("10.00"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("123.44"));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("123.44"));

    SalePricing::judgeFullReduProduct(bill.bill, bill.state);
    out = SalePricing::calTotalAmt(bill.bill, bill.state);
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("123.44"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("123.44"));

    // Two labels: 246.88 for 24.68.
    out = bill.add(goods);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("24.68"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("246.88"));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("246.88"));

    // The cashier's discount of 90 % applies to what the labels say: 222.192.
    out = bill.type(0, Col::DiscountRate, QStringLiteral("90"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("222.19"));
}

QTEST_MAIN(TestScaleLabels)
#include "tst_scalelabels.moc"
