// The records the server sends for a return, read into the core's typed records with the
// default conversions of a JSON value; the return record written as its request body with
// its settlement, and the messages and the receipt of a saved return.

#include "api/SaleApi.h"
#include "api/returnrecords.h"

#include <QJsonDocument>
#include <QtTest>

class TestReturnRecordsRead : public QObject
{
    Q_OBJECT

private slots:
    void recordsReadWithDefaultConversions();
    void lineChargesRead();
    void whatTheReturnsUsedRead();
    void memberPurse();
    void lineRecordRead();
    void returnRequestWritten();
    void messagesAndReceipt();
    void settlementWrittenIntoTheRecord();
};

void TestReturnRecordsRead::recordsReadWithDefaultConversions()
{
    // A number where a text belongs reads as empty, a text where a number belongs as 0.
    const Returns::ReturnableSale s =
        ReturnRecords::returnableSale({{QStringLiteral("SaleId"), 12},
                                       {QStringLiteral("SaleNo"), QStringLiteral("XS1")},
                                       {QStringLiteral("FAReceAmt"), QStringLiteral("9")},
                                       {QStringLiteral("BillState"), 2}});
    QCOMPARE(s.saleId, QString());
    QCOMPARE(s.saleNo, QStringLiteral("XS1"));
    QCOMPARE(s.faReceAmt, Money());
    QCOMPARE(s.billState, QString());
    const QJsonObject detail{{QStringLiteral("FavAmt"), QStringLiteral("5")},
                             {QStringLiteral("DiscountRate"), 95},
                             {QStringLiteral("ProductList"), QStringLiteral("x")}};
    const Returns::SaleDetail d = ReturnRecords::saleDetail(detail);
    QCOMPARE(d.favAmt, Money());
    QCOMPARE(d.discountRate, Rate::fromBasisPoints(9500));
    QVERIFY(d.lineCharges.isEmpty());
    QVERIFY(ReturnRecords::saleLines(detail).isEmpty());
    // What is left of the sale is known only when the server sends it as a number.
    QVERIFY(!d.leftKnown);
    const Returns::SaleDetail left =
        ReturnRecords::saleDetail({{QStringLiteral("NoReturnAmt"), 12.5}});
    QVERIFY(left.leftKnown);
    QCOMPARE(left.left, Money::fromFen(1250));
}

// A line's charge is read where it is a number; a line without one, or with a text, has
// none, and the sale's lines then do not hold their charges.
void TestReturnRecordsRead::lineChargesRead()
{
    const QJsonArray lines{QJsonObject{{QStringLiteral("AfterAmt"), 25.24}},
                           QJsonObject{{QStringLiteral("SaleAmt"), 1}},
                           QJsonObject{{QStringLiteral("AfterAmt"), QStringLiteral("8.66")}}};
    const QJsonObject detail{{QStringLiteral("ProductList"), lines},
                             {QStringLiteral("FAReceAmt"), 25.24}};
    const Returns::SaleDetail d = ReturnRecords::saleDetail(detail);
    QCOMPARE(d.lineCharges.size(), 3);
    QVERIFY(d.lineCharges.at(0));
    QCOMPARE(*d.lineCharges.at(0), Money::fromFen(2524));
    QVERIFY(!d.lineCharges.at(1));
    QVERIFY(!d.lineCharges.at(2));
    QVERIFY(!d.linesHoldCharges());
    QCOMPARE(ReturnRecords::saleLines(detail), lines);
}

