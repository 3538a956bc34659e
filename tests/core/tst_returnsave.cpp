// The records of a saved return without a window: the checks of the settle button, the
// record with the reduction shared over its lines, the refund input and the member's
// purse after the refund.

#include "returns/returnsave.h"

#include <QtTest>

namespace {

const QString kCashId = QStringLiteral("ACC-CASH-0001");

// Lines at their prices, returned whole: row 0 of a sale, row 2 without a bar code.
Returns::ReturnBill lines(const QList<QList<double>> &rows)
{
    Returns::ReturnBill bill;
    for (int r = 0; r < rows.size(); ++r) {
        const double price = rows[r][0], count = rows[r][1];
        Returns::ReturnLine l;
        l.productId = QStringLiteral("P%1").arg(r + 1);
        l.unitId = QStringLiteral("U%1").arg(r + 1);
        l.productName = QStringLiteral("商品%1").arg(r + 1);
        l.barCode = r == 2 ? QStringLiteral(" ") : QStringLiteral("690000%1").arg(r);
        l.price = UnitPrice::of(Money::fromYuan(price));
        l.count = Quantity::fromDouble(count);
        l.afterDiscountPrice = Money::fromYuan(price);
        l.discountRate = Rate::full();
        l.amount = Money::times(price, count);
        l.saleDetailId = r == 0 ? QStringLiteral("D1") : QString();
        l.sold = l.count;
        l.afterPrice = l.price;
        bill.add(l);
    }
    return bill;
}

} // namespace

class TestReturnSave : public QObject
{
    Q_OBJECT

private slots:
    void reductionSharedOverLines();
    void halfFenShares_data();
    void halfFenShares();
    void rateAndEmptyReductions();
    void rateRecordSaysWhatIsRefunded_data();
    void rateRecordSaysWhatIsRefunded();
    void wholeBillAndInput();
    void purseAfterTheRefund();
};

void TestReturnSave::reductionSharedOverLines()
{
    const Returns::ReturnBill m = lines({{10, 1}, {10, 1}, {10, 1}});
    ReturnSave::Screen s;
    s.total = Money::fromFen(3000);
    s.reduction = BillDiscount::read(1, QStringLiteral("10"));
    s.refundDue = UnitPrice::fromText(QStringLiteral("20"));
    s.pointRule = 10;
    s.clientId = QStringLiteral("C0001");
    s.clientName = QStringLiteral("张伟");
    const ReturnSave::Record bill = ReturnSave::buildBill(m, s);
    const QVector<ReturnSave::RecordLine> list = bill.lines;
    QCOMPARE(list.size(), 3);
    const double after[] = {6.66, 6.67, 6.67};
    const double off[] = {3.34, 3.33, 3.33};
    for (int i = 0; i < 3; ++i) {
        const ReturnSave::RecordLine &l = list.at(i);
        QCOMPARE(l.afterPrice.yuan(), after[i]);
        QCOMPARE(l.afterAmt.yuan(), after[i]);
        QCOMPARE(l.discountAmt.yuan(), off[i]);
        QCOMPARE(l.returnPrice.yuan(), 10.0);
        QCOMPARE(l.count.toDouble(), 1.0);
    }
    QCOMPARE(bill.discountAmt.yuan(), 20.0);
    QCOMPARE(bill.disAmt.yuan(), 10.0);
    QCOMPARE(bill.favAmt.value_or(Money()).text(), QStringLiteral("10.00"));
    QVERIFY(!bill.discountRate);
    QCOMPARE(bill.ravAmt, 10.0);
    QCOMPARE(bill.returnAmt.yuan(), 30.0);
    QCOMPARE(bill.count.toDouble(), 3.0);
    QCOMPARE(bill.clientName, QStringLiteral("张伟"));
    // Lines of a sale carry the rule, free lines 0; a blank bar code is a no-code sale.
    QCOMPARE(list.at(0).pointRule, 10.0);
    QCOMPARE(list.at(1).pointRule, 0.0);
    QCOMPARE(list.at(0).saleDetailId, QStringLiteral("D1"));
    QCOMPARE(list.at(2).barCode, QStringLiteral("无码收银"));

    // The smallest line takes what is left, not the first.
    const Returns::ReturnBill m2 = lines({{10, 1}, {5, 1}, {10, 1}});
    s.total = Money::fromFen(2500);
    s.reduction = BillDiscount::read(1, QStringLiteral("3"));
    s.refundDue = UnitPrice::fromText(QStringLiteral("22"));
    const QVector<ReturnSave::RecordLine> list2 = ReturnSave::buildBill(m2, s).lines;
    // Shares 1.2, 0.6, 1.2: 8.80, 4.40, 8.80 add up to 22 with nothing left.
    QCOMPARE(list2.at(1).afterAmt.yuan(), 4.4);
    s.reduction = BillDiscount::read(1, QStringLiteral("1"));
    s.refundDue = UnitPrice::fromText(QStringLiteral("24"));
    // Shares 0.4, 0.2, 0.4: 9.60, 4.80, 9.60.
    const QVector<ReturnSave::RecordLine> list3 = ReturnSave::buildBill(m2, s).lines;
    QCOMPARE(list3.at(0).afterAmt.yuan(), 9.6);
    QCOMPARE(list3.at(1).afterAmt.yuan(), 4.8);
    const Returns::ReturnBill m3 = lines({{10, 3}, {1, 3}});
    s.total = Money::fromFen(3300);
    s.reduction = BillDiscount::read(1, QStringLiteral("1"));
    s.refundDue = UnitPrice::fromText(QStringLiteral("32"));
    // 30 - 0.909 = 29.09 / 3 = 9.70 (29.10); 3 - 0.0909 = 2.909 / 3 = 0.97 (2.91): 32.01,
    // so the smaller line gives back 0.01: 2.90, at 0.97 (2.90 / 3 = 0.9667).
    const QVector<ReturnSave::RecordLine> list4 = ReturnSave::buildBill(m3, s).lines;
    QCOMPARE(list4.at(0).afterAmt.yuan(), 29.1);
    QCOMPARE(list4.at(1).afterAmt.yuan(), 2.9);
    QCOMPARE(list4.at(1).afterPrice.yuan(), 0.97);
    QCOMPARE(list4.at(1).discountAmt.yuan(), 0.09);
}

