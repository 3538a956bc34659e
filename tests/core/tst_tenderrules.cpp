// The tender arithmetic and the cashier's questions without the checkout: how a
// combination fills its rows, the tender a bill opens with, and what a settlement asks.

#include "checkout/tenderrules.h"

#include <QtTest>

using namespace TenderRules;

namespace {

// Amounts in this test are whole fen, hundredths of a yuan, so 10000 is 100.00 and no
// floating-point rounding enters the rows.
Money fen(qint64 f)
{
    return Money::fromFen(f);
}

// The rows around an entry, as words: "1:stored" / "1:cash" (row 1's tender, another
// one when not named), "2:cash", "hide1", "hide2", "cash" and "stored" (the tenders
// chosen), "group" (a combination).
Entries around(const QString &words, qint64 typed, qint64 total, qint64 balance, qint64 cashTyped)
{
    // The list is searched for whole words, so 1:cash says what row 1 holds but does not also
    // choose cash; a case that needs both has to name both.
    const QStringList w = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Entries e;
    e.typed = fen(typed);
    e.total = fen(total);
    e.balance = fen(balance);
    e.cashTyped = fen(cashTyped);
    e.row1StoredValue = w.contains(QStringLiteral("1:stored"));
    e.row1Cash = w.contains(QStringLiteral("1:cash"));
    e.row2Cash = w.contains(QStringLiteral("2:cash"));
    // Rows are shown unless a word hides them, so an empty word list means two visible rows with
    // no tender named.
    e.row1Shown = !w.contains(QStringLiteral("hide1"));
    e.row2Shown = !w.contains(QStringLiteral("hide2"));
    e.cashChosen = w.contains(QStringLiteral("cash"));
    e.storedValueChosen = w.contains(QStringLiteral("stored"));
    e.combination = w.contains(QStringLiteral("group"));
    return e;
}

// The writes as "2~80.00 1=0.00": "=" always, "~" when the entry reads another amount,
// "2:clear" a zero unless the entry shows a bare 0; "cash " first when the typed amount
// becomes the cash typed.
QString written(const EntryRule &r)
{
    // Keeps the writes in the order the rule gives them, so a comparison with this text also
    // checks which entry is written first.
    QStringList out;
    if (r.keepsCash)
        out << QStringLiteral("cash");
    for (const EntryWrite &w : r.writes) {
        const QString entry = QString::number(w.entry);
        // A clear carries no amount in the text; the other two kinds print theirs with two
        // decimals.
        if (w.when == EntryWrite::Clear)
            out << entry + QStringLiteral(":clear");
        else
            out << entry +
                       (w.when == EntryWrite::Always ? QStringLiteral("=") : QStringLiteral("~")) +
                       w.amount.text();
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// Calls the free functions of TenderRules with plain values. No state passes between tests, so
// they can run in any order or alone.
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
    void entryRules_data();
    void entryRules();
};

// Stored value pays as much as balance and total allow, and entry 2 takes the rest. When cash has
// been typed beside it, the cash stays in entry 2 and stored value covers what is left.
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
    // Cash of 80.00 leaves 20.00 due, which is below the balance of 30.00, so entry 1 takes 20.00
    // and not the whole balance.
    QTest::newRow("stored value with 80 cash typed")
        << true << true << 10000ll << 3000ll << 8000ll << 2000ll << 8000ll;
    // Cash is kept above the bill, as change can be given, and stored value drops to 0.00 instead
    // of going negative.
    QTest::newRow("stored value with cash over the total")
        << true << true << 10000ll << 3000ll << 12000ll << 0ll << 12000ll;
    // Without stored value the typed cash belongs to entry 1, and the 70.00 still due goes to
    // entry 2.
    QTest::newRow("cash typed first")
        << false << true << 10000ll << 0ll << 3000ll << 3000ll << 7000ll;
    QTest::newRow("cash typed over the total")
        << false << true << 10000ll << 0ll << 15000ll << 15000ll << 0ll;
    // With no cash typed yet, entry 1 starts with the whole bill, not with 0.00.
    QTest::newRow("nothing typed") << false << true << 10000ll << 0ll << 0ll << 10000ll << 0ll;
    // The 20.00 passed as typed cash has no effect, because cash is not one of the chosen tenders.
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

// Cash is the answer unless the customer is a member and the shop keeps stored value; the balance
// matters after that. The generous balance in the first two rows shows that it does not override
// those conditions.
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
    // The boundary counts as covered: 80.00 against 80.00 needs no second tender.
    QTest::newRow("balance exactly the total")
        << true << 1 << 8000ll << int(DefaultTender::StoredValue);
    QTest::newRow("balance short") << true << 1 << 3000ll << int(DefaultTender::Shortfall);
    // A balance of nothing is kept apart from one that is merely short, because there is no part
    // payment to offer.
    QTest::newRow("balance empty") << true << 1 << 0ll << int(DefaultTender::EmptyBalance);
}

void TestTenderRules::defaultTenders()
{
    QFETCH(bool, member);
    QFETCH(int, memberStore);
    QFETCH(qint64, balance);
    // The enum is compared as int, the type of the column.
    QTEST(int(defaultTender(member, memberStore, fen(8000), fen(balance))), "tender");
}

void TestTenderRules::settlementRefusals()
{
    // The flags are, in order, whether a settlement is already running and whether a tender is
    // chosen. Each call sets up one reason to refuse.
    QCOMPARE(settlementRefusal(fen(-500), false, true).text,
             QStringLiteral("【提醒内容】总额小于0，不允许结算。"));
    QCOMPARE(settlementRefusal(fen(10000), true, true).text, QStringLiteral("正在结算..."));
    const Question none = settlementRefusal(fen(10000), false, false);
    QCOMPARE(none.kind, Question::Banner);
    QCOMPARE(none.severity, 2);
    QCOMPARE(none.text, QStringLiteral("【提醒内容】必须选择一种支付方式！"));
    // A bill of exactly 0.00 may be settled; the refusal starts below zero.
    QVERIFY(!settlementRefusal(fen(0), false, true).asks());

    // True selects the stored value message and false the mobile payment one.
    QCOMPARE(networkRefusal(true).kind, Question::Alert);
    QCOMPARE(networkRefusal(true).text,
             QStringLiteral("为保证储值卡内余额的准确性，使用储值卡结算必须在联网环境下操作。"));
    QCOMPARE(networkRefusal(false).text, QStringLiteral("使用移动支付结算必须在联网环境下操作。"));
}

void TestTenderRules::largeChange()
{
    // For a bill of 100.00, receiving 199.99 passes silently and 200.00 asks, so the limit itself
    // already brings up the question.
    QVERIFY(!largeChangeQuestion(fen(19999), fen(10000)).asks());
    const Question q = largeChangeQuestion(fen(20000), fen(10000));
    QCOMPARE(q.kind, Question::Confirm);
    QCOMPARE(q.text, QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银"));
    QCOMPARE(q.ok, QStringLiteral("直接收银"));
    QCOMPARE(q.cancel, QStringLiteral("我要检查"));
}

// The checks run in order: nothing is asked when the bill is paid, guests and shops without debt
// are refused, a member with stored value left is refused, and what remains is a question the
// cashier may confirm.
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
    // allowOwe is true here, so the refusal comes from the customer not being a member.
    QTest::newRow("guest 0.01 short")
        << 9999ll << false << true << 0ll << int(Question::Banner)
        << QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。");
    QTest::newRow("shop allows no debt")
        << 9999ll << true << false << 0ll << int(Question::Banner)
        << QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。");
    // Debt would be allowed, but 20.00 is still on the card, and that must be spent before the
    // member may owe.
    QTest::newRow("stored value left")
        << 7000ll << true << true << 2000ll << int(Question::Banner)
        << QStringLiteral("【提醒内容】储值卡有余额，不允许欠款结算");
    // The amount in the text is total minus received: 100.00 - 99.99 gives 0.01, so even a single
    // fen is asked about.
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
    // Button captions are checked where there is a choice to make; the banner rows stop at kind
    // and text.
    if (q.kind == Question::Confirm) {
        QCOMPARE(q.ok, QStringLiteral("继续结算"));
        QCOMPARE(q.cancel, QStringLiteral("取消"));
    }
}

void TestTenderRules::buttonQuestions()
{
    // The caller's text comes back as the caption of the confirming button, so it has to name the
    // tender that will be used.
    const Question shortfall = shortfallQuestion(QStringLiteral("银联卡支付"));
    QCOMPARE(shortfall.text,
             QStringLiteral("【提醒内容】储值卡金额不足，请选择其他组合支付方式或取消操作"));
    QCOMPARE(shortfall.ok, QStringLiteral("银联卡支付"));
    QCOMPARE(shortfall.cancel, QStringLiteral("取消"));
    // The whole balance of 30.00 goes to entry 1 and the missing 70.00 to entry 2, the same split
    // fillCombination gives for a balance that is short.
    const Split rest = storedValueShortfall(fen(10000), fen(3000));
    QCOMPARE(rest.entry1, fen(3000));
    QCOMPARE(rest.entry2, fen(7000));
    QCOMPARE(noBalanceQuestion().text, QStringLiteral("当前会员没有余额"));
    QCOMPARE(noBalanceQuestion().ok, QStringLiteral("储值"));
    QCOMPARE(storedValueSwitchedOff().kind, Question::Alert);
    QCOMPARE(change(fen(10000), fen(8850)), fen(1150));
    // Received minus total is not cut off at zero, so an underpaid bill gives a negative amount.
    QCOMPARE(change(fen(9999), fen(10000)), fen(-1));
}

// Each row names the entry edited, the state around it and the writes expected in the notation of
// written(). An empty string means that the rule must leave both entries alone.
void TestTenderRules::entryRules_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<qint64>("typed");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<qint64>("cashTyped");
    QTest::addColumn<QString>("writes");
    // 100.00 due throughout.