// What the sale's returns have used beside their lines (their roundings, the points they
// took back) and what each line has left is known only where the server sends a number: a
// text, or a number past any count of points, says nothing.
void TestReturnRecordsRead::whatTheReturnsUsedRead()
{
    const QJsonArray lines{
        QJsonObject{{QStringLiteral("AfterAmt"), 10.9}, {QStringLiteral("NoReturnAmt"), 0}},
        QJsonObject{{QStringLiteral("AfterAmt"), 10.9},
                    {QStringLiteral("NoReturnAmt"), QStringLiteral("10.9")}}};
    const Returns::SaleDetail d =
        ReturnRecords::saleDetail({{QStringLiteral("ProductList"), lines},
                                   {QStringLiteral("ReturnFractionAmt"), -0.015},
                                   {QStringLiteral("NoReturnPoints"), 5}});
    QVERIFY(d.returnsFraction);
    QCOMPARE(*d.returnsFraction, UnitPrice::fromText(QStringLiteral("-0.015")));
    QCOMPARE(d.pointsLeft.value_or(-1), 5);
    QCOMPARE(d.linesLeft.size(), 2);
    QCOMPARE(d.linesLeft.at(0).value_or(Money::fromFen(-1)), Money());
    QVERIFY(!d.linesLeft.at(1));
    for (const QJsonValue &bad :
         {QJsonValue(QStringLiteral("-0.9")), QJsonValue(1e300), QJsonValue(QJsonValue::Null)}) {
        const Returns::SaleDetail unknown = ReturnRecords::saleDetail(
            {{QStringLiteral("NoReturnPoints"), bad}, {QStringLiteral("ReturnFractionAmt"), bad}});
        QVERIFY(!unknown.pointsLeft);
        QVERIFY(!unknown.returnsFraction);
    }
}

void TestReturnRecordsRead::memberPurse()
{
    const Returns::MemberPurse owes =
        ReturnRecords::memberPurse({{QStringLiteral("PreAmt"), -12.5}});
    QVERIFY(owes.owes());
    QCOMPARE(owes.balance, Money::fromFen(-1250));
    const Returns::MemberPurse keeps =
        ReturnRecords::memberPurse({{QStringLiteral("PreAmt"), QStringLiteral("500")}});
    QVERIFY(!keeps.owes());
    QCOMPARE(keeps.balance, Money::fromFen(50000));
    QCOMPARE(ReturnRecords::memberPurse(QJsonObject()).balance, Money());
}

// The return record's body, byte for byte as the back office takes it: 2 x 5.00 returned
// with 1.00 off the bill, 9.00 refunded.
void TestReturnRecordsRead::returnRequestWritten()
{
    ReturnSave::Record r;
    r.contactId = QStringLiteral("CT");
    r.sobId = QStringLiteral("SOB");
    r.clientId = QStringLiteral("C1");
    r.clientName = QStringLiteral("张伟");
    r.userId = QStringLiteral("U1");
    r.deviceId = QStringLiteral("D9");
    r.returnAmt = Money::fromFen(1000);
    r.totalPoints = 1;
    r.ravAmt = 1;
    r.discountAmt = Money::fromFen(900);
    r.disAmt = Money::fromFen(100);
    r.favAmt = Money::fromFen(100);
    r.count = Quantity::units(2);
    ReturnSave::RecordLine l;
    l.productId = QStringLiteral("P1");
    l.unitId = QStringLiteral("U");
    l.productName = QStringLiteral("水");
    l.barCode = QStringLiteral("6901");
    l.saleDetailId = QStringLiteral("L1");
    l.returnPrice = UnitPrice::of(Money::fromFen(500));
    l.count = Quantity::units(2);
    l.discountPrice = Money::fromFen(500);
    l.discountRate = Rate::full();
    l.amount = Money::fromFen(1000);
    l.pointRule = 10;
    l.afterPrice = Money::fromFen(450);
    l.afterAmt = Money::fromFen(900);
    l.discountAmt = Money::fromFen(100);
    r.lines.append(l);
    QCOMPARE(
        QString::fromUtf8(QJsonDocument(SaleApi::returnRequest(r)).toJson(QJsonDocument::Compact)),
        QStringLiteral("{\"ClientId\":\"C1\",\"ClientName\":\"张伟\",\"ContactId\":\"CT\","
                       "\"CreateUserId\":\"U1\",\"DeviceId\":\"D9\",\"DisAmt\":1,\"DiscountAmt\":9,"
                       "\"FavAmt\":\"1.00\",\"OtherFee\":0,\"ProductCount\":2,\"ProductList\":[{"
                       "\"AfterAmt\":9,\"AfterPrice\":4.5,\"BarCode\":\"6901\",\"DiscountAmt\":1,"
                       "\"DiscountPrice\":5,\"DiscountRate\":100,\"Id\":\"L1\",\"PointRule\":10,"
                       "\"ProductId\":\"P1\",\"ProductName\":\"水\",\"ReturnAmt\":10,"
                       "\"ReturnCount\":2,\"ReturnPrice\":5,\"UnitId\":\"U\",\"UnitName1\":\"\"}],"
                       "\"RavAmt\":1,\"ReturnAmt\":10,\"ReturnRemark\":\"\",\"SOBId\":\"SOB\","
                       "\"TotalPoints\":1,\"Type\":2,\"UserId\":\"U1\",\"returnTotalCount\":2}"));

    // A rate goes as the rate, and no amount off goes with it.
    r.favAmt.reset();
    r.discountRate = 90;
    const QJsonObject byRate = SaleApi::returnRequest(r);
    QCOMPARE(byRate.value(QStringLiteral("DiscountRate")).toDouble(), 90.0);
    QVERIFY(!byRate.contains(QStringLiteral("FavAmt")));
}