// A share that leaves a line at exactly half a fen rounds away from zero, as every
// amount does; the cent that this gives too much comes back from the smallest line.
void TestReturnSave::halfFenShares_data()
{
    QTest::addColumn<QList<QList<double>>>("rows");
    QTest::addColumn<QList<double>>("afterAmts");
    QTest::addColumn<QList<double>>("afterPrices");
    QTest::addColumn<QList<double>>("lineDiscounts");

    // 0.66 off 2.20: 0.66 * 115 / 220 = 0.345 off 1.15 is 0.805, 0.81; 0.66 * 105 / 220 =
    // 0.315 off 1.05 is 0.735, 0.74. 1.55 against 1.54 refunded: the smaller line gives
    // back the cent, 0.73, 0.32 off; the larger keeps 0.81, 0.34 off.
    QTest::newRow("larger line first")
        << QList<QList<double>>{{1.15, 1}, {1.05, 1}} << QList<double>{0.81, 0.73}
        << QList<double>{0.81, 0.73} << QList<double>{0.34, 0.32};
    QTest::newRow("smaller line first")
        << QList<QList<double>>{{1.05, 1}, {1.15, 1}} << QList<double>{0.73, 0.81}
        << QList<double>{0.73, 0.81} << QList<double>{0.32, 0.34};
}

void TestReturnSave::halfFenShares()
{
    QFETCH(QList<QList<double>>, rows);
    QFETCH(QList<double>, afterAmts);
    QFETCH(QList<double>, afterPrices);
    QFETCH(QList<double>, lineDiscounts);

    ReturnSave::Screen s;
    s.total = Money::fromFen(220);
    s.reduction = BillDiscount::read(1, QStringLiteral("0.66"));
    s.refundDue = UnitPrice::fromText(QStringLiteral("1.54"));
    const QVector<ReturnSave::RecordLine> list = ReturnSave::buildBill(lines(rows), s).lines;
    QCOMPARE(list.size(), afterAmts.size());
    for (int i = 0; i < list.size(); ++i) {
        const ReturnSave::RecordLine &l = list.at(i);
        QCOMPARE(l.afterAmt.yuan(), afterAmts.at(i));
        QCOMPARE(l.afterPrice.yuan(), afterPrices.at(i));
        QCOMPARE(l.discountAmt.yuan(), lineDiscounts.at(i));
    }
}

