// The return's figures without a screen: the count check of a line, the refund after the
// bill reduction and the full reduction, and the points taken back from the member. Every
// figure is worked out by hand.

#include "returns/returnfigures.h"

#include <QtTest>

using namespace Returns;

namespace {

// A line of a sale returned whole at the price it was charged, earning by `rule`.
ReturnLine soldLine(qint64 count, qint64 priceFen, double rule)
{
    ReturnLine l;
    l.ofSale = true;
    l.count = Quantity::units(count);
    l.sold = l.left = l.count;
    l.afterDiscountPrice = l.originalSalePrice = Money::fromFen(priceFen);
    l.price = l.afterPrice = UnitPrice::of(l.originalSalePrice);
    l.amount = Money::fromFen(priceFen * count);
    l.pointRule = rule;
    return l;
}

} // namespace

class TestReturnFigures : public QObject
{
    Q_OBJECT

private slots:
    void countCheck_data();
    void countCheck();
    void countCheckOfABox_data();
    void countCheckOfABox();
    void refund_data();
    void refund();
    void points_data();
    void points();
    void pointsOfLinesThatHoldTheirCharges();
    void pointsLeftOfTheSale_data();
    void pointsLeftOfTheSale();
    void repricing_data();
    void repricing();
    void priceRates_data();
    void priceRates();
};

void TestReturnFigures::countCheck_data()
{
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<double>("left"); // -1: a line without a sale
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("failure");
    const QString over = QStringLiteral("退货数量大于未退货数量");
    const QString range = QStringLiteral("数量必须大于0小于10亿");
    QTest::newRow("all that is left") << 3 << 3.0 << "3"
                                      << "";
    QTest::newRow("one more") << 3 << 3.0 << "4" << over;
    QTest::newRow("zero") << 3 << 3.0 << "0" << range;
    QTest::newRow("a thousand million") << 3 << -1.0 << "1000000000" << range;
    QTest::newRow("no limit") << 3 << -1.0 << "999999999"
                              << "";
    // A count that is no number reads 0: a line's count cannot be empty.
    QTest::newRow("empty") << 3 << 3.0 << "" << range;
    // Three decimals: 1.235 left lets 1.235 through and refuses 1.236.
    QTest::newRow("1.235 of 1.235") << 3 << 1.235 << "1.235"
                                    << "";
    QTest::newRow("1.236 of 1.235") << 3 << 1.235 << "1.236" << over;
    QTest::newRow("two decimals") << 2 << 1.5 << "1.50"
                                  << "";
}

void TestReturnFigures::countCheck()
{
    QFETCH(int, countPlace);
    QFETCH(double, left);
    QFETCH(QString, count);
    QFETCH(QString, failure);
    // A line of a sale with `left` still returnable, or a line without one (no limit).
    ReturnLine line;
    if (left >= 0) {
        line.ofSale = true;
        line.left = Quantity::fromDouble(left);
        line.sold = line.left;
    }
    line.count = Quantity::fromText(count);
    QCOMPARE(countProblem(line, countPlace), failure);
}

void TestReturnFigures::countCheckOfABox_data()
{
    QTest::addColumn<double>("left"); // -1: a line without a sale
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("failure");
    const QString whole = QStringLiteral("当为副单位时，数量必须为整数");
    QTest::newRow("1.5 boxes without a sale") << -1.0 << "1.5" << whole;
    QTest::newRow("1 box without a sale") << -1.0 << "1" << QString();
    QTest::newRow("2.001 boxes without a sale") << -1.0 << "2.001" << whole;
    QTest::newRow("0.5 of 2 boxes sold") << 2.0 << "0.5" << whole;
    QTest::newRow("2 of 2 boxes sold") << 2.0 << "2" << QString();
    // More than is left is told first: whole or not, it cannot go back.
    QTest::newRow("2.5 of 2 boxes sold")
        << 2.0 << "2.5" << QStringLiteral("退货数量大于未退货数量");
}

void TestReturnFigures::countCheckOfABox()
{
    QFETCH(double, left);
    QFETCH(QString, count);
    QFETCH(QString, failure);
    // A box of 24 bottles of water, at 45.00.
    ReturnLine line;
    line.unit = line.unitName = QStringLiteral("箱");
    line.unitRatio = 24;
    line.mainUnitName = QStringLiteral("瓶");
    line.price = UnitPrice::of(Money::fromFen(4500));
    line.afterDiscountPrice = Money::fromFen(4500);
    if (left >= 0) {
        line.ofSale = true;
        line.left = Quantity::fromDouble(left);
        line.sold = line.left;
    }
    line.count = Quantity::fromText(count);
    QCOMPARE(countProblem(line, 3), failure);
}

