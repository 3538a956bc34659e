#include "sale/member.h"

#include <QtTest>

// The bound member: what the top-up, the record and the display read of the member. How a
// member record is read into it is the layer's (tests/platform/tst_memberrecord.cpp).
class TstBoundMember : public QObject
{
    Q_OBJECT

private slots:
    void guest();
    void balanceTold_data();
    void balanceTold();
};

void TstBoundMember::guest()
{
    const BoundMember m;
    QVERIFY(!m.isBound());
    QCOMPARE(m.caption(), QStringLiteral("来宾"));
    QCOMPARE(m.code, QString());
    QCOMPARE(m.rate, Rate::full());
}

// A top-up's answer sets the balance again, the debt following the sign.
void TstBoundMember::balanceTold_data()
{
    QTest::addColumn<bool>("owedBefore");
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<bool>("owes");
    QTest::addColumn<QString>("text");
    QTest::newRow("arrears paid off") << true << qint64(2000) << false << "20.00";
    QTest::newRow("into arrears") << false << qint64(-2000) << true << "-20.00";
    QTest::newRow("nothing left") << true << qint64(0) << false << "0.00";
}

void TstBoundMember::balanceTold()
{
    QFETCH(bool, owedBefore);
    QFETCH(qint64, fen);
    QFETCH(bool, owes);
    QFETCH(QString, text);
    BoundMember m;
    m.id = QStringLiteral("C1");
    m.setBalance(Money::fromFen(owedBefore ? -500 : 500));
    QCOMPARE(m.owes, owedBefore);
    m.setBalance(Money::fromFen(fen));
    QCOMPARE(m.balance.fen(), fen);
    QCOMPARE(m.owes, owes);
    QCOMPARE(m.balanceText(), text);
}

QTEST_APPLESS_MAIN(TstBoundMember)
#include "tst_boundmember.moc"
