// Barcode-scale labels: reading a label under weight-only, amount-only and mixed rules,
// codes that are no labels, and the quantity a label puts on the bill.

#include "pricingbill.h"

#include "Sale/elescale_rules.h"

#include <QtTest>

using namespace pricingtest;

// Checks how a scanned code is split into product code, amount and weight by AppProperty's flag,
// rule and decimal places, and how that result becomes a quantity and a charged line. The parsing
// tests compare single fields, the quantity tests add the goods' price, and the bill tests pass
// the completed product to a TestBill and read its cells. The settings are process-wide, so each
// test writes the rule it needs before it parses.
class TestScaleLabels : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row as well as before each plain test. getWEN() depends
    // on that: it changes AmtPlace and ends by clearing ScaleNO, and both must be back for the
    // next row.
    void init()
    {
        defaultFormats();
        AppProperty::ScaleNO = QStringLiteral("20");
        AppProperty::AmtPlace = 2;
    }

    // Qt Test finds the rows of a test by name, so a function and its _data partner must be
    // renamed together.
    void getWEN_data();
    void getWEN();
    void quantity_data();
    void quantity();
    void amountOnlyLabelOnTheBill();
    void labelAmountIsWhatTheLineCharges();
};

void TestScaleLabels::getWEN_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("amtPlace");
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("isLabel");
    QTest::addColumn<QString>("productCode");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("weight");

    // 20 is the flag, 12345 the product code, 00123 the run the five E cover, and the last digit
    // stands outside the rule. With two amount places 00123 reads as 1.23.
    QTest::newRow("amount only") << "EEEEE" << 2 << 3 << "2012345001234" << true << "12345" << 1.23
                                 << 0.0;
    QTest::newRow("weight only") << "NNNNN" << 2 << 3 << "2012345012505" << true << "12345" << 0.0
                                 << 1.25;
    // The parts follow the rule's order: after 20 and 12345, EEEE takes 0123 (1.23) and NNNNN
    // takes 01250 (1.250).
    QTest::newRow("amount then weight")
        << "EEEENNNNN" << 2 << 3 << "20123450123012507" << true << "12345" << 1.23 << 1.25;
    // The rule characters lie over 12345: the first EE covers 12, read as 0.12, and the 45 under
    // the second EE is left out.
    QTest::newRow("split amount run reads its first part")
        << "EEXEE" << 2 << 3 << "2012345123459" << true << "12345" << 0.12 << 0.0;
    QTest::newRow("amount places 0")
        << "EEEEE" << 0 << 3 << "2012345001234" << true << "12345" << 123.0 << 0.0;
    // Six places do not fit into five digits, so the value stays 123 and is not shifted to
    // 0.000123.
    QTest::newRow("amount places beyond the digits")
        << "EEEEE" << 6 << 3 << "2012345001234" << true << "12345" << 123.0 << 0.0;
    // A rule without E or N still gives a label with its product code; only amount and weight stay
    // 0.
    QTest::newRow("rule with neither")
        << "XXXXX" << 2 << 3 << "2012345001234" << true << "12345" << 0.0 << 0.0;
    // This rule needs 2 + 5 + 12 + 1 = 20 characters, so a code of 13 is refused even though its
    // flag matches.
    QTest::newRow("a 13-character code under a 12-character rule")
        << "EEEEEENNNNNN" << 2 << 3 << "2012345001234" << false << "" << 0.0 << 0.0;
    QTest::newRow("exactly 20 under a 12-character rule")
        << "EEEEEENNNNNN" << 2 << 3 << "20123450012340012509" << true << "12345" << 12.34 << 1.25;
    QTest::newRow("another flag") << "EEEEE" << 2 << 3 << "2112345001234" << false << "" << 0.0
                                  << 0.0;
    QTest::newRow("plain barcode")
        << "EEEEE" << 2 << 3 << "6921168509256" << false << "" << 0.0 << 0.0;
    QTest::newRow("empty code") << "EEEEE" << 2 << 3 << "" << false << "" << 0.0 << 0.0;
}

void TestScaleLabels::getWEN()
{
    QFETCH(QString, rule);
    QFETCH(int, amtPlace);
    QFETCH(int, countPlace);
    QFETCH(QString, code);
    QFETCH(bool, isLabel);
    QFETCH(QString, productCode);
    QFETCH(double, amount);
    QFETCH(double, weight);
    AppProperty::RuleCode = rule;
    AppProperty::AmtPlace = amtPlace;
    AppProperty::CountPlace = countPlace;

    // A key absent from a QJsonObject reads as false, an empty string or 0, so the rows for other
    // codes hold whether the fields are left out or empty.
    const QJsonObject label = ScaleLabels::getWEN(code);
    QCOMPARE(label.value("isScaleProduct").toBool(), isLabel);
    QCOMPARE(label.value("ProductCode").toString(), productCode);
    QCOMPARE(label.value("ProductAmt").toDouble(), amount);
    QCOMPARE(label.value("ProductWeight").toDouble(), weight);

    // A shop without a flag has no labels at all.
    AppProperty::ScaleNO.clear();
    QVERIFY(!ScaleLabels::getWEN(code).value("isScaleProduct").toBool());
}

