// The records the server sends for a return, read into the core's typed records with the
// default conversions of a JSON value.

#include "api/returnrecords.h"

#include <QtTest>

class TestReturnRecordsRead : public QObject
{
    Q_OBJECT

private slots:
    void recordsReadWithDefaultConversions();
    void lineChargesRead();
    void memberPurse();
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

QTEST_MAIN(TestReturnRecordsRead)
#include "tst_returnrecords.moc"
