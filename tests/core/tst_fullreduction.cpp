// Full-reduction offers over bills: the reduction granted, the amount due, each line's
// share (which add up to the reduction exactly), the badge, offers per activity and for
// the whole bill, repeating or not, with a member, and after lines change.

#include "pricingbill.h"

#include <QtTest>

using namespace pricingtest;

Q_DECLARE_METATYPE(QList<double>)

namespace {

// One line per price, each a product of its own under the offer.
SalePricing::Outcome addLines(TestBill &bill, const QList<double> &prices,
                              const SalePricing::Promotion &deal, int firstId = 1)
{
    SalePricing::Outcome out;
    int id = firstId;
    for (double price : prices) {
        const QString n = QString::number(id++);
        out = bill.add(product(QStringLiteral("P") + n, QStringLiteral("6900") + n, price, deal));
    }
    return out;
}

} // namespace

class TestFullReduction : public QObject
{
    Q_OBJECT

private slots:
    void bills_data();
    void bills();
    void twoActivitiesApart();
    void lineWithoutActivityFormsNoGroup();
    void removingALineTakesTheReductionAway();
    void wholeBillOfferStopsApplying();
    void lineOutsideTheWholeBillOffer();
    void bothPassesTestTheBillTotal();
    void memberCountsAtListPriceWithoutFolding();
    void memberPriceKeptToTheCent();
    void halfFenSubtotalsCountOnce_data();
    void halfFenSubtotalsCountOnce();
};

void TestFullReduction::bills_data()
{
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<SalePricing::Promotion>("deal");
    QTest::addColumn<QString>("reduction");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QStringList>("shares");

    const SalePricing::Promotion off20 = offer(QStringLiteral("HD1"), 100, 20);
    QTest::newRow("60 and 50 under 100 off 20") << QList<double>{60, 50} << off20 << "20.00"
                                                << "90.00" << QStringList{"10.91", "9.09"};
    QTest::newRow("three of 40 under 100 off 10")
        << QList<double>{40, 40, 40} << offer(QStringLiteral("HD1"), 100, 10) << "10.00"
        << "110.00" << QStringList{"3.33", "3.33", "3.34"};
    QTest::newRow("repeating 100 off 20 on 250")
        << QList<double>{100, 150} << offer(QStringLiteral("HD1"), 100, 20, 1) << "40.00"
        << "210.00" << QStringList{"16.00", "24.00"};
    QTest::newRow("repeating on lines worth 230")
        << QList<double>{110, 120} << offer(QStringLiteral("HD1"), 100, 20, 1) << "40.00"
        << "190.00" << QStringList{"19.13", "20.87"};
    QTest::newRow("below the threshold") << QList<double>{60, 30} << off20 << "0.00"
                                         << "90.00" << QStringList{"0.00", "0.00"};
    QTest::newRow("exactly the threshold") << QList<double>{60, 40} << off20 << "20.00"
                                           << "80.00" << QStringList{"12.00", "8.00"};

    const SalePricing::Promotion bill10 = offer(QStringLiteral("HD9"), 100, 10, 0, 2);
    QTest::newRow("whole bill 100 off 10 on 250") << QList<double>{50, 200} << bill10 << "10.00"
                                                  << "240.00" << QStringList{"2.00", "8.00"};
    QTest::newRow("whole bill repeating on 250")
        << QList<double>{50, 200} << offer(QStringLiteral("HD9"), 100, 10, 1, 2) << "20.00"
        << "230.00" << QStringList{"4.00", "16.00"};
    QTest::newRow("whole bill repeating on 99.99")
        << QList<double>{99.99} << offer(QStringLiteral("HD9"), 100, 10, 1, 2) << "0.00"
        << "99.99" << QStringList{"0.00"};
    QTest::newRow("an offer without a threshold grants nothing")
        << QList<double>{10} << offer(QStringLiteral("HD1"), 0, 5, 1) << "0.00"
        << "10.00" << QStringList{"0.00"};
}

