// Barcode-scale labels: reading a label under weight-only, amount-only and mixed rules,
// codes that are no labels, and what a label puts on the line of its product. The
// product's record completed from a label, and the label's effect on a bill, are tested
// beside the bill (tests/Sale/tst_scalelabels.cpp).

#include "scale/scalelabels.h"

#include <QtTest>

// Qt Test finds the slots by name: a _data slot fills its table first, then its partner runs once
// per row, so the two names must stay paired. getWEN checks ScaleLabels::parse alone, which cuts a
// code into product code, amount and weight. quantity starts from the same parse call and carries
// its result on to the count, the unit price and the finished line, so a fault in parsing can show
// up in both tests. Rows share no state.
class TestScaleLabels : public QObject
{
    Q_OBJECT

private slots:
    void getWEN_data();
    void getWEN();
    void quantity_data();
    void quantity();
};

// The one table of label readings; the app's reader under the shop's settings is checked
// against a few of these rows in tests/Lines/tst_elescale.cpp.
void TestScaleLabels::getWEN_data()
{
    // Row values are matched to columns by position and fetched by name in getWEN(), so every <<
    // list keeps this order and these types: a double column takes 0.0, not 0.
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("amtPlace");
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("isLabel");
    QTest::addColumn<QString>("productCode");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("weight");

    const QString f = QStringLiteral("20");
    // The code splits as 20 12345 00123 4: flag, five characters of product code, one character
    // per rule letter, and a last one that enters no figure. 00123 with two amount places is 1.23.
    QTest::newRow("amount only") << f << "EEEEE" << 2 << 3 << "2012345001234" << true << "12345"
                                 << 1.23 << 0.0;
    QTest::newRow("weight only") << f << "NNNNN" << 2 << 3 << "2012345012505" << true << "12345"
                                 << 0.0 << 1.25;
    // Same code as the row above: 01250 is 1.250 with three count places and 12.50 with two.
    QTest::newRow("weight with two count places")
        << f << "NNNNN" << 2 << 2 << "2012345012505" << true << "12345" << 0.0 << 12.5;
    // Nine rule letters make a code of 17: 20 12345 0123 01250 7. Each letter claims the digit at
    // its own position.
    QTest::newRow("amount then weight")
        << f << "EEEENNNNN" << 2 << 3 << "20123450123012507" << true << "12345" << 1.23 << 1.25;
    QTest::newRow("weight then amount")
        << f << "NNNNNEEEEEE" << 2 << 3 << "2054321075000029900" << true << "54321" << 29.9 << 7.5;
    // Only the leading EE is read, 12 giving 0.12. Joining both runs would give 1245, or 12.45.
    QTest::newRow("split amount run reads its first part")
        << f << "EEXEE" << 2 << 3 << "2012345123459" << true << "12345" << 0.12 << 0.0;
    QTest::newRow("positions of other characters are skipped")
        << f << "XXEEE" << 2 << 3 << "2012345991235" << true << "12345" << 1.23 << 0.0;
    QTest::newRow("amount places 0")
        << f << "EEEEE" << 0 << 3 << "2012345001234" << true << "12345" << 123.0 << 0.0;
    // Six places cannot be cut from five digits, so 00123 stays a whole 123, just as with 0
    // places.
    QTest::newRow("amount places beyond the digits")
        << f << "EEEEE" << 6 << 3 << "2012345001234" << true << "12345" << 123.0 << 0.0;
    // Flag and length alone make this a label: the product code is still read though the rule asks
    // for no figure.
    QTest::newRow("rule with neither")
        << f << "XXXXX" << 2 << 3 << "2012345001234" << true << "12345" << 0.0 << 0.0;
    // 14 characters where five rule letters call for 13. A code turned down comes back with no
    // product code and zero figures, not half filled.
    QTest::newRow("one character too many")
        << f << "EEEEE" << 2 << 3 << "20123450012345" << false << "" << 0.0 << 0.0;
    // With a 12-character rule only codes of 20 characters are labels.
    QTest::newRow("a 13-character code under a 12-character rule")
        << f << "EEEEEENNNNNN" << 2 << 3 << "2012345001234" << false << "" << 0.0 << 0.0;
    // 2 + 5 + 12 + 1 = 20 characters; 001234 is 12.34 and 001250 is 1.250.
    QTest::newRow("exactly 20 under a 12-character rule")
        << f << "EEEEEENNNNNN" << 2 << 3 << "20123450012340012509" << true << "12345" << 12.34
        << 1.25;
    QTest::newRow("another flag") << f << "EEEEE" << 2 << 3 << "2112345001234" << false << "" << 0.0
                                  << 0.0;
    // The length of 13 fits, so it is the leading 69 that rules this code out.
    QTest::newRow("plain barcode")
        << f << "EEEEE" << 2 << 3 << "6921168509256" << false << "" << 0.0 << 0.0;
    QTest::newRow("the shop set no flag")
        << ""
        << "EEEEE" << 2 << 3 << "2012345001234" << false << "" << 0.0 << 0.0;
    QTest::newRow("empty code") << f << "EEEEE" << 2 << 3 << "" << false << "" << 0.0 << 0.0;
}

