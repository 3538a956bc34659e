// The records the server sends for a return, read into the core's typed records with the
// default conversions of a JSON value, and the return record written as its request body.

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
    void memberPurse();
    void returnRequestWritten();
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
    l.returnPrice = Money::fromFen(500);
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

QTEST_MAIN(TestReturnRecordsRead)
#include "tst_returnrecords.moc"
