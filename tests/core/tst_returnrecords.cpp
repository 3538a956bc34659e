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

#include "tst_returnrecords.moc"
