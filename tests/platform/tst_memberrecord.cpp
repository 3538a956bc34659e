#include "api/clientrecord.h"

#include <QJsonObject>
#include <QtTest>

// The member bound to the bill, as the member query's record gives it: a missing key or a
// value of another type reads as no member, no rate or no money, never as a figure.
class TstMemberRecord : public QObject
{
    Q_OBJECT

private slots:
    void boundMember();
    void balance_data();
    void balance();
    void rate_data();
    void rate();
    void checkoutMember_data();
    void checkoutMember();
    void stopped_data();
    void stopped();
};

void TstMemberRecord::boundMember()
{
    const BoundMember m = ClientRecord::boundMember(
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

void TstMemberRecord::balance_data()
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

void TstMemberRecord::balance()
{
    QFETCH(QJsonValue, preAmt);
    QFETCH(qint64, fen);
    QFETCH(bool, owes);
    QFETCH(QString, text);
    const BoundMember m =
        ClientRecord::boundMember(QJsonObject{{QStringLiteral("PreAmt"), preAmt}});
    QCOMPARE(m.balance.fen(), fen);
    QCOMPARE(m.owes, owes);
    QCOMPARE(m.balanceText(), text);
}

void TstMemberRecord::rate_data()
{
    QTest::addColumn<QJsonValue>("rate");
    QTest::addColumn<qint64>("basisPoints");
    QTest::addColumn<qint64>("shown"); // as the customer display names the member
    QTest::newRow("a number") << QJsonValue(88) << qint64(8800) << qint64(8800);
    QTest::newRow("a text") << QJsonValue(QStringLiteral("92.5")) << qint64(9250) << qint64(9250);
    // No rate gives no discount, not everything for nothing; the display is told none.
    QTest::newRow("missing") << QJsonValue() << qint64(10000) << qint64(0);
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("abc")) << qint64(10000)
                                  << qint64(0);
    QTest::newRow("zero") << QJsonValue(0) << qint64(0) << qint64(0);
}

void TstMemberRecord::rate()
{
    QFETCH(QJsonValue, rate);
    QFETCH(qint64, basisPoints);
    QFETCH(qint64, shown);
    QJsonObject record{{QStringLiteral("ClientId"), QStringLiteral("C9")},
                       {QStringLiteral("ClientCode"), QStringLiteral("8003")},
                       {QStringLiteral("ClientName"), QStringLiteral("王芳")}};
    if (!rate.isNull())
        record.insert(QStringLiteral("DiscountRate"), rate);
    QCOMPARE(ClientRecord::boundMember(record).rate.basisPoints(), basisPoints);
    const DisplayEvent::MemberBound told = ClientRecord::shownMember(record);
    QCOMPARE(told.rate.basisPoints(), shown);
    QCOMPARE(told.name, QStringLiteral("王芳"));
    QCOMPARE(told.code, QStringLiteral("8003"));
}

// The checkout's picker: the balance comes from BalanceAmt whenever the record has that
// key (even a null one), from PreAmt otherwise, read as its exact decimal.
void TstMemberRecord::checkoutMember_data()
{
    QTest::addColumn<QJsonValue>("balanceAmt"); // undefined: the key is left out
    QTest::addColumn<QJsonValue>("preAmt");
    QTest::addColumn<qint64>("fen");
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("BalanceAmt first") << QJsonValue(12.5) << QJsonValue(99) << qint64(1250);
    QTest::newRow("PreAmt without BalanceAmt") << none << QJsonValue(30.2) << qint64(3020);
    QTest::newRow("as text") << QJsonValue(QStringLiteral("8.08")) << none << qint64(808);
    QTest::newRow("arrears") << none << QJsonValue(-3) << qint64(-300);
    QTest::newRow("half a fen up, from the decimal") << QJsonValue(1.005) << none << qint64(101);
    QTest::newRow("null BalanceAmt is none")
        << QJsonValue(QJsonValue::Null) << QJsonValue(50) << qint64(0);
    QTest::newRow("neither") << none << none << qint64(0);
}

void TstMemberRecord::checkoutMember()
{
    QFETCH(QJsonValue, balanceAmt);
    QFETCH(QJsonValue, preAmt);
    QFETCH(qint64, fen);
    QJsonObject record{{QStringLiteral("ClientId"), QStringLiteral("C9")},
                       {QStringLiteral("ClientCode"), 1001},
                       {QStringLiteral("ClientName"), QStringLiteral("王")}};
    if (!balanceAmt.isUndefined())
        record.insert(QStringLiteral("BalanceAmt"), balanceAmt);
    if (!preAmt.isUndefined())
        record.insert(QStringLiteral("PreAmt"), preAmt);
    const ClientRecord::CheckoutMember m = ClientRecord::checkoutMember(record);
    QCOMPARE(m.id, QStringLiteral("C9"));
    QCOMPARE(m.code, QStringLiteral("1001"));
    QCOMPARE(m.name, QStringLiteral("王"));
    QCOMPARE(m.balance.fen(), fen);
}

// The one rule of a stopped member: ClientState reading as 0, as a number or as its text.
// Whatever does not read as a number at all says nothing and stops nobody.
void TstMemberRecord::stopped_data()
{
    QTest::addColumn<QJsonValue>("state"); // undefined: the key is left out
    QTest::addColumn<bool>("stopped");
    // The five forms the server sends.
    QTest::newRow("the number 0") << QJsonValue(0) << true;
    QTest::newRow("the number 1") << QJsonValue(1) << false;
    QTest::newRow("the text \"0\"") << QJsonValue(QStringLiteral("0")) << true;
    QTest::newRow("the text \"1\"") << QJsonValue(QStringLiteral("1")) << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    // Other numbers and other ways of writing 0.
    QTest::newRow("the number 2") << QJsonValue(2) << false;
    QTest::newRow("the number 0.0") << QJsonValue(0.0) << true;
    QTest::newRow("the text \"0.00\"") << QJsonValue(QStringLiteral("0.00")) << true;
    QTest::newRow("the text \" 0 \"") << QJsonValue(QStringLiteral(" 0 ")) << true;
    QTest::newRow("the text \"2\"") << QJsonValue(QStringLiteral("2")) << false;
    QTest::newRow("half a state") << QJsonValue(0.5) << false;
    // Nothing readable: never a reason to refuse a member.
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("empty text") << QJsonValue(QString()) << false;
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("停用")) << false;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("an object") << QJsonValue(QJsonObject{{QStringLiteral("v"), 0}}) << false;
}

void TstMemberRecord::stopped()
{
    QFETCH(QJsonValue, state);
    QFETCH(bool, stopped);
    // As the member query hands it on: the server's key copied into the record's.
    QJsonObject server{{QStringLiteral("clientid"), QStringLiteral("C1")}};
    if (!state.isUndefined())
        server.insert(QStringLiteral("clientstate"), state);
    QCOMPARE(ClientRecord::isStopped(ClientRecord::fromServer(server)), stopped);
}

QTEST_APPLESS_MAIN(TstMemberRecord)
#include "tst_memberrecord.moc"
