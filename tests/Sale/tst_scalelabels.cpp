// Barcode-scale labels on the bill: the quantity and the amount a label puts on a line
// through the pricing (reading labels is tested in tests/core/tst_scalelabels.cpp).

#include "../core/pricingbill.h"
#include "shopformats.h"

#include "Lines/elescale_rules.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QtTest>

using namespace pricingtest;

namespace {

// A product of the barcode query, completed by a label and read as the sale screen reads
// it.
SalePricing::Product labelled(const QString &id, const QString &barCode, double price, double stock,
                              const ScaleLabel &label, int queryType = 1)
{
    const QJsonObject record{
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
    return ProductRecords::product(ScaleLabels::completeProduct(record, label));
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

    void amountOnlyLabelOnTheBill();
    void labelAmountIsWhatTheLineCharges();
};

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