    // Row 1 is the stored value: 30 stored.
    QTest::newRow("1: stored value above the balance")
        << 1 << "1:stored stored group" << 5000ll << 3000ll << 0ll << "1=30.00";
    // The balance of 200.00 would allow the typed 150.00, so here the bill sets the limit. Stored
    // value is held to the smaller of the two.
    QTest::newRow("1: stored value above the bill")
        << 1 << "1:stored stored group" << 15000ll << 20000ll << 0ll << "1=100.00";
    QTest::newRow("1: stored value beside cash not typed")
        << 1 << "1:stored 2:cash stored cash group" << 2000ll << 3000ll << 0ll << "2~80.00";
    // Typed cash is the cashier's own figure and is left standing, even though 20.00 and 50.00 do
    // not reach the bill.
    QTest::newRow("1: stored value beside cash typed")
        << 1 << "1:stored 2:cash stored cash group" << 2000ll << 3000ll << 5000ll << "";
    QTest::newRow("1: stored value beside the card")
        << 1 << "1:stored stored group" << 2000ll << 3000ll << 0ll << "2~80.00";
    // With row 2 hidden there is no entry to receive the missing 80.00.
    QTest::newRow("1: stored value alone")
        << 1 << "1:stored stored hide2" << 2000ll << 3000ll << 0ll << "";
    // Row 1 is cash: what is typed is the cash typed.
    QTest::newRow("1: cash part") << 1 << "1:cash cash group" << 3550ll << 0ll << 0ll
                                  << "cash 2~64.50";
    // The 120.00 is not cut to the bill, because cash may exceed it; entry 2 is cleared as nothing
    // is left to pay.
    QTest::newRow("1: cash above the bill")
        << 1 << "1:cash cash group" << 12000ll << 0ll << 0ll << "cash 2:clear";
    // At exactly the bill the remainder is an ordinary 0.00, written if the entry reads another
    // amount; the clear begins above the bill.
    QTest::newRow("1: cash exactly the bill")
        << 1 << "1:cash cash group" << 10000ll << 0ll << 0ll << "cash 2~0.00";
    QTest::newRow("1: cash alone")
        << 1 << "1:cash cash hide2" << 4000ll << 0ll << 0ll << "cash 2:clear";
    // Row 1 is the card or a mobile payment.
    QTest::newRow("1: card above the bill")
        << 1 << "group" << 12000ll << 0ll << 0ll << "1=100.00 2=0.00";
    // 100.00 - 45.55 leaves 54.45 for the other row.
    QTest::newRow("1: card part") << 1 << "group" << 4555ll << 0ll << 0ll << "2~54.45";
    QTest::newRow("1: card alone") << 1 << "hide2" << 4555ll << 0ll << 0ll << "";