void TestReturnSave::rateAndEmptyReductions()
{
    const Returns::ReturnBill m = lines({{10, 1}, {10, 1}, {10, 1}});
    ReturnSave::Screen s;
    s.total = Money::fromFen(3000);
    s.refundDue = UnitPrice::fromText(QStringLiteral("30"));
    for (const QString &text : {QStringLiteral("0"), QString(), QStringLiteral("100")}) {
        s.reduction = BillDiscount::read(0, text);
        const ReturnSave::Record bill = ReturnSave::buildBill(m, s);
        QCOMPARE(bill.discountRate.value_or(-1), 100.0);
        QVERIFY(!bill.favAmt);
        QCOMPARE(bill.discountAmt.yuan(), 30.0);
        QCOMPARE(bill.disAmt.yuan(), 0.0);
        QCOMPARE(bill.lines.at(0).afterAmt.yuan(), 10.0);
    }
    s.reduction = BillDiscount::read(0, QStringLiteral("90"));
    s.refundDue = UnitPrice::fromText(QStringLiteral("27"));
    ReturnSave::Record bill = ReturnSave::buildBill(m, s);
    QCOMPARE(bill.discountRate.value_or(-1), 90.0);
    QCOMPARE(bill.discountAmt.yuan(), 27.0);
    QVERIFY(!bill.favAmt);
    QCOMPARE(bill.lines.at(2).afterPrice.yuan(), 9.0);
    for (const QString &text : {QStringLiteral("0"), QString()}) {
        s.reduction = BillDiscount::read(1, text);
        s.refundDue = UnitPrice::fromText(QStringLiteral("30"));
        bill = ReturnSave::buildBill(m, s);
        QCOMPARE(int(bill.discountRate.value_or(-1)), 100);
        QVERIFY(!bill.favAmt);
    }
}

// A rate is taken exactly and rounded once, as the refund shown is: the record's
// DiscountAmt and the lines' AfterAmt say what is refunded.
void TestReturnSave::rateRecordSaysWhatIsRefunded_data()
{
    QTest::addColumn<QList<QList<double>>>("rows"); // price, count
    QTest::addColumn<QString>("rate");
    QTest::addColumn<double>("fullReduction");
    QTest::addColumn<QString>("refundDue"); // as the screen shows it
    QTest::addColumn<double>("discountAmt");
    QTest::addColumn<double>("disAmt");
    QTest::addColumn<QList<double>>("afterAmts");
    QTest::addColumn<QList<double>>("lineDiscounts");
    // 2.05 at 90 is 1.845: 1.85 refunded, 0.20 off.
    QTest::newRow("2.05 at 90") << QList<QList<double>>{{2.05, 1}} << "90" << 0.0 << "1.85" << 1.85
                                << 0.2 << QList<double>{1.85} << QList<double>{0.2};
    // 0.35 at 90 is 0.315: 0.32, 0.03 off.
    QTest::newRow("0.35 at 90") << QList<QList<double>>{{0.35, 1}} << "90" << 0.0 << "0.32" << 0.32
                                << 0.03 << QList<double>{0.32} << QList<double>{0.03};
    // Three price digits: the screen shows 1.845, the record 1.85 (the settlement's 0.005
    // rounds it to the fen), and 2.05 - 1.845 = 0.205 off in all: 0.21.
    QTest::newRow("2.05 at 90, three digits")
        << QList<QList<double>>{{2.05, 1}} << "90" << 0.0 << "1.845" << 1.85 << 0.21
        << QList<double>{1.85} << QList<double>{0.2};
    // 10.05 less a full reduction of 1.00 is 9.05, at 90 8.145: 8.15 refunded; DiscountAmt
    // holds the full reduction too, 9.15, which the line takes: 0.90 off its 10.05.
    QTest::newRow("after a full reduction")
        << QList<QList<double>>{{10.05, 1}} << "90" << 1.0 << "8.15" << 9.15 << 1.9
        << QList<double>{9.15} << QList<double>{0.9};
    // 1.15 + 1.05 = 2.20 at 70 is 1.54. Shares 0.805 and 0.735, 0.81 and 0.74, are a fen
    // too many: the smaller line gives it back.
    QTest::newRow("two lines at 70")
        << QList<QList<double>>{{1.15, 1}, {1.05, 1}} << "70" << 0.0 << "1.54" << 1.54 << 0.66
        << QList<double>{0.81, 0.73} << QList<double>{0.34, 0.32};
}

