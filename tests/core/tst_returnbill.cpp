// The checks of a return that read only its figures: the settle button's check of the
// reduction and the refund, whether a refund gives back what the sale took, and whether
// a settlement matches the refund shown and has someone to put stored value onto.

#include "returns/returnbill.h"

#include <QtTest>

using namespace Returns;

class TestReturnBill : public QObject
{
    Q_OBJECT

private slots:
    void settleButtonChecks_data();
    void settleButtonChecks();
    void refundOfTheWholeSale();
    void refundToTheFen();
    void settlement();
    void shareOfALine_data();
    void shareOfALine();
};

void TestReturnBill::settleButtonChecks_data()
{
    QTest::addColumn<qint64>("totalFen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<qint64>("refundFen");
    QTest::addColumn<QString>("problem");
    const QString badRate = QStringLiteral("折扣格式不合法");
    const QString tooMuch = QStringLiteral("折扣金额不能大于总计金额");
    QTest::newRow("rate 100") << qint64(5000) << "100" << 0 << qint64(5000) << QString();
    QTest::newRow("rate 100.01") << qint64(5000) << "100.01" << 0 << qint64(5001) << badRate;
    QTest::newRow("rate 150") << qint64(5000) << "150" << 0 << qint64(7500) << badRate;
    QTest::newRow("amount = total") << qint64(5000) << "50" << 1 << qint64(0) << QString();
    QTest::newRow("amount > total") << qint64(5000) << "50.01" << 1 << qint64(-1) << tooMuch;
    // A full reduction above what the reduction leaves.
    QTest::newRow("full reduction above") << qint64(5000) << "48" << 1 << qint64(-100) << tooMuch;
    QTest::newRow("rate, full above") << qint64(1000) << "10" << 0 << qint64(-200) << tooMuch;
}

void TestReturnBill::settleButtonChecks()
{
    QFETCH(qint64, totalFen);
    QFETCH(QString, text);
    QFETCH(int, byAmount);
    QFETCH(qint64, refundFen);
    QFETCH(QString, problem);
    QCOMPARE(reductionProblem(Money::fromFen(totalFen), BillDiscount::read(byAmount, text),
                              Money::fromFen(refundFen)),
             problem);
}

void TestReturnBill::refundOfTheWholeSale()
{
    OriginalTenders o;
    o.cash = Money::fromFen(1870);
    QVERIFY(o.refundsAll(Money::fromFen(1870)));
    QVERIFY(!o.refundsAll(Money::fromFen(1869)));
    // The sale took 18.70 after rounding 0.70 off: all of it is 19.40 before.
    o.fraction = Money::fromFen(-70);
    QVERIFY(o.refundsAll(Money::fromFen(1940)));
    // Cash, card and stored value add up.
    o.fraction = Money();
    o.bank = Money::fromFen(500);
    o.pre = Money::fromFen(130);
    QVERIFY(o.refundsAll(Money::fromFen(2500)));
}

void TestReturnBill::refundToTheFen()
{
    ReturnFigures f;
    f.refundDue = UnitPrice::fromText(QStringLiteral("8.415"));
    QCOMPARE(f.refund(), Money::fromFen(842));
}

void TestReturnBill::settlement()
{
    // A settlement of `due` with a rounding of `fraction`, through `tenders`, with
    // `storedValue` onto the card.
    auto settled = [](const char *due, const char *fraction,
                      QVector<CheckoutRules::Tender> tenders = {}, qint64 storedValueFen = 0) {
        RefundSettlement s;
        s.due = Money::fromText(QLatin1String(due));
        s.fraction = UnitPrice::fromText(QLatin1String(fraction));
        s.tenders = tenders;
        s.storedValue = Money::fromFen(storedValueFen);
        return s;
    };
    // Stored value goes only onto a bound member's card.
    const RefundSettlement onCard = settled("20", "0", {CheckoutRules::StoredValue}, 2000);
    QVERIFY(storedValueWithoutMember(onCard, QString()));
    QVERIFY(storedValueWithoutMember(onCard, QStringLiteral(" ")));
    QVERIFY(!storedValueWithoutMember(onCard, QStringLiteral("C0003")));
    QVERIFY(!storedValueWithoutMember(
        settled("20", "0", {CheckoutRules::Cash, CheckoutRules::BankCard}), QString()));
    // Stored value without its tender named still needs a member.
    QVERIFY(storedValueWithoutMember(settled("20", "0", {CheckoutRules::Cash}, 1), QString()));

    // A settlement of another refund than the one shown is not saved.
    QVERIFY(settlementMatches(UnitPrice::fromText(QStringLiteral("12.56")), settled("13", "0.44")));
    QVERIFY(
        !settlementMatches(UnitPrice::fromText(QStringLiteral("12.00")), settled("13", "0.44")));
    // A refund shown with three decimals (8.415) is settled at 8.42 with a rounding of
    // 0.005: the rounding is the whole difference, never a fen short of it.
    QVERIFY(
        settlementMatches(UnitPrice::fromText(QStringLiteral("8.415")), settled("8.42", "0.005")));
    QVERIFY(!settlementMatches(UnitPrice::fromText(QStringLiteral("8.415")), settled("8.42", "0")));
}

void TestReturnBill::shareOfALine_data()
{
    QTest::addColumn<qint64>("chargedFen");
    QTest::addColumn<qint64>("unrefundedFen");
    QTest::addColumn<double>("sold");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("count");
    QTest::addColumn<qint64>("shareFen");
    // 18.43 for three: one is 6.1433, 6.14; two are 12.2867, 12.29.
    QTest::newRow("one of three") << qint64(1843) << qint64(1843) << 3.0 << 3.0 << 1.0
                                  << qint64(614);
    QTest::newRow("two of three") << qint64(1843) << qint64(1843) << 3.0 << 3.0 << 2.0
                                  << qint64(1229);
    // The last two, after the one refunded, take the 12.30 left, not their 12.29 share.
    QTest::newRow("the last units")
        << qint64(1843) << qint64(1230) << 3.0 << 2.0 << 2.0 << qint64(1230);
    QTest::newRow("all at once") << qint64(1843) << qint64(1843) << 3.0 << 3.0 << 3.0
                                 << qint64(1843);
    // 0.931 kg for 9.31: half a kilo is 5.0, 500.4995 fen, 5.00.
    QTest::newRow("half a kilo") << qint64(931) << qint64(931) << 0.931 << 0.931 << 0.5
                                 << qint64(500);
    // A share never exceeds what is left unrefunded.
    QTest::newRow("bounded") << qint64(1000) << qint64(300) << 2.0 << 2.0 << 1.0 << qint64(300);
    // Nothing sold: what is left, never below 0.
    QTest::newRow("nothing sold") << qint64(1000) << qint64(-5) << 0.0 << 1.0 << 0.5 << qint64(0);
}

void TestReturnBill::shareOfALine()
{
    QFETCH(qint64, chargedFen);
    QFETCH(qint64, unrefundedFen);
    QFETCH(double, sold);
    QFETCH(double, left);
    QFETCH(double, count);
    QFETCH(qint64, shareFen);
    QCOMPARE(
        shareOfLine(Money::fromFen(chargedFen), Money::fromFen(unrefundedFen), sold, left, count, 3)
            .fen(),
        shareFen);
}

QTEST_MAIN(TestReturnBill)
#include "tst_returnbill.moc"
