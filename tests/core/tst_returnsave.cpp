// The records of a saved return without a window: the checks of the settle button, the
// bill with the reduction shared over its lines, the refund input, the push messages and
// the receipt job.

#include "returns/returnsave.h"

#include <QJsonDocument>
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
        l.price = Money::fromYuan(price);
        l.count = Quantity::fromDouble(count);
        l.afterDiscountPrice = l.price;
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
    void wholeBillAndInput();
    void messagesAndReceipt();
    void settlementWrittenIntoTheRecord();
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
    first.afterPrice = Money::fromFen(190);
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

void TestReturnSave::messagesAndReceipt()
{
    QJsonObject bill{{QStringLiteral("returnTotalCount"), 3}};
    // 20 onto the card of a member who owes 30.
    Returns::RefundSettlement refund;
    refund.due = Money::fromFen(2000);
    refund.storedValue = Money::fromFen(2000);
    refund.memberPurse = Money::fromFen(-3000);
    refund.tenders = {CheckoutRules::StoredValue};
    const QJsonObject saved{{QStringLiteral("ReturnId"), QStringLiteral("R-1")},
                            {QStringLiteral("ReturnNo"), QStringLiteral("XT202601010001")},
                            {QStringLiteral("CreateDate"), QStringLiteral("2026-01-01 10:00:00")},
                            {QStringLiteral("ReturnDate"), QStringLiteral("2026-01-01T10:00:00")}};
    ReturnSave::Member m;
    m.clientId = QStringLiteral("C0003");
    m.clientCode = QStringLiteral("8003");
    m.allPoints = 600;
    m.points = 2;
    ReturnSave::addRefund(bill, refund, nullptr, QString());
    QVERIFY(!bill.contains(QStringLiteral("FullReduAmt")));
    QCOMPARE(bill.value(QStringLiteral("SaleId")).toString(), QString());
    QCOMPARE(bill.value(QStringLiteral("SaleReturnRemainPreAmt")).toDouble(), 20.0);
    const Money fullReduction = Money::fromFen(300);
    // The rounding goes as it is, to the fraction of a fen with three price digits.
    refund.fraction = UnitPrice::fromYuan(-0.415);
    ReturnSave::addRefund(bill, refund, &fullReduction, QStringLiteral("S1"));
    QCOMPARE(bill.value(QStringLiteral("FullReduAmt")).toDouble(), 3.0);
    QCOMPARE(bill.value(QStringLiteral("FractionAmt")).toDouble(), -0.415);
    ReturnSave::addSaved(bill, refund, saved, m);
    // Owing 30 and 20 refunded onto the card: 10 still owed.
    QCOMPARE(bill.value(QStringLiteral("ClientBalance")).toDouble(), 0.0);
    QCOMPARE(bill.value(QStringLiteral("ClientArrears")).toDouble(), 10.0);
    QCOMPARE(bill.value(QStringLiteral("ReturnNo")).toString(), QStringLiteral("XT202601010001"));
    QCOMPARE(bill.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8003"));
    QCOMPARE(bill.value(QStringLiteral("AllIntegral")).toDouble(), 600.0);

    const QJsonObject push = ReturnSave::memberPush(bill, refund, saved, QString(), m);
    QCOMPARE(push.value(QStringLiteral("Type")).toInt(), 2);
    QCOMPARE(push.value(QStringLiteral("BusinessId")).toString(), QStringLiteral("R-1"));
    QCOMPARE(push.value(QStringLiteral("BusinessNo")).toString(), QStringLiteral("未关联"));
    QCOMPARE(push.value(QStringLiteral("Amt")).toDouble(), 20.0);
    QCOMPARE(push.value(QStringLiteral("RemainArrears")).toDouble(), 10.0);
    QCOMPARE(push.value(QStringLiteral("RemainTotalPoints")).toDouble(), 598.0);
    QCOMPARE(ReturnSave::memberPush(bill, refund, saved, QStringLiteral("XS1"), m)
                 .value(QStringLiteral("BusinessNo"))
                 .toString(),
             QStringLiteral("XS1"));
    const QJsonObject sms = ReturnSave::smsPush(bill, refund, saved, m, QStringLiteral("CT"),
                                                QStringLiteral("SOB"), QStringLiteral("U1"));
    QCOMPARE(sms.value(QStringLiteral("Type")).toInt(), 5);
    QCOMPARE(sms.value(QStringLiteral("BusiDate")).toString(),
             QStringLiteral("2026-01-01 10:00:00"));
    QCOMPARE(sms.value(QStringLiteral("Points")).toDouble(), 2.0);
    QCOMPARE(sms.value(QStringLiteral("TotalPoints")).toDouble(), 598.0);
    QCOMPARE(sms.value(QStringLiteral("ReturnCount")).toDouble(), 3.0);
    QCOMPARE(sms.value(QStringLiteral("SOBId")).toString(), QStringLiteral("SOB"));

    const QJsonObject printSet{{QStringLiteral("NowPrint"), 1}};
    QJsonObject job = ReturnSave::receiptJob(bill, printSet, false, 1);
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 2);
    QCOMPARE(job.value(QStringLiteral("IsFraction")).toInt(), 1);
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), 1);
    QCOMPARE(job.value(QStringLiteral("PrintSet")).toObject(), printSet);
    QCOMPARE(job.value(QStringLiteral("ReturnNo")).toString(), QStringLiteral("XT202601010001"));
    job = ReturnSave::receiptJob(bill, printSet, true, 1);
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), 0);
}