void TestReturnFigures::refund_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<double>("fullReduction");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("rate 80") << 50.0 << "80" << 0 << 0.0 << "40.00" << false;
    QTest::newRow("amount 5") << 50.0 << "5" << 1 << 0.0 << "45.00" << false;
    // The rate is taken of what the full reduction leaves: 47 x 80 %.
    QTest::newRow("rate 80, full 3") << 50.0 << "80" << 0 << 3.0 << "37.60" << false;
    QTest::newRow("amount 5, full 3") << 50.0 << "5" << 1 << 3.0 << "42.00" << false;
    QTest::newRow("empty rate") << 50.0 << "" << 0 << 3.0 << "47.00" << false;
    QTest::newRow("empty amount") << 50.0 << "" << 1 << 0.0 << "50.00" << false;
    QTest::newRow("the whole total") << 50.0 << "50" << 1 << 0.0 << "0.00" << false;
    QTest::newRow("a cent more") << 50.0 << "50.01" << 1 << 0.0 << "-0.01" << true;
    // 33.33 x 33 % = 10.9989
    QTest::newRow("rounded") << 33.33 << "33" << 0 << 0.0 << "11.00" << false;
    // 0.35 x 90 % = 0.315: half a fen, up (binary arithmetic read 0.31499... and gave 0.31).
    QTest::newRow("half a fen at 90") << 0.35 << "90" << 0 << 0.0 << "0.32" << false;
}

void TestReturnFigures::refund()
{
    QFETCH(double, total);
    QFETCH(QString, text);
    QFETCH(int, byAmount);
    QFETCH(double, fullReduction);
    QFETCH(QString, refund);
    QFETCH(bool, tooLarge);
    ReturnState s;
    s.reductionByAmount = byAmount;
    s.fullReduAmt = Money::fromYuan(fullReduction);
    const BillDiscount typed = BillDiscount::read(byAmount, text);
    QCOMPARE(Returns::refund(Money::fromYuan(total), typed, s, 2).text(2), refund);
    QCOMPARE(reductionTooLarge(Money::fromYuan(total), typed), tooLarge);
}

void TestReturnFigures::points_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<double>("fullReduction");
    QTest::addColumn<QString>("points");
    // Lines 2 x 10.00 (a point per yuan) and 1 x 15.00 (per 2 yuan): the last line's rule
    // divides the whole base. 35 - 5 = 30, at 80 %: 24, per 2: 12.
    QTest::newRow("rate 80, full 5") << true << "80" << 0 << 5.0 << "12";
    QTest::newRow("no reduction") << true << "" << 0 << 0.0 << "17";
    // 35 less its share of 7 over a total of 35: 28, per 2: 14.
    QTest::newRow("amount 7") << true << "7" << 1 << 0.0 << "14";
    QTest::newRow("full reduction beyond the base") << true << "" << 0 << 40.0 << "0";
    QTest::newRow("guest") << false << "80" << 0 << 5.0 << QString();
}

void TestReturnFigures::points()
{
    QFETCH(bool, member);
    QFETCH(QString, text);
    QFETCH(int, byAmount);
    QFETCH(double, fullReduction);
    QFETCH(QString, points);
    ReturnBill bill;
    bill.add(soldLine(2, 1000, 1));
    bill.add(soldLine(1, 1500, 2));
    ReturnState state;
    state.clientId = member ? QStringLiteral("C1") : QString();
    state.reductionByAmount = byAmount;
    state.fullReduAmt = Money::fromYuan(fullReduction);
    QCOMPARE(bill.total(), Money::fromFen(3500));
    QCOMPARE(bill.count(), Quantity::units(3));
    const std::optional<qint64> got =
        Returns::points(bill, state, bill.total(), BillDiscount::read(byAmount, text));
    QCOMPARE(got.has_value(), !points.isNull());
    if (got)
        QCOMPARE(QString::number(*got), points);
}

// Lines that hold what the sale charged them after its reductions count at what they
// refund, not at their prices: 2 x 10.00 charged 16.40 and 15.00 charged 12.30 are 28.70,
// per 2: 14 (the prices would give 17).
void TestReturnFigures::pointsOfLinesThatHoldTheirCharges()
{
    ReturnBill bill;
    ReturnLine first = soldLine(2, 1000, 1);
    first.amount = Money::fromFen(1640);
    ReturnLine second = soldLine(1, 1500, 2);
    second.amount = Money::fromFen(1230);
    bill.add(first);
    bill.add(second);
    ReturnState state;
    state.clientId = QStringLiteral("C1");
    state.linesHoldCharges = true;
    QCOMPARE(Returns::points(bill, state, bill.total(), BillDiscount()), 14);
    bill.remove(0);
    // 12.30 per 2: 6.
    QCOMPARE(Returns::points(bill, state, bill.total(), BillDiscount()), 6);
}