void TestFullReduction::bills()
{
    QFETCH(QList<double>, prices);
    QFETCH(SalePricing::Promotion, deal);
    QFETCH(QString, reduction);
    QFETCH(QString, due);
    QFETCH(QStringList, shares);

    TestBill bill;
    const SalePricing::Outcome out = addLines(bill, prices, deal);
    QCOMPARE(out.totals.fullReduAmt.text(), reduction);
    QCOMPARE(out.totals.due.text(2), due);
    QCOMPARE(bill.column(Col::FullProporAmt), shares);
    QCOMPARE(out.totals.reductionBadge,
             reduction == QLatin1String("0.00")
                 ? QString()
                 : QStringLiteral("已减") + reduction + QStringLiteral("元"));
    double sum = 0;
    for (const QString &s : shares)
        sum += s.toDouble();
    QCOMPARE(QString::number(sum, 'f', 2), reduction);
}

void TestFullReduction::twoActivitiesApart()
{
    TestBill bill;
    addLines(bill, {20, 15}, offer(QStringLiteral("HD1"), 30, 5));
    const SalePricing::Outcome out =
        addLines(bill, {40, 20}, offer(QStringLiteral("HD2"), 50, 10, 1), 3);
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(1500));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("80.00"));
    QCOMPARE(bill.column(Col::FullProporAmt), (QStringList{"2.86", "2.14", "6.67", "3.33"}));
}

void TestFullReduction::lineWithoutActivityFormsNoGroup()
{
    TestBill bill;
    SalePricing::Promotion deal = offer(QString(), 10, 5);
    const SalePricing::Outcome out = addLines(bill, {60, 60}, deal);
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(0));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("120.00"));
}

void TestFullReduction::removingALineTakesTheReductionAway()
{
    TestBill bill;
    addLines(bill, {60, 50}, offer(QStringLiteral("HD1"), 100, 20));
    QCOMPARE(bill.state.fullReduAmt, Money::fromFen(2000));
    const SalePricing::Outcome out = SalePricing::removeLine(bill.bill, bill.state, 0);
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(0));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("50.00"));
    QVERIFY(out.totals.reductionBadge.isEmpty());
    QCOMPARE(bill.column(Col::FullProporAmt), QStringList{"0.00"});
    QCOMPARE(bill.cell(0, Col::IsMeetActivity), QStringLiteral("0"));

    // A count edit that breaks the offer does the same.
    TestBill other;
    addLines(other, {60, 50}, offer(QStringLiteral("HD1"), 100, 20));
    other.bill.set(0, Col::Quantity, QStringLiteral("0.5"));
    const SalePricing::Outcome edited =
        SalePricing::onCellEdited(other.bill, other.state, 0, Col::Quantity);
    QCOMPARE(edited.totals.fullReduAmt, Money::fromFen(0));
    QCOMPARE(edited.totals.due.text(2), QStringLiteral("80.00"));
}

void TestFullReduction::wholeBillOfferStopsApplying()
{
    TestBill bill;
    addLines(bill, {60, 50}, offer(QStringLiteral("HD9"), 100, 10, 0, 2));
    QCOMPARE(bill.column(Col::FullProporAmt), (QStringList{"5.45", "4.55"}));
    const SalePricing::Outcome out = SalePricing::removeLine(bill.bill, bill.state, 0);
    QCOMPARE(bill.column(Col::FullProporAmt), QStringList{"0.00"});
    QVERIFY(out.totals.reductionBadge.isEmpty());
    QCOMPARE(out.totals.due.text(2), QStringLiteral("50.00"));
}

void TestFullReduction::lineOutsideTheWholeBillOffer()
{
    TestBill bill;
    bill.bindMember(90);
    addLines(bill, {80}, offer(QStringLiteral("HD9"), 100, 10, 0, 2));
    const QStringList before = bill.column(Col::DiscountRate);
    // A plain product beside it: the bill is met, every line marked, none repriced.
    const SalePricing::Outcome out = bill.add(product("P7", "690007", 50));
    QCOMPARE(bill.column(Col::IsMeetActivity), (QStringList{"1", "1"}));
    QCOMPARE(bill.column(Col::DiscountRate).first(), before.first());
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(1000));
}