// The keys of a settlement in the record, byte for byte as the back office takes them.
void TestReturnSave::settlementWrittenIntoTheRecord()
{
    auto compact = [](const QJsonObject &o) {
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    // A refund shown as 8.415 settled at 8.42: 5 onto a card holding 12.50, then 4 in cash
    // of which 0.58 is change. The card afterwards holds 12.50 + 5 = 17.50.
    Returns::RefundSettlement s;
    s.due = Money::fromFen(842);
    s.fraction = UnitPrice::fromText(QStringLiteral("0.005"));
    s.received = Money::fromFen(842);
    s.change = Money::fromFen(58);
    s.storedValue = Money::fromFen(500);
    s.cash = Money::fromFen(342);
    s.tenders = {CheckoutRules::StoredValue, CheckoutRules::Cash};
    s.memberPurse = Money::fromFen(1250);
    s.print = true;
    QJsonObject bill{{QStringLiteral("Type"), 2}};
    const Money fullReduction = Money::fromFen(100);
    ReturnSave::addRefund(bill, s, &fullReduction, QStringLiteral("S1"));
    QCOMPARE(compact(bill),
             QStringLiteral("{\"BankAmt\":0,\"CashAmt\":3.42,\"ClientType\":\"2\","
                            "\"FAReceAmt\":8.42,\"FractionAmt\":0.005,\"FullReduAmt\":1,"
                            "\"GivechangeAmt\":0.58,\"PreAmt\":5,\"ReceAmt\":8.42,"
                            "\"RemainPreAmt\":12.5,\"SaleId\":\"S1\","
                            "\"SaleReturnRemainPreAmt\":17.5,\"Type\":2,\"payType\":\"31\"}"));

    // 15 in cash and by card to a member who owes 30: no purse goes with the return, as
    // nothing goes onto the card.
    Returns::RefundSettlement guest;
    guest.due = Money::fromFen(1500);
    guest.received = Money::fromFen(1500);
    guest.cash = Money::fromFen(900);
    guest.bankCard = Money::fromFen(600);
    guest.tenders = {CheckoutRules::Cash, CheckoutRules::BankCard};
    guest.memberPurse = Money::fromFen(-3000);
    bill = QJsonObject{{QStringLiteral("Type"), 2}};
    ReturnSave::addRefund(bill, guest, nullptr, QString());
    QCOMPARE(compact(bill),
             QStringLiteral("{\"BankAmt\":6,\"CashAmt\":9,\"ClientType\":\"2\","
                            "\"FAReceAmt\":15,\"FractionAmt\":0,\"GivechangeAmt\":0,"
                            "\"PreAmt\":0,\"ReceAmt\":15,\"RemainPreAmt\":0,\"SaleId\":\"\","
                            "\"SaleReturnRemainPreAmt\":0,\"Type\":2,\"payType\":\"12\"}"));
}

QTEST_MAIN(TestReturnSave)
#include "tst_returnsave.moc"
