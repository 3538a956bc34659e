// The records the server sends for a return, read as the return screen keeps them, and
// the fold of a loaded sale's tenders into those a refund can go back through.

#include "returns/returnrecords.h"

#include <QtTest>

using namespace Returns;

class TestReturnRecords : public QObject
{
    Q_OBJECT

private slots:
    void onlineTendersAreFolded_data();
    void onlineTendersAreFolded();
    void recordsReadWithDefaultConversions();
    void linesHoldTheirCharges_data();
    void linesHoldTheirCharges();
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
    const SaleDetail sale =
        SaleDetail::read({{QStringLiteral("ClientId"), clientId},
                          {QStringLiteral("CashAmt"), 20},
                          {QStringLiteral("BankAmt"), 3},
                          {QStringLiteral("PreAmt"), 7},
                          {QStringLiteral("AlipayAmt"), 10},
                          {QStringLiteral("WeChatAmt"), 5},
                          {QStringLiteral("BankAccountId"), QStringLiteral("B")},
                          {QStringLiteral("AlipayAccountId"), alipayAccount},
                          {QStringLiteral("WeChatAccountId"), QStringLiteral("WX")}});
    const OriginalTenders t = foldTenders(sale);
    QCOMPARE(t.cash, Money::fromYuan(cash));
    QCOMPARE(t.pre, Money::fromYuan(pre));
    QCOMPARE(t.bank, Money::fromFen(300));
    QCOMPARE(t.cashAccountId, cashAccount);
    QCOMPARE(t.preAccountId, preAccount);
    QCOMPARE(t.bankAccountId, QStringLiteral("B"));
}

void TestReturnRecords::recordsReadWithDefaultConversions()
{
    // A number where a text belongs reads as empty, a text where a number belongs as 0.
    const ReturnableSale s =
        ReturnableSale::read({{QStringLiteral("SaleId"), 12},
                              {QStringLiteral("SaleNo"), QStringLiteral("XS1")},
                              {QStringLiteral("FAReceAmt"), QStringLiteral("9")},
                              {QStringLiteral("BillState"), 2}});
    QCOMPARE(s.saleId, QString());
    QCOMPARE(s.saleNo, QStringLiteral("XS1"));
    QCOMPARE(s.faReceAmt, Money());
    QCOMPARE(s.billState, QString());
    const SaleDetail d = SaleDetail::read({{QStringLiteral("FavAmt"), QStringLiteral("5")},
                                           {QStringLiteral("DiscountRate"), 95},
                                           {QStringLiteral("ProductList"), QStringLiteral("x")}});
    QCOMPARE(d.favAmt, Money());
    QCOMPARE(d.discountRate, Rate::fromBasisPoints(9500));
    QVERIFY(d.productList.isEmpty());
}

QTEST_MAIN(TestReturnRecords)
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
    QJsonArray list;
    for (const QJsonValue &after : lines) {
        QJsonObject line{{QStringLiteral("SaleAmt"), 1}};
        if (!after.isNull())
            line.insert(QStringLiteral("AfterAmt"), after);
        list.append(line);
    }
    const SaleDetail sale = SaleDetail::read({{QStringLiteral("ProductList"), list},
                                              {QStringLiteral("FractionAmt"), fraction},
                                              {QStringLiteral("FAReceAmt"), took},
                                              {QStringLiteral("NoReturnAmt"), 12.5}});
    QCOMPARE(sale.linesHoldCharges(), holds);
    // What is left of the sale goes with its tenders.
    const OriginalTenders t = foldTenders(sale);
    QVERIFY(t.leftKnown);
    QCOMPARE(t.left, Money::fromFen(1250));
    QVERIFY(!foldTenders(SaleDetail::read(QJsonObject())).leftKnown);
}

#include "tst_returnrecords.moc"