// A sale earns its points on its whole amount; its parts, each counted down on its own,
// earn fewer together. A return takes back no more than is left of what the sale earned,
// and the one that takes its last goods takes back all that is left. Member 8005's sale of
// 62.60 earned 6 (a point per 10 yuan).
void TestReturnFigures::pointsLeftOfTheSale_data()
{
    QTest::addColumn<qint64>("refundFen"); // what the lines refund, at 10 yuan a point
    QTest::addColumn<int>("pointsLeft");   // -1: the server did not say
    QTest::addColumn<bool>("last");
    QTest::addColumn<qint64>("points");
    // The first part, 19.40: 1.94 points, 1; 6 are left.
    QTest::newRow("a part") << qint64(1940) << 6 << false << qint64(1);
    // The rest, 43.20: 4.32 points would leave the member a point for goods all returned;
    // the 5 left go back.
    QTest::newRow("the last part") << qint64(4320) << 5 << true << qint64(5);
    // A part that would take back more than is left takes what is left.
    QTest::newRow("a part beyond what is left") << qint64(4320) << 3 << false << qint64(3);
    QTest::newRow("nothing left") << qint64(4320) << 0 << true << qint64(0);
    // Without word of what is left, the part's own.
    QTest::newRow("unknown") << qint64(4320) << -1 << true << qint64(4);
}

void TestReturnFigures::pointsLeftOfTheSale()
{
    QFETCH(qint64, refundFen);
    QFETCH(int, pointsLeft);
    QFETCH(bool, last);
    QFETCH(qint64, points);
    ReturnBill bill;
    ReturnLine line = soldLine(1, refundFen, 10);
    bill.add(line);
    ReturnState state;
    state.clientId = QStringLiteral("C0005");
    state.linesHoldCharges = true;
    if (pointsLeft >= 0)
        state.pointsLeft = pointsLeft;
    QCOMPARE(Returns::points(bill, state, bill.total(), BillDiscount(), last), points);
    // A guest takes back nothing, and a return without lines is no last return.
    state.clientId.clear();
    QVERIFY(!Returns::points(bill, state, bill.total(), BillDiscount(), last));
    state.clientId = QStringLiteral("C0005");
    QCOMPARE(Returns::points(ReturnBill(), state, Money(), BillDiscount(), true), 0);
}

void TestReturnFigures::repricing_data()
{
    QTest::addColumn<qint64>("countMilli");
    QTest::addColumn<qint64>("rateBp"); // the line's rate, in hundredths of a percent
    QTest::addColumn<bool>("newRate");
    QTest::addColumn<qint64>("afterFen");
    QTest::addColumn<qint64>("amountFen");
    // A free line of 6.98, shown at 6.14 (88 %): 6.98 x 88 % = 6.1424 a unit.
    // Three: 18.4272, 18.43.
    QTest::newRow("a new count") << qint64(3000) << qint64(8800) << false << qint64(614)
                                 << qint64(1843);
    // 50 %: 3.49 a unit, two 6.98.
    QTest::newRow("a new rate") << qint64(2000) << qint64(5000) << true << qint64(349)
                                << qint64(698);
    // 33 %: 2.3034 a unit, shown 2.30; one is 2.30.
    QTest::newRow("a rate of 33") << qint64(1000) << qint64(3300) << true << qint64(230)
                                  << qint64(230);
    // 0.5 kg at 6.1424: 3.0712, 3.07.
    QTest::newRow("half a unit") << qint64(500) << qint64(8800) << false << qint64(614)
                                 << qint64(307);
}

void TestReturnFigures::repricing()
{
    QFETCH(qint64, countMilli);
    QFETCH(qint64, rateBp);
    QFETCH(bool, newRate);
    QFETCH(qint64, afterFen);
    QFETCH(qint64, amountFen);
    ReturnLine l;
    l.originalSalePrice = Money::fromFen(698);
    l.price = UnitPrice::of(l.originalSalePrice);
    l.afterDiscountPrice = Money::fromFen(614);
    l.discountRate = Rate::fromBasisPoints(rateBp);
    l.count = Quantity::fromMilli(countMilli);
    const ReturnLine r = repriced(l, newRate, 3);
    QCOMPARE(r.afterDiscountPrice, Money::fromFen(afterFen));
    QCOMPARE(r.amount, Money::fromFen(amountFen));
    QCOMPARE(r.count, l.count);
}

void TestReturnFigures::priceRates_data()
{
    QTest::addColumn<qint64>("priceFen");
    QTest::addColumn<qint64>("listFen");
    QTest::addColumn<double>("rate");
    QTest::newRow("8.00 of 10.00") << qint64(800) << qint64(1000) << 80.0;
    QTest::newRow("the whole price") << qint64(698) << qint64(698) << 100.0;
    // 6.50 / 6.98 = 0.931232...
    QTest::newRow("6.50 of 6.98") << qint64(650) << qint64(698) << 93.1232;
    QTest::newRow("a product priced 0") << qint64(500) << qint64(0) << 100.0;
}

void TestReturnFigures::priceRates()
{
    QFETCH(qint64, priceFen);
    QFETCH(qint64, listFen);
    QFETCH(double, rate);
    QVERIFY(qAbs(priceRate(Money::fromFen(priceFen), UnitPrice::of(Money::fromFen(listFen))) -
                 rate) < 0.0001);
}

QTEST_MAIN(TestReturnFigures)
#include "tst_returnfigures.moc"
