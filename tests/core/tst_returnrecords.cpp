// The fold of a loaded sale's tenders into those a refund can go back through, and whether
// its lines hold what each was charged.

#include "returns/returnrecords.h"

#include <QJsonArray>
#include <QtTest>

using namespace Returns;

class TestReturnRecords : public QObject
{
    Q_OBJECT

private slots:
    void onlineTendersAreFolded_data();
    void onlineTendersAreFolded();
    void linesHoldTheirCharges_data();
    void linesHoldTheirCharges();
    void leftForTheGoods_data();
    void leftForTheGoods();
};

void TestReturnRecords::onlineTendersAreFolded_data()
{
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("alipayAccount");
    QTest::addColumn<double>("cash");
    QTest::addColumn<double>("pre");
    QTest::addColumn<QString>("cashAccount");
    QTest::addColumn<QString>("preAccount");
    // Cash 20, stored value 7, Alipay 10, WeChat Pay 5, no cash nor stored-value account.
    QTest::newRow("guest") << ""
                           << "ALI" << 35.0 << 7.0 << "ALI"
                           << "";
    QTest::newRow("guest, no Alipay account") << ""
                                              << "" << 35.0 << 7.0 << "WX"
                                              << "";
    QTest::newRow("member") << "C1"
                            << "ALI" << 20.0 << 22.0 << ""
                            << "ALI";
}

void TestReturnRecords::onlineTendersAreFolded()
{
    QFETCH(QString, clientId);
    QFETCH(QString, alipayAccount);
    QFETCH(double, cash);
    QFETCH(double, pre);
    QFETCH(QString, cashAccount);
    QFETCH(QString, preAccount);
    SaleDetail sale;
    sale.clientId = clientId;
    sale.cashAmt = Money::fromFen(2000);
    sale.bankAmt = Money::fromFen(300);
    sale.preAmt = Money::fromFen(700);
    sale.alipayAmt = Money::fromFen(1000);
    sale.weChatAmt = Money::fromFen(500);
    sale.bankAccountId = QStringLiteral("B");
    sale.alipayAccountId = alipayAccount;
    sale.weChatAccountId = QStringLiteral("WX");
    const OriginalTenders t = foldTenders(sale);
    QCOMPARE(t.cash, Money::fromYuan(cash));
    QCOMPARE(t.pre, Money::fromYuan(pre));
    QCOMPARE(t.bank, Money::fromFen(300));
    QCOMPARE(t.cashAccountId, cashAccount);
    QCOMPARE(t.preAccountId, preAccount);
    QCOMPARE(t.bankAccountId, QStringLiteral("B"));
}

void TestReturnRecords::linesHoldTheirCharges_data()
{
    QTest::addColumn<QJsonArray>("lines"); // each line's "AfterAmt", or null for none
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("took");
    QTest::addColumn<bool>("holds");
    // 25.24 + 10.80 + 8.66 + 0 = 44.70, what the sale took.
    QTest::newRow("charges") << QJsonArray{25.24, 10.8, 8.66, 0} << 0.0 << 44.7 << true;
    // 41.53 less a rounding of 0.03: 41.50.
    QTest::newRow("charges and rounding") << QJsonArray{12.56, 23.47, 5.5} << -0.03 << 41.5 << true;
    // The list amounts of a sale that took 5.00 off them: 19.80 against 14.80.
    QTest::newRow("list amounts") << QJsonArray{19.8} << 0.0 << 14.8 << false;
    QTest::newRow("a line without one") << QJsonArray{14.8, QJsonValue()} << 0.0 << 14.8 << false;
    QTest::newRow("no lines") << QJsonArray{} << 0.0 << 0.0 << false;
}

void TestReturnRecords::linesHoldTheirCharges()
{
    QFETCH(QJsonArray, lines);
    QFETCH(double, fraction);
    QFETCH(double, took);
    QFETCH(bool, holds);
    SaleDetail sale;
    for (const QJsonValue &after : lines) {
        sale.lineCharges.append(after.isNull()
                                    ? std::nullopt
                                    : std::optional<Money>(Money::fromYuan(after.toDouble())));
    }
    sale.fractionAmt = Money::fromYuan(fraction);
    sale.faReceAmt = Money::fromYuan(took);
    sale.leftKnown = true;
    sale.left = Money::fromFen(1250);
    QCOMPARE(sale.linesHoldCharges(), holds);
    // What is left of the sale goes with its tenders.
    const OriginalTenders t = foldTenders(sale);
    QVERIFY(t.leftKnown);
    QCOMPARE(t.left, Money::fromFen(1250));
    QVERIFY(!foldTenders(SaleDetail()).leftKnown);
}