void TestReturnSave::rateRecordSaysWhatIsRefunded()
{
    QFETCH(QList<QList<double>>, rows);
    QFETCH(QString, rate);
    QFETCH(double, fullReduction);
    QFETCH(QString, refundDue);
    QFETCH(double, discountAmt);
    QFETCH(double, disAmt);
    QFETCH(QList<double>, afterAmts);
    QFETCH(QList<double>, lineDiscounts);
    const Returns::ReturnBill m = lines(rows);
    ReturnSave::Screen s;
    s.total = m.total();
    s.reduction = BillDiscount::read(0, rate);
    s.fullReduAmt = Money::fromYuan(fullReduction);
    s.refundDue = UnitPrice::fromText(refundDue);
    const ReturnSave::Record bill = ReturnSave::buildBill(m, s);
    QCOMPARE(bill.discountRate.value_or(-1), rate.toDouble());
    QVERIFY(!bill.favAmt);
    QCOMPARE(bill.discountAmt, Money::fromYuan(discountAmt));
    QCOMPARE(bill.disAmt, Money::fromYuan(disAmt));
    QCOMPARE(bill.lines.size(), afterAmts.size());
    Money lines;
    for (int i = 0; i < bill.lines.size(); ++i) {
        QCOMPARE(bill.lines.at(i).afterAmt, Money::fromYuan(afterAmts.at(i)));
        QCOMPARE(bill.lines.at(i).afterPrice, Money::fromYuan(afterAmts.at(i)));
        QCOMPARE(bill.lines.at(i).discountAmt, Money::fromYuan(lineDiscounts.at(i)));
        lines += bill.lines.at(i).afterAmt;
    }
    // The lines make up the record's DiscountAmt to the fen.
    QCOMPARE(lines, bill.discountAmt);
}

void TestReturnSave::wholeBillAndInput()
{
    Returns::ReturnBill m = lines({{2, 2}, {4.9, 3}});
    QVERIFY(ReturnSave::linesUnchanged(m));
    Returns::ReturnLine second = m.line(1);
    second.count = Quantity::units(2);
    m.replace(1, second);
    QVERIFY(!ReturnSave::linesUnchanged(m));
    second.count = Quantity::units(3);
    m.replace(1, second);
    Returns::ReturnLine first = m.line(0);
    first.afterPrice = UnitPrice::of(Money::fromFen(190));
    m.replace(0, first);
    QVERIFY(!ReturnSave::linesUnchanged(m));

    Returns::OriginalTenders o;
    o.cash = Money::fromFen(1870);
    o.cashAccountId = kCashId;
    Returns::RefundParty owing;
    owing.refundDue = UnitPrice::fromText(QStringLiteral("18.70"));
    owing.purse.balance = Money::fromFen(-5000);
    const RefundInput whole =
        ReturnSave::refundInput(owing, QStringLiteral("C0003"), true, true, o);
    QCOMPARE(whole.balance, Money::fromFen(-5000));
    QCOMPARE(whole.due, UnitPrice::fromText(QStringLiteral("18.70")));
    QCOMPARE(whole.cashAccountId, kCashId);
    QCOMPARE(whole.memberId, QStringLiteral("C0003"));
    QVERIFY(whole.wholeBill);
    QVERIFY(whole.related);
    Returns::RefundParty guest;
    guest.refundDue = UnitPrice::fromText(QStringLiteral("10.00"));
    const RefundInput part = ReturnSave::refundInput(guest, QString(), false, true, o);
    QVERIFY(part.cashAccountId.isEmpty());
    QVERIFY(!part.wholeBill);
    QCOMPARE(part.billType, 2);
}

// What the member holds after the refund: owing 30, 20 onto the card leaves 10 owed; 5
// of a 25 refund not paid out pays off 5 more.
void TestReturnSave::purseAfterTheRefund()
{
    Returns::RefundSettlement onCard;
    onCard.tenders = {CheckoutRules::StoredValue};
    onCard.storedValue = Money::fromFen(2000);
    onCard.memberPurse = Money::fromFen(-3000);
    QCOMPARE(ReturnSave::purseAfter(onCard), Money::fromFen(-1000));
    // The purse was not above 0: the card holds the refund alone.
    QCOMPARE(ReturnSave::storedValueAfter(onCard), Money::fromFen(2000));
    onCard.memberPurse = Money::fromFen(1250);
    QCOMPARE(ReturnSave::storedValueAfter(onCard), Money::fromFen(3250));

    Returns::RefundSettlement short5;
    short5.tenders = {CheckoutRules::Cash};
    short5.cash = Money::fromFen(2000);
    short5.change = Money::fromFen(-500);
    short5.memberPurse = Money::fromFen(-3000);
    QCOMPARE(ReturnSave::purseAfter(short5), Money::fromFen(-2500));
    // Without the stored-value tender nothing goes onto the card.
    short5.memberPurse = Money::fromFen(1250);
    QCOMPARE(ReturnSave::storedValueAfter(short5), Money());
}

QTEST_MAIN(TestReturnSave)
#include "tst_returnsave.moc"