void TestReturnRecordsRead::messagesAndReceipt()
{
    QJsonObject bill;
    // 20 onto the card of a member who owes 30.
    Returns::RefundSettlement refund;
    refund.due = Money::fromFen(2000);
    refund.storedValue = Money::fromFen(2000);
    refund.memberPurse = Money::fromFen(-3000);
    refund.tenders = {CheckoutRules::StoredValue};
    ReturnSave::Member m;
    m.clientId = QStringLiteral("C0003");
    m.clientCode = QStringLiteral("8003");
    m.allPoints = 600;
    m.points = 2;
    ReturnRecords::addRefund(bill, refund, nullptr, QString());
    QVERIFY(!bill.contains(QStringLiteral("FullReduAmt")));
    QCOMPARE(bill.value(QStringLiteral("SaleId")).toString(), QString());
    QCOMPARE(bill.value(QStringLiteral("SaleReturnRemainPreAmt")).toDouble(), 20.0);
    const Money fullReduction = Money::fromFen(300);
    // The rounding goes as it is, to the fraction of a fen with three price digits.
    refund.fraction = UnitPrice::fromYuan(-0.415);
    ReturnRecords::addRefund(bill, refund, &fullReduction, QStringLiteral("S1"));
    QCOMPARE(bill.value(QStringLiteral("FullReduAmt")).toDouble(), 3.0);
    QCOMPARE(bill.value(QStringLiteral("FractionAmt")).toDouble(), -0.415);

    // The return as it was sent: three units, under its save-once id.
    ReturnRecords::Settled settled;
    settled.record.contactId = QStringLiteral("CT");
    settled.record.sobId = QStringLiteral("SOB");
    settled.record.userId = QStringLiteral("U1");
    settled.record.clientId = QStringLiteral("C0003");
    settled.record.count = Quantity::units(3);
    settled.refund = refund;
    settled.fullReduAmt = fullReduction;
    settled.saleId = QStringLiteral("S1");
    settled.tillBillId = QStringLiteral("T-9");
    const QJsonObject sent = ReturnRecords::request(settled);
    QCOMPARE(sent.value(QStringLiteral("TillBillId")).toString(), QStringLiteral("T-9"));
    QCOMPARE(sent.value(QStringLiteral("SaleId")).toString(), QStringLiteral("S1"));
    QCOMPARE(sent.value(QStringLiteral("FullReduAmt")).toDouble(), 3.0);
    QCOMPARE(sent.value(QStringLiteral("PreAmt")).toDouble(), 20.0);
    QCOMPARE(sent.value(QStringLiteral("returnTotalCount")).toDouble(), 3.0);

    const ReturnRecords::Saved saved = ReturnRecords::saved(
        QJsonObject{{QStringLiteral("ReturnId"), QStringLiteral("R-1")},
                    {QStringLiteral("ReturnNo"), QStringLiteral("XT202601010001")},
                    {QStringLiteral("CreateDate"), QStringLiteral("2026-01-01 10:00:00")},
                    {QStringLiteral("ReturnDate"), QStringLiteral("2026-01-01T10:00:00")}});
    QCOMPARE(saved.returnId, QStringLiteral("R-1"));
    const QJsonObject receipt = ReturnRecords::receipt(settled, saved, m);
    // Owing 30 and 20 refunded onto the card: 10 still owed.
    QCOMPARE(receipt.value(QStringLiteral("ClientBalance")).toDouble(), 0.0);
    QCOMPARE(receipt.value(QStringLiteral("ClientArrears")).toDouble(), 10.0);
    QCOMPARE(receipt.value(QStringLiteral("ReturnNo")).toString(),
             QStringLiteral("XT202601010001"));
    QCOMPARE(receipt.value(QStringLiteral("CreateDate")).toString(),
             QStringLiteral("2026-01-01 10:00:00"));
    QCOMPARE(receipt.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8003"));
    QCOMPARE(receipt.value(QStringLiteral("AllIntegral")).toDouble(), 600.0);
    QCOMPARE(receipt.value(QStringLiteral("TotalPoints")).toDouble(), 2.0);
    QCOMPARE(receipt.value(QStringLiteral("TillBillId")).toString(), QStringLiteral("T-9"));
    // 20 onto the card of a member with 5 on it: 25 left, nothing owed.
    ReturnRecords::Settled topped = settled;
    topped.refund.memberPurse = Money::fromFen(500);
    const QJsonObject toppedReceipt = ReturnRecords::receipt(topped, saved, m);
    QCOMPARE(toppedReceipt.value(QStringLiteral("ClientBalance")).toDouble(), 25.0);
    QCOMPARE(toppedReceipt.value(QStringLiteral("ClientArrears")).toDouble(), 0.0);

    const QJsonObject push = ReturnRecords::memberPush(settled, saved, QString(), m);
    QCOMPARE(push.value(QStringLiteral("Type")).toInt(), 2);
    QCOMPARE(push.value(QStringLiteral("BusinessId")).toString(), QStringLiteral("R-1"));
    QCOMPARE(push.value(QStringLiteral("BusinessNo")).toString(), QStringLiteral("未关联"));
    QCOMPARE(push.value(QStringLiteral("Amt")).toDouble(), 20.0);
    QCOMPARE(push.value(QStringLiteral("RemainAmt")).toDouble(), 0.0);
    QCOMPARE(push.value(QStringLiteral("RemainArrears")).toDouble(), 10.0);
    QCOMPARE(push.value(QStringLiteral("RemainTotalPoints")).toDouble(), 598.0);
    QCOMPARE(ReturnRecords::memberPush(settled, saved, QStringLiteral("XS1"), m)
                 .value(QStringLiteral("BusinessNo"))
                 .toString(),
             QStringLiteral("XS1"));
    const QJsonObject sms = ReturnRecords::smsPush(settled, saved, m);
    QCOMPARE(sms.value(QStringLiteral("Type")).toInt(), 5);
    QCOMPARE(sms.value(QStringLiteral("BusiDate")).toString(),
             QStringLiteral("2026-01-01 10:00:00"));
    QCOMPARE(sms.value(QStringLiteral("Points")).toDouble(), 2.0);
    QCOMPARE(sms.value(QStringLiteral("TotalPoints")).toDouble(), 598.0);
    QCOMPARE(sms.value(QStringLiteral("ReturnCount")).toDouble(), 3.0);
    QCOMPARE(sms.value(QStringLiteral("SOBId")).toString(), QStringLiteral("SOB"));
    QCOMPARE(sms.value(QStringLiteral("ContactId")).toString(), QStringLiteral("CT"));
    QCOMPARE(sms.value(QStringLiteral("UserId")).toString(), QStringLiteral("U1"));

    const QJsonObject printSet{{QStringLiteral("NowPrint"), 1}};
    QJsonObject job = ReturnRecords::receiptJob(receipt, printSet, false, 1);
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 2);
    QCOMPARE(job.value(QStringLiteral("IsFraction")).toInt(), 1);
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), 1);
    QCOMPARE(job.value(QStringLiteral("PrintSet")).toObject(), printSet);
    QCOMPARE(job.value(QStringLiteral("ReturnNo")).toString(), QStringLiteral("XT202601010001"));
    job = ReturnRecords::receiptJob(receipt, printSet, true, 1);
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), 0);
}

