// The tender arithmetic and the cashier's questions without the checkout: how a
// combination fills its rows, the tender a bill opens with, and what a settlement asks.

#include "checkout/tenderrules.h"

#include <QtTest>

using namespace TenderRules;

namespace {

Money fen(qint64 f)
{
    return Money::fromFen(f);
}

} // namespace

class TestTenderRules : public QObject
{
    Q_OBJECT

private slots:
    void combinationRows_data();
    void combinationRows();
    void defaultTenders_data();
    void defaultTenders();
    void settlementRefusals();
    void largeChange();
    void underpaid_data();
    void underpaid();
    void buttonQuestions();
};

void TestTenderRules::combinationRows_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("cash");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<qint64>("cashTyped");
    QTest::addColumn<qint64>("entry1");
    QTest::addColumn<qint64>("entry2");
    // 100 due, 30 stored
    QTest::newRow("stored value short")
        << true << false << 10000ll << 3000ll << 0ll << 3000ll << 7000ll;
    QTest::newRow("stored value covers")
        << true << false << 8000ll << 10000ll << 0ll << 8000ll << 0ll;
    QTest::newRow("stored value with 80 cash typed")
        << true << true << 10000ll << 3000ll << 8000ll << 2000ll << 8000ll;
    QTest::newRow("stored value with cash over the total")
        << true << true << 10000ll << 3000ll << 12000ll << 0ll << 12000ll;
    QTest::newRow("cash typed first")
        << false << true << 10000ll << 0ll << 3000ll << 3000ll << 7000ll;
    QTest::newRow("cash typed over the total")
        << false << true << 10000ll << 0ll << 15000ll << 15000ll << 0ll;
    QTest::newRow("nothing typed") << false << true << 10000ll << 0ll << 0ll << 10000ll << 0ll;
    QTest::newRow("bank and online") << false << false << 4550ll << 0ll << 2000ll << 4550ll << 0ll;
}

void TestTenderRules::combinationRows()
{
    QFETCH(bool, stored);
    QFETCH(bool, cash);
    QFETCH(qint64, total);
    QFETCH(qint64, balance);
    QFETCH(qint64, cashTyped);
    const Split s = fillCombination(stored, cash, fen(total), fen(balance), fen(cashTyped));
    QTEST(s.entry1.fen(), "entry1");
    QTEST(s.entry2.fen(), "entry2");
}

void TestTenderRules::defaultTenders_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<int>("memberStore");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<int>("tender");
    // 80 due
    QTest::newRow("guest") << false << 1 << 10000ll << int(DefaultTender::Cash);
    QTest::newRow("shop without stored value") << true << 0 << 10000ll << int(DefaultTender::Cash);
    QTest::newRow("balance covers") << true << 1 << 10000ll << int(DefaultTender::StoredValue);
    QTest::newRow("balance exactly the total")
        << true << 1 << 8000ll << int(DefaultTender::StoredValue);
    QTest::newRow("balance short") << true << 1 << 3000ll << int(DefaultTender::Shortfall);
    QTest::newRow("balance empty") << true << 1 << 0ll << int(DefaultTender::EmptyBalance);
}

void TestTenderRules::defaultTenders()
{
    QFETCH(bool, member);
    QFETCH(int, memberStore);
    QFETCH(qint64, balance);
    QTEST(int(defaultTender(member, memberStore, fen(8000), fen(balance))), "tender");
}

void TestTenderRules::settlementRefusals()
{
    QCOMPARE(settlementRefusal(fen(-500), false, true).text,
             QStringLiteral("【提醒内容】总额小于0，不允许结算。"));
    QCOMPARE(settlementRefusal(fen(10000), true, true).text, QStringLiteral("正在结算..."));
    const Question none = settlementRefusal(fen(10000), false, false);
    QCOMPARE(none.kind, Question::Banner);
    QCOMPARE(none.severity, 2);
    QCOMPARE(none.text, QStringLiteral("【提醒内容】必须选择一种支付方式！"));
    QVERIFY(!settlementRefusal(fen(0), false, true).asks());

    QCOMPARE(networkRefusal(true).kind, Question::Alert);
    QCOMPARE(networkRefusal(true).text,
             QStringLiteral("为保证储值卡内余额的准确性，使用储值卡结算必须在联网环境下操作。"));
    QCOMPARE(networkRefusal(false).text, QStringLiteral("使用移动支付结算必须在联网环境下操作。"));
}

void TestTenderRules::largeChange()
{
    QVERIFY(!largeChangeQuestion(fen(19999), fen(10000)).asks());
    const Question q = largeChangeQuestion(fen(20000), fen(10000));
    QCOMPARE(q.kind, Question::Confirm);
    QCOMPARE(q.text, QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银"));
    QCOMPARE(q.ok, QStringLiteral("直接收银"));
    QCOMPARE(q.cancel, QStringLiteral("我要检查"));
}

void TestTenderRules::underpaid_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("allowOwe");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // 100 due
    QTest::newRow("paid") << 10000ll << false << false << 0ll << int(Question::None) << QString();
    QTest::newRow("guest 0.01 short")
        << 9999ll << false << true << 0ll << int(Question::Banner)
        << QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。");
    QTest::newRow("shop allows no debt")
        << 9999ll << true << false << 0ll << int(Question::Banner)
        << QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。");
    QTest::newRow("stored value left")
        << 7000ll << true << true << 2000ll << int(Question::Banner)
        << QStringLiteral("【提醒内容】储值卡有余额，不允许欠款结算");
    QTest::newRow("member owes 0.01") << 9999ll << true << true << 0ll << int(Question::Confirm)
                                      << QStringLiteral("欠款￥0.01，确认结算吗？");
    QTest::newRow("member owes 30") << 7000ll << true << true << 0ll << int(Question::Confirm)
                                    << QStringLiteral("欠款￥30.00，确认结算吗？");
}

void TestTenderRules::underpaid()
{
    QFETCH(qint64, received);
    QFETCH(bool, member);
    QFETCH(bool, allowOwe);
    QFETCH(qint64, left);
    const Question q = underpaidQuestion(fen(10000), fen(received), member, allowOwe, fen(left));
    QTEST(int(q.kind), "kind");
    QTEST(q.text, "text");
    if (q.kind == Question::Confirm) {
        QCOMPARE(q.ok, QStringLiteral("继续结算"));
        QCOMPARE(q.cancel, QStringLiteral("取消"));
    }
}

void TestTenderRules::buttonQuestions()
{
    const Question shortfall = shortfallQuestion(QStringLiteral("银联卡支付"));
    QCOMPARE(shortfall.text,
             QStringLiteral("【提醒内容】储值卡金额不足，请选择其他组合支付方式或取消操作"));
    QCOMPARE(shortfall.ok, QStringLiteral("银联卡支付"));
    QCOMPARE(shortfall.cancel, QStringLiteral("取消"));
    const Split rest = storedValueShortfall(fen(10000), fen(3000));
    QCOMPARE(rest.entry1, fen(3000));
    QCOMPARE(rest.entry2, fen(7000));
    QCOMPARE(noBalanceQuestion().text, QStringLiteral("当前会员没有余额"));
    QCOMPARE(noBalanceQuestion().ok, QStringLiteral("储值"));
    QCOMPARE(storedValueSwitchedOff().kind, Question::Alert);
    QCOMPARE(change(fen(10000), fen(8850)), fen(1150));
    QCOMPARE(change(fen(9999), fen(10000)), fen(-1));
}

QTEST_MAIN(TestTenderRules)
#include "tst_tenderrules.moc"