    // Entry 2 while row 2 is hidden.
    QTest::newRow("2: cash beside stored value")
        << 2 << "1:stored 2:cash stored hide2" << 2000ll << 3000ll << 0ll << "cash 1=30.00";
    // A card cannot be charged above the bill, so 120.00 is cut back to 100.00 and the stored
    // value drops to 0.00.
    QTest::newRow("2: card above the bill beside stored value")
        << 2 << "1:stored stored hide2" << 12000ll << 3000ll << 0ll << "1=0.00 2=100.00";
    // The remainder of 10.00 is below the balance of 30.00, so it is taken as it is. With 20.00
    // typed, in the case before these two, the remainder of 80.00 is limited to the balance.
    QTest::newRow("2: card beside stored value")
        << 2 << "1:stored stored hide2" << 9000ll << 3000ll << 0ll << "1=10.00";
    // Cash in entry 2 is kept at 130.00 and there is no write back to it, unlike the card case
    // above.
    QTest::newRow("2: cash above the bill")
        << 2 << "2:cash hide2" << 13000ll << 0ll << 0ll << "cash 1=0.00";
    QTest::newRow("2: cash part") << 2 << "2:cash hide2" << 2525ll << 0ll << 0ll << "cash 1=74.75";
    // Entry 1 holds cash nobody has typed, so it may be refilled with 100.00 - 30.00.
    QTest::newRow("2: beside cash not typed")
        << 2 << "1:cash cash hide2" << 3000ll << 0ll << 0ll << "1=70.00";
    QTest::newRow("2: beside cash typed")
        << 2 << "1:cash cash hide2" << 3000ll << 0ll << 5000ll << "";
    // The excess is still cut to the bill, but the typed cash in entry 1 is left alone.
    QTest::newRow("2: above the bill beside cash typed")
        << 2 << "1:cash cash hide2" << 13000ll << 0ll << 5000ll << "2=100.00";
    QTest::newRow("2: above the bill beside cash not typed")
        << 2 << "1:cash cash hide2" << 13000ll << 0ll << 0ll << "1=0.00 2=100.00";
    // The same two writes as beside untyped cash, but with entry 2 first. The comparison is on
    // text, so this order is part of what is checked.
    QTest::newRow("2: above the bill beside the card")
        << 2 << "hide2" << 13000ll << 0ll << 0ll << "2=100.00 1=0.00";
    QTest::newRow("2: part beside the card") << 2 << "hide2" << 1234ll << 0ll << 0ll << "1=87.66";
    // Entry 2 while both rows show.
    QTest::newRow("2: cash in row 2")
        << 2 << "1:stored 2:cash stored cash group" << 1000ll << 3000ll << 0ll << "cash 1:clear";
    QTest::newRow("2: card above the bill")
        << 2 << "group" << 15000ll << 0ll << 0ll << "2=100.00 1=0.00";
    // Both rows show and the amount fits the bill, so entry 1 is not refilled.
    QTest::newRow("2: card part") << 2 << "group" << 5000ll << 0ll << 0ll << "";
}

void TestTenderRules::entryRules()
{
    QFETCH(int, entry);
    QFETCH(QString, rows);
    QFETCH(qint64, typed);
    QFETCH(qint64, balance);
    QFETCH(qint64, cashTyped);
    // The total is fixed at 100.00, which lets the expected remainders be read straight off the
    // typed amounts.
    const Entries e = around(rows, typed, 10000, balance, cashTyped);
    // One string comparison covers the kept-cash flag and the entry, kind, amount and order of the
    // writes.
    QTEST(written(entry == 1 ? entry1Edited(e) : entry2Edited(e)), "writes");
}

QTEST_MAIN(TestTenderRules)
#include "tst_tenderrules.moc"