// What is left of what a sale took for its goods not returned yet: what it took less what
// its returns' lines were entitled to and their roundings, never more than what it took
// less what they paid.
void TestReturnRecords::leftForTheGoods_data()
{
    QTest::addColumn<QList<double>>("charges");   // each line's "AfterAmt"
    QTest::addColumn<QList<double>>("linesLeft"); // each line's "NoReturnAmt"
    QTest::addColumn<double>("fraction");         // the sale's own rounding
    QTest::addColumn<double>("took");
    QTest::addColumn<double>("notPaidBack");       // the sale's "NoReturnAmt"
    QTest::addColumn<QVariant>("returnsFraction"); // invalid: the server did not say
    QTest::addColumn<double>("left");
    // Four goods at 10.90, 43.60 taken as 43.00 (to the yuan). Three came back alone, each
    // 10.90 refunded as 10.00: 43.00 - 32.70 + 2.70 = 13.00, what the roundings kept with
    // the sale's own -0.60.
    QTest::newRow("three returns rounded to the yuan")
        << QList<double>{10.9, 10.9, 10.9, 10.9} << QList<double>{0, 0, 0, 10.9} << -0.6 << 43.0
        << 13.0 << QVariant(-2.7) << 13.0;
    // Two goods of 10.00, 20.00 in cash; the first came back with 5.00 cut off (5.00
    // refunded): 20.00 - 10.00 = 10.00, where 15.00 was not paid back.
    QTest::newRow("a cut of 5.00 stays the shop's") << QList<double>{10, 10} << QList<double>{0, 10}
                                                    << 0.0 << 20.0 << 15.0 << QVariant(0.0) << 10.0;
    QTest::newRow("a cut of 0.50 stays the shop's") << QList<double>{10, 10} << QList<double>{0, 10}
                                                    << 0.0 << 20.0 << 10.5 << QVariant(0.0) << 10.0;
    // 41.53 taken as 41.50; 12.56 came back as 12.60 (to the jiao): 41.50 - 12.56 - 0.04.
    QTest::newRow("a return rounded up")
        << QList<double>{12.56, 23.47, 5.5} << QList<double>{0, 23.47, 5.5} << -0.03 << 41.5 << 28.9
        << QVariant(0.04) << 28.9;
    // Three price digits: 2.05 at 90 is 1.845, refunded as 1.85. 4.10 - 2.05 - 0.005 is
    // 2.045: 2.05, no more than the 2.25 not paid back.
    QTest::newRow("a rounding finer than the fen")
        << QList<double>{2.05, 2.05} << QList<double>{0, 2.05} << 0.0 << 4.1 << 2.25
        << QVariant(0.005) << 2.05;
    // Without word of the roundings, or with lines that do not hold their charges, what
    // was not paid back.
    QTest::newRow("roundings unknown") << QList<double>{10, 10} << QList<double>{0, 10} << 0.0
                                       << 20.0 << 15.0 << QVariant() << 15.0;
    QTest::newRow("list amounts") << QList<double>{19.8} << QList<double>{9.9} << 0.0 << 14.8 << 7.4
                                  << QVariant(0.0) << 7.4;
    QTest::newRow("nothing left") << QList<double>{10, 10} << QList<double>{0, 0} << 0.0 << 20.0
                                  << 0.0 << QVariant(0.3) << 0.0;
}

void TestReturnRecords::leftForTheGoods()
{
    QFETCH(QList<double>, charges);
    QFETCH(QList<double>, linesLeft);
    QFETCH(double, fraction);
    QFETCH(double, took);
    QFETCH(double, notPaidBack);
    QFETCH(QVariant, returnsFraction);
    QFETCH(double, left);
    SaleDetail sale;
    for (int i = 0; i < charges.size(); ++i) {
        sale.lineCharges.append(Money::fromYuan(charges.at(i)));
        sale.linesLeft.append(Money::fromYuan(linesLeft.at(i)));
    }
    sale.fractionAmt = Money::fromYuan(fraction);
    sale.faReceAmt = Money::fromYuan(took);
    sale.leftKnown = true;
    sale.left = Money::fromYuan(notPaidBack);
    if (returnsFraction.isValid())
        sale.returnsFraction = UnitPrice::fromYuan(returnsFraction.toDouble());
    const OriginalTenders t = foldTenders(sale);
    QVERIFY(t.leftKnown);
    QCOMPARE(t.left, Money::fromYuan(left));
}

QTEST_MAIN(TestReturnRecords)
#include "tst_returnrecords.moc"