// The keys of a settlement in the record, byte for byte as the back office takes them.
void TestReturnRecordsRead::settlementWrittenIntoTheRecord()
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
    ReturnRecords::addRefund(bill, s, &fullReduction, QStringLiteral("S1"));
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
    ReturnRecords::addRefund(bill, guest, nullptr, QString());
    QCOMPARE(compact(bill),
             QStringLiteral("{\"BankAmt\":6,\"CashAmt\":9,\"ClientType\":\"2\","
                            "\"FAReceAmt\":15,\"FractionAmt\":0,\"GivechangeAmt\":0,"
                            "\"PreAmt\":0,\"ReceAmt\":15,\"RemainPreAmt\":0,\"SaleId\":\"\","
                            "\"SaleReturnRemainPreAmt\":0,\"Type\":2,\"payType\":\"12\"}"));
}

// What a line says only by being there is read as there or not: a charge or what is left
// unrefunded of a sale's line, a price of its own of a product (a null one is none).
void TestReturnRecordsRead::lineRecordRead()
{
    const Returns::LineRecord sold =
        ReturnRecords::lineRecord({{QStringLiteral("SaleAmt"), 12.5},
                                   {QStringLiteral("NoReturnCount"), 2},
                                   {QStringLiteral("FavType"), 5},
                                   {QStringLiteral("Id"), QStringLiteral("L1")},
                                   {QStringLiteral("AfterDicountPrice"), QJsonValue::Null}});
    QVERIFY(sold.saleAmt);
    QCOMPARE(*sold.saleAmt, Money::fromFen(1250));
    QVERIFY(!sold.noReturnAmt);
    QCOMPARE(sold.noReturnCount, 2.0);
    QCOMPARE(sold.favType, 5);
    QCOMPARE(sold.id, QStringLiteral("L1"));
    QVERIFY(!sold.afterDiscountPrice);

    const Returns::LineRecord product = ReturnRecords::lineRecord(
        {{QStringLiteral("NoReturnAmt"), 0},
         {QStringLiteral("AfterDicountPrice"), 3.5},
         {QStringLiteral("DiscountObj"), QJsonObject{{QStringLiteral("Type"), 7},
                                                     {QStringLiteral("ProductPrice"), 4},
                                                     {QStringLiteral("IsAllowDiscount"), true},
                                                     {QStringLiteral("DiscountRate"), 88}}}});
    QVERIFY(!product.saleAmt);
    QVERIFY(product.noReturnAmt);
    QCOMPARE(*product.noReturnAmt, Money());
    QVERIFY(product.afterDiscountPrice);
    QCOMPARE(*product.afterDiscountPrice, Money::fromFen(350));
    QCOMPARE(product.discountType, 7);
    QCOMPARE(product.discountObjPrice, Money::fromFen(400));
    QVERIFY(product.discountObjAllowsDiscount);
    QCOMPARE(product.discountObjRate, 88.0);
}

QTEST_MAIN(TestReturnRecordsRead)
#include "tst_returnrecords.moc"
