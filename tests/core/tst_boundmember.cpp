#include "sale/member.h"

#include <QJsonObject>
#include <QtTest>

// The bound member as the member query's record gives it: what the top-up, the record and
// the display read of the member.
class TstBoundMember : public QObject
{
    Q_OBJECT

private slots:
    void fromRecord();
    void guest();
    void balance_data();
    void balance();
    void rate_data();
    void rate();
};

void TstBoundMember::fromRecord()
{
    const BoundMember m = BoundMember::fromRecord(
        QJsonObject{{QStringLiteral("ClientId"), QStringLiteral("C0001")},
                    {QStringLiteral("ClientCode"), QStringLiteral("8001")},
                    {QStringLiteral("ClientName"), QStringLiteral("张伟")},
                    {QStringLiteral("DiscountRate"), 95},
                    {QStringLiteral("PreAmt"), 500},
                    {QStringLiteral("TotalPoints"), QStringLiteral("1280.5")}});
    QVERIFY(m.isBound());
    QCOMPARE(m.id, QStringLiteral("C0001"));
    QCOMPARE(m.code, QStringLiteral("8001"));
    QCOMPARE(m.caption(), QStringLiteral("张伟"));
    QCOMPARE(m.rate, Rate::fromBasisPoints(9500));
    QCOMPARE(m.balance, Money::fromFen(50000));
    QVERIFY(!m.owes);
    // Whole points, as the panel shows them: 1280.5 is 1281.
    QCOMPARE(m.totalPoints, 1281.0);
    QVERIFY(!m.wechat);
}

void TstBoundMember::guest()
{
    const BoundMember m;
    QVERIFY(!m.isBound());
    QCOMPARE(m.caption(), QStringLiteral("来宾"));
    QCOMPARE(m.code, QString());
    QCOMPARE(m.rate, Rate::full());
}

void TstBoundMember::balance_data()
{
    QTest::addColumn<QJsonValue>("preAmt");
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<bool>("owes");
    QTest::addColumn<QString>("text");
    QTest::newRow("balance") << QJsonValue(12.5) << qint64(1250) << false << "12.50";
    QTest::newRow("arrears") << QJsonValue(-50) << qint64(-5000) << true << "-50.00";
    QTest::newRow("arrears as text")
        << QJsonValue(QStringLiteral("-3.005")) << qint64(-301) << true << "-3.01";
    // Under half a fen of debt is still a debt: the panel says "欠款 0.00".
    QTest::newRow("a hair of arrears") << QJsonValue(-0.004) << qint64(0) << true << "-0.00";
    QTest::newRow("none") << QJsonValue() << qint64(0) << false << "0.00";
}

void TstBoundMember::balance()
{
    QFETCH(QJsonValue, preAmt);
    QFETCH(qint64, fen);
    QFETCH(bool, owes);
    QFETCH(QString, text);
    const BoundMember m = BoundMember::fromRecord(QJsonObject{{QStringLiteral("PreAmt"), preAmt}});
    QCOMPARE(m.balance.fen(), fen);
    QCOMPARE(m.owes, owes);
    QCOMPARE(m.balanceText(), text);

    // A top-up's answer sets it again, the debt following the sign.
    BoundMember after = m;
    after.readBalance(QJsonObject{{QStringLiteral("Balance"), owes ? 20 : -20}},
                      QStringLiteral("Balance"));
    QCOMPARE(after.owes, !owes);
    QCOMPARE(after.balanceText(), owes ? QStringLiteral("20.00") : QStringLiteral("-20.00"));
}

void TstBoundMember::rate_data()
{
    QTest::addColumn<QJsonValue>("rate");
    QTest::addColumn<qint64>("basisPoints");
    QTest::newRow("a number") << QJsonValue(88) << qint64(8800);
    QTest::newRow("a text") << QJsonValue(QStringLiteral("92.5")) << qint64(9250);
    // No rate gives no discount, not everything for nothing.
    QTest::newRow("missing") << QJsonValue() << qint64(10000);
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("abc")) << qint64(10000);
    QTest::newRow("zero") << QJsonValue(0) << qint64(0);
}

void TstBoundMember::rate()
{
    QFETCH(QJsonValue, rate);
    QFETCH(qint64, basisPoints);
    QJsonObject record{{QStringLiteral("ClientId"), QStringLiteral("C9")}};
    if (!rate.isNull())
        record.insert(QStringLiteral("DiscountRate"), rate);
    QCOMPARE(BoundMember::fromRecord(record).rate.basisPoints(), basisPoints);
}

QTEST_APPLESS_MAIN(TstBoundMember)
#include "tst_boundmember.moc"