void TestFullReduction::bothPassesTestTheBillTotal()
{
    // With a member and a bill discount in force, the amount due is below the threshold
    // while the bill total is above it: the lines and the reduction must agree.
    TestBill bill;
    bill.bindMember(90);
    bill.state.billDiscount = BillDiscount::read(0, QStringLiteral("80"));
    const SalePricing::Outcome out =
        addLines(bill, {120}, offer(QStringLiteral("HD9"), 100, 10, 0, 2));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(1000));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("88.00"));

    // Below the threshold the member's discount applies and nothing is taken off.
    TestBill small;
    small.bindMember(90);
    const SalePricing::Outcome low =
        addLines(small, {95}, offer(QStringLiteral("HD9"), 100, 10, 0, 2));
    QCOMPARE(small.cell(0, Col::DiscountRate), QStringLiteral("90.00"));
    QCOMPARE(small.cell(0, Col::Remark), QStringLiteral("【会员折扣】"));
    QCOMPARE(low.totals.fullReduAmt, Money::fromFen(0));
    QCOMPARE(low.totals.due.text(2), QStringLiteral("85.50"));
}

void TestFullReduction::memberCountsAtListPriceWithoutFolding()
{
    // Member 90, stacking forbidden: an unedited line counts at its list price, so 105
    // meets "100 off 10" and the line loses the member's discount to the offer.
    TestBill bill;
    bill.bindMember(90);
    SalePricing::Outcome out = addLines(bill, {105}, offer(QStringLiteral("HD1"), 100, 10));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(1000));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("95.00"));

    // Below the threshold the line keeps the member's discount.
    TestBill low;
    low.bindMember(90);
    out = addLines(low, {95}, offer(QStringLiteral("HD1"), 100, 10));
    QCOMPARE(low.cell(0, Col::DiscountRate), QStringLiteral("90.00"));
    QCOMPARE(low.cell(0, Col::IsMeetActivity), QStringLiteral("0"));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("85.50"));

    // A line edited by hand counts at its discounted price: 105 at 90 % is 94.50.
    TestBill edited;
    edited.bindMember(90);
    addLines(edited, {105}, offer(QStringLiteral("HD1"), 100, 10));
    edited.bill.set(0, Col::DiscountRate, QStringLiteral("90"));
    SalePricing::onCellEdited(edited.bill, edited.state, 0, Col::DiscountRate);
    edited.bill.set(0, Col::Remark, QStringLiteral("【有改动】"));
    out = SalePricing::calTotalAmt(edited.bill, edited.state);
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(0));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("94.50"));
}

void TestFullReduction::halfFenSubtotalsCountOnce_data()
{
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QString>("reduction");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QStringList>("shares");
    // Two lines of 0.35 at the member's 90 %, stacked on the offer: each charges 0.315,
    // shown 0.32, so the bill is 0.64; towards the offer they count 0.315 + 0.315 = 0.63,
    // rounded once for the group. The shares go by the amounts over 0.63: 0.05 x 0.32 /
    // 0.63 = 0.0254, so 0.03, and the last takes the 0.02 left.
    QTest::newRow("0.63 reached") << 0.63 << "0.05"
                                  << "0.59" << QStringList{"0.03", "0.02"};
    QTest::newRow("0.64 not reached") << 0.64 << "0.00"
                                      << "0.64" << QStringList{"0.00", "0.00"};
}

void TestFullReduction::halfFenSubtotalsCountOnce()
{
    QFETCH(double, threshold);
    QFETCH(QString, reduction);
    QFETCH(QString, due);
    QFETCH(QStringList, shares);
    TestBill bill;
    bill.bindMember(90, 1);
    const SalePricing::Outcome out =
        addLines(bill, {0.35, 0.35}, offer(QStringLiteral("HD1"), threshold, 0.05));
    QCOMPARE(bill.column(Col::Amount), (QStringList{"0.32", "0.32"}));
    QCOMPARE(out.totals.fullReduAmt.text(), reduction);
    QCOMPARE(out.totals.due.text(2), due);
    QCOMPARE(bill.column(Col::FullProporAmt), shares);
}

void TestFullReduction::memberPriceKeptToTheCent()
{
    // A member price whose rate rounds (888 of 999 is 88.888 %) stays 888.00 through
    // every evaluation of the offers.
    TestBill bill;
    bill.bindMember(100);
    const SalePricing::Promotion d = offer(QStringLiteral("HD1"), 5000, 10).memberPrice(888);
    bill.add(product("P1", "690001", 999, d));
    SalePricing::memberBound(bill.bill, bill.state);
    bill.add(product("P2", "690002", 1));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("888.00"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("888.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【会员价】"));
}

QTEST_MAIN(TestFullReduction)
#include "tst_fullreduction.moc"