void TestScaleLabels::quantity_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("linePrice");

    QTest::newRow("weight") << "NNNNN"
                            << "2010001012505" << 3 << 12.8 << 1.25 << 12.8;
    // An amount label carries no weight, so the count is amount / price: 12.80 / 12.80 = 1.
    QTest::newRow("amount of exactly one kg") << "EEEEE"
                                              << "2010001012809" << 3 << 12.8 << 1.0 << 12.8;
    QTest::newRow("amount over the price") << "EEEEE"
                                           << "2010002005003" << 3 << 6.98 << 0.716 << 6.98;
    // 5.00 / 6.98 = 0.71633 becomes 0.72 here and 0.716 in the row above. Dropping digits would
    // give 0.71, so the count is rounded.
    QTest::newRow("two count places") << "EEEEE"
                                      << "2010002005003" << 2 << 6.98 << 0.72 << 6.98;
    // 0.01 / 28.00 = 0.00036 would round to 0 and the goods would go out free; the count is raised
    // to 0.001, the smallest step of three places.
    QTest::newRow("never below the smallest step") << "EEEEE"
                                                   << "2010003000012" << 3 << 28.0 << 0.001 << 28.0;
    // With price 0 there is nothing to divide by, so the label's 12.80 becomes the unit price of a
    // single piece.
    QTest::newRow("price 0: one at the label's amount")
        << "EEEEE"
        << "2010003012805" << 3 << 0.0 << 1.0 << 12.8;
    // A weight of 0 does not win over a printed amount: the count comes from 12.80 / 12.80.
    QTest::newRow("weight 0 beside an amount") << "EEEEENNNNN"
                                               << "201000101280000007" << 3 << 12.8 << 1.0 << 12.8;
    // With neither weight nor amount the count stays 0; the smallest step is not applied here.
    QTest::newRow("weight 0 and no amount") << "NNNNN"
                                            << "2010001000005" << 3 << 12.8 << 0.0 << 12.8;
}

void TestScaleLabels::quantity()
{
    QFETCH(QString, rule);
    QFETCH(QString, code);
    QFETCH(int, countPlace);
    QFETCH(double, price);
    QFETCH(double, count);
    QFETCH(double, linePrice);
    AppProperty::RuleCode = rule;
    // Set in AppProperty as well as passed to quantity(), because completeProduct() gets no places
    // argument and must still arrive at the same count.
    AppProperty::CountPlace = countPlace;
    const ScaleLabel label = ScaleLabels::parse(code);
    QVERIFY(label.isScaleProduct);
    QCOMPARE(ScaleLabels::quantity(label, price, countPlace), count);
    QCOMPARE(ScaleLabels::scaleUnitPrice(label, price), linePrice);

    const QJsonObject completed =
        ScaleLabels::completeProduct(product("P1", "10001", price), label);
    QCOMPARE(completed.value("isScaleProduct").toBool(), true);
    QCOMPARE(completed.value("ProductWeight").toDouble(), count);
    QCOMPARE(completed.value("ProductSalePrice").toDouble(), linePrice);
    // ProductPrice holds the label's amount, not a unit price, so it is 0 for a label that has
    // only a weight.
    QCOMPARE(completed.value("ProductPrice").toDouble(), label.productAmt);
}

void TestScaleLabels::amountOnlyLabelOnTheBill()
{
    AppProperty::RuleCode = QStringLiteral("EEEEE");
    const ScaleLabel label = ScaleLabels::parse(QStringLiteral("2010002005003"));
    TestBill bill;
    QJsonObject banana = ScaleLabels::completeProduct(product("P23", "10002", 6.98, {}, 60), label);
    banana.insert("QueryType", 2);
    const SalePricing::Outcome out = bill.add(banana);
    QVERIFY(out.applied);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("0.716"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("5.00"));

    // A second label adds its quantity to the line.
    bill.add(banana);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("1.432"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("10.00"));
    // The outcome was copied from the first add, so it still shows 0.716 after the second one.
    QCOMPARE(out.totals.totalCount, QStringLiteral("0.716"));
}

// A label of 123.44 for goods at 10.00 a kilo, counts of two decimals: the count is 12.34
// (12.344 cut to the count's decimals), and the line charges the 123.44 the label says,
// not 12.34 x 10.00 = 123.40, through every later pass and a second label.
void TestScaleLabels::labelAmountIsWhatTheLineCharges()
{
    AppProperty::RuleCode = QStringLiteral("EEEEE");
    AppProperty::CountPlace = 2;
    const ScaleLabel label = ScaleLabels::parse(QStringLiteral("2010002123443"));
    QCOMPARE(label.productAmt, 123.44);
    TestBill bill;
    QJsonObject goods = ScaleLabels::completeProduct(product("P23", "10002", 10, {}, 600), label);
    SalePricing::Outcome out = bill.add(goods);
    QVERIFY(out.applied);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("12.34"));
    QCOMPARE(bill.cell(0, Col::Price), QStringLiteral("10.00"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("123.44"));
    QCOMPARE(out.totals.fareceAmt, QStringLiteral("123.44"));

    // Both passes work over the whole bill again; neither may replace the label's amount by count
    // x price.
    SalePricing::judgeFullReduProduct(bill.model, bill.state);
    out = SalePricing::calTotalAmt(bill.model, bill.state);
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("123.44"));
    QCOMPARE(out.totals.totalAmt, QStringLiteral("123.44"));

    // Two labels: 246.88 for 24.68.
    out = bill.add(goods);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("24.68"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("246.88"));
    QCOMPARE(out.totals.fareceAmt, QStringLiteral("246.88"));

    // The cashier's discount of 90 % applies to what the labels say: 222.192.
    out = bill.type(0, Col::DiscountRate, QStringLiteral("90"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("222.19"));
}

// Provides main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// this .cpp file.
QTEST_MAIN(TestScaleLabels)
#include "tst_scalelabels.moc"