void TestScaleLabels::getWEN()
{
    QFETCH(QString, flag);
    QFETCH(QString, rule);
    QFETCH(int, amtPlace);
    QFETCH(int, countPlace);
    QFETCH(QString, code);
    QFETCH(bool, isLabel);
    QFETCH(QString, productCode);
    QFETCH(double, amount);
    QFETCH(double, weight);
    const ScaleLabel label = ScaleLabels::parse(code, flag, rule, amtPlace, countPlace);
    QCOMPARE(label.isScaleProduct, isLabel);
    QCOMPARE(label.productCode, productCode);
    QCOMPARE(label.productAmt, Money::fromYuan(amount));
    // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 matches only an
    // exact zero.
    QCOMPARE(label.productWeight, weight);

    // A shop without a flag has no labels at all.
    QVERIFY(!ScaleLabels::parse(code, QString(), rule, amtPlace, countPlace).isScaleProduct);
}

void TestScaleLabels::quantity_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("code");
    // Used twice by quantity(): it places the decimal point of the weight in parse and sets the
    // step to which a worked-out count is rounded.
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("linePrice");
    // The line takes the label's amount as its price (the product has none) ...
    QTest::addColumn<bool>("pricedByLabel");
    // ... or charges the label's amount for a count worked out from it.
    QTest::addColumn<bool>("chargesLabelAmount");

    QTest::newRow("weight") << "NNNNN"
                            << "2010001012505" << 3 << 12.8 << 1.25 << 12.8 << false << false;
    QTest::newRow("amount of exactly one kg")
        << "EEEEE"
        << "2010001012809" << 3 << 12.8 << 1.0 << 12.8 << false << true;
    // 5.00 / 6.98 = 0.71633, which is 0.716 at three places.
    QTest::newRow("amount over the price")
        << "EEEEE"
        << "2010002005003" << 3 << 6.98 << 0.716 << 6.98 << false << true;
    // 0.72 x 6.98 = 5.0256, no longer the 5.00 on the label. This is why a worked-out count comes
    // with chargesLabelAmount.
    QTest::newRow("two count places")
        << "EEEEE"
        << "2010002005003" << 2 << 6.98 << 0.72 << 6.98 << false << true;
    // 0.01 / 28 = 0.00036 would round to a count of 0, so it is raised to one step, 0.001.
    QTest::newRow("never below the smallest step")
        << "EEEEE"
        << "2010003000012" << 3 << 28.0 << 0.001 << 28.0 << false << true;
    // Nothing can be divided by a price of 0. The count becomes 1 and 12.80 the unit price; their
    // product is already the label's amount, so chargesLabelAmount stays false.
    QTest::newRow("price 0: one at the label's amount")
        << "EEEEE"
        << "2010003012805" << 3 << 0.0 << 1.0 << 12.8 << true << false;
    QTest::newRow("price 0 and an amount of 0: one at no price")
        << "EEEEE"
        << "2010003000005" << 3 << 0.0 << 1.0 << 0.0 << false << false;
    QTest::newRow("price 0 and a weight: the weight at no price")
        << "NNNNN"
        << "2010001012505" << 3 << 0.0 << 1.25 << 0.0 << false << false;
    // Beside an amount, a weight of 0 is treated as missing: 12.80 / 12.8 = 1.
    QTest::newRow("weight 0 beside an amount")
        << "EEEEENNNNN"
        << "201000101280000007" << 3 << 12.8 << 1.0 << 12.8 << false << true;
    // A scale that prints both cut its own figure: 9.99 x 0.456 = 4.55544, printed 4.55.
    QTest::newRow("weight beside an amount: the amount is charged")
        << "EEEEENNNNN"
        << "201009900455004560" << 3 << 9.99 << 0.456 << 9.99 << false << true;
    // An amount of 0 must not be charged, or 0.456 would be sold for nothing.
    QTest::newRow("weight beside an amount of 0: the weight at the price")
        << "EEEEENNNNN"
        << "201009900000004560" << 3 << 9.99 << 0.456 << 9.99 << false << false;
    QTest::newRow("weight 0 and no amount")
        << "NNNNN"
        << "2010001000005" << 3 << 12.8 << 0.0 << 12.8 << false << false;
}

void TestScaleLabels::quantity()
{
    QFETCH(QString, rule);
    QFETCH(QString, code);
    QFETCH(int, countPlace);
    QFETCH(double, price);
    QFETCH(double, count);
    QFETCH(double, linePrice);
    QFETCH(bool, pricedByLabel);
    QFETCH(bool, chargesLabelAmount);
    const ScaleLabel label = ScaleLabels::parse(code, QStringLiteral("20"), rule, 2, countPlace);
    // A mistyped code stops here instead of failing later on figures that were not read.
    QVERIFY(label.isScaleProduct);
    const UnitPrice unitPrice = UnitPrice::fromYuan(price);
    QCOMPARE(ScaleLabels::quantity(label, unitPrice, countPlace), Quantity::fromDouble(count));
    QCOMPARE(ScaleLabels::scaleUnitPrice(label, unitPrice), UnitPrice::fromYuan(linePrice));

    // lineOf() must give the same count and price as the two separate calls above; only the two
    // flags are new.
    const ScaleLabels::LabelLine line = ScaleLabels::lineOf(label, unitPrice, countPlace);
    QCOMPARE(line.quantity, Quantity::fromDouble(count));
    QCOMPARE(line.unitPrice, UnitPrice::fromYuan(linePrice));
    QCOMPARE(line.pricedByLabel, pricedByLabel);
    QCOMPARE(line.chargesLabelAmount, chargesLabelAmount);
}

QTEST_GUILESS_MAIN(TestScaleLabels)
#include "tst_scalelabels.moc"
