// The refund settlement's rules without a window: the rounding of the refund due, the
// default tenders, the settlement checks and the result, the filling of the two rows.

#include "returns/refundtender.h"

#include <QtTest>

#include <optional>

namespace {

// What a row's title and entry show.
QString title(const CheckoutRules::TenderRow &r)
{
    return CheckoutRules::tenderName(r.tender);
}
QString text(const CheckoutRules::TenderRow &r)
{
    return r.typed.value_or(r.amount.text());
}

const QString kCashId = QStringLiteral("ACC-CASH-0001");
const QString kBankId = QStringLiteral("ACC-BANK-0001");
const QString kPreId = QStringLiteral("ACC-PRE-0001");

// A refund of a free return (or a part of a sale) of `due`, with or without a member.
RefundInput input(const QString &due, const QString &clientId = QString(),
                  const QString &balance = QString())
{
    RefundInput in;
    in.due = UnitPrice::fromText(due);
    in.memberId = clientId;
    in.balance = Money::fromText(balance);
    return in;
}

// The rules as the dialog drives them: what they have to tell is noted after each
// operation, and a question is answered from `answers` (0, "check", when none is left).
// The till reaches the server while `reachable` says so.
struct Tender : RefundTender
{
    Tender(int memberStore, int allowOW, const RefundInput &in, int fraction = 1)
    {
        configure(fraction, memberStore, allowOW);
        online = [this] { return reachable; };
        initPageData(in);
    }
    bool reachable = true;
    QList<Prompt> told;
    QList<int> answers;
    int seen(const QString &text) const
    {
        int n = 0;
        for (const Prompt &p : told)
            n += p.text == text ? 1 : 0;
        return n;
    }
    void note()
    {
        if (prompt.kind != Prompt::None)
            told << prompt;
        prompt = Prompt();
    }
    void cashClicked()
    {
        RefundTender::cashClicked();
        note();
    }
    void bankClicked()
    {
        RefundTender::bankClicked();
        note();
    }
    void groupClicked()
    {
        RefundTender::groupClicked();
        note();
    }
    ValueCard valueCardClicked()
    {
        const ValueCard v = RefundTender::valueCardClicked();
        note();
        return v;
    }
    Settle checkOut(bool isPrint, Returns::RefundSettlement *result)
    {
        Settle s = RefundTender::checkOut(isPrint, result);
        if (s == Settle::Ask) {
            note();
            if (!answers.isEmpty() && answers.takeFirst() == 1) {
                s = RefundTender::checkOut(isPrint, result, true);
            } else {
                overRefundDeclined();
                s = Settle::Refused;
            }
        }
        note();
        return s;
    }
    // Typed into a row that has the focus.
    void type(int row, const QString &text)
    {
        focusedRow = row;
        rowEdited(row, text);
        note();
    }
    Settle ended = Settle::Busy; // how the last settle() ended
    // The settlement when it went through as expected; none otherwise.
    std::optional<Returns::RefundSettlement> settle(Settle expected = Settle::Go)
    {
        Returns::RefundSettlement r;
        ended = checkOut(false, &r);
        settling = false;
        if (ended != expected) {
            qWarning("settlement ended otherwise than expected");
            return std::nullopt;
        }
        return ended == Settle::Go ? std::optional<Returns::RefundSettlement>(r) : std::nullopt;
    }
};

} // namespace

class TestRefundRules : public QObject
{
    Q_OBJECT

private slots:
    void rounding_data();
    void rounding();
    void whatIsLeftOfTheSale_data();
    void whatIsLeftOfTheSale();
    void defaultTenders();
    void shortfalls_data();
    void shortfalls();
    void overRefundAsks();
    void results();
    void rowsOfOneTender();
    void rowsOfTwoTenders();
    void lastTenderStays();
    void combinedWithoutStoredValue();
    void storedValueRefusals();
    void memberPickedTyped();
};

void TestRefundRules::rounding_data()
{
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("difference");
    QTest::newRow("1 none") << "1"
                            << "12.56"
                            << "12.56" << 0.0;
    QTest::newRow("2 yuan cut") << "2"
                                << "12.56"
                                << "12.00" << -0.56;
    QTest::newRow("3 tenths cut") << "3"
                                  << "12.56"
                                  << "12.50" << -0.06;
    QTest::newRow("4 yuan halves up") << "4"
                                      << "12.56"
                                      << "13.00" << 0.44;
    QTest::newRow("5 tenths") << "5"
                              << "12.56"
                              << "12.60" << 0.04;
    // A refund shown with three decimals is rounded by the rule as it is shown, never
    // first to the fen; the rounding is the exact difference.
    QTest::newRow("2 of 17.999") << "2"
                                 << "17.999"
                                 << "17.00" << -0.999;
    QTest::newRow("5 of 9.445") << "5"
                                << "9.445"
                                << "9.40" << -0.045;
    QTest::newRow("2 of 8.415") << "2"
                                << "8.415"
                                << "8.00" << -0.415;
    QTest::newRow("1 of 8.415") << "1"
                                << "8.415"
                                << "8.42" << 0.005;
    QTest::newRow("4 of -12.505") << "4"
                                  << "-12.505"
                                  << "-13.00" << -0.495;
    QTest::newRow("2 whole stays") << "2"
                                   << "12"
                                   << "12.00" << 0.0;
    QTest::newRow("3 whole stays") << "3"
                                   << "12"
                                   << "12.00" << 0.0;
    QTest::newRow("-1 acts as 1") << "-1"
                                  << "12.56"
                                  << "12.56" << 0.0;
    // A missing, zero or unknown rule rounds nothing, never to six digits.
    QTest::newRow("missing") << ""
                             << "1234567.89"
                             << "1234567.89" << 0.0;
    QTest::newRow("0") << "0"
                       << "12.56"
                       << "12.56" << 0.0;
    QTest::newRow("6") << "6"
                       << "1234567.89"
                       << "1234567.89" << 0.0;
}

void TestRefundRules::rounding()
{
    QFETCH(QString, fraction);
    QFETCH(QString, due);
    QFETCH(QString, shown);
    QFETCH(double, difference);
    Tender t(1, 0, input(due), CheckoutRules::fractionMode(fraction));
    QCOMPARE(t.faReceAmt.text(), shown);
    QCOMPARE(t.fractionAmt, UnitPrice::fromYuan(difference));
    // The due goes to cash in row 1 alone.
    QCOMPARE(text(t.row1), shown);
    QVERIFY(t.cash && !t.row2.shown);
}

void TestRefundRules::whatIsLeftOfTheSale_data()
{
    QTest::addColumn<QString>("due");
    QTest::addColumn<double>("left");
    QTest::addColumn<bool>("last");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("difference");
    // Rounding to the jiao: 12.56 gives 12.60 while 41.50 is left.
    QTest::newRow("a part") << "12.56" << 41.5 << false << "12.60" << 0.04;
    // The rest, 28.97, would be 29.00: 28.90 is what is left, and the last return takes it.
    QTest::newRow("the last") << "28.97" << 28.9 << true << "28.90" << -0.07;
    // A part that would round past what is left takes no more than that.
    QTest::newRow("a part at the end") << "28.97" << 28.9 << false << "28.90" << -0.07;
    // The last takes what is left also where the rule would give less.
    QTest::newRow("the last, above the rule") << "28.94" << 29.0 << true << "29.00" << 0.06;
    QTest::newRow("nothing left") << "3.00" << 0.0 << false << "0.00" << -3.0;
}

void TestRefundRules::whatIsLeftOfTheSale()
{
    QFETCH(QString, due);
    QFETCH(double, left);
    QFETCH(bool, last);
    QFETCH(QString, shown);
    QFETCH(double, difference);
    RefundInput in = input(due);
    in.related = true;
    in.leftKnown = true;
    in.left = Money::fromYuan(left);
    in.lastReturn = last;
    Tender t(1, 0, in, CheckoutRules::fractionMode(QStringLiteral("5")));
    QCOMPARE(t.faReceAmt.text(), shown);
    QCOMPARE(t.fractionAmt, UnitPrice::fromYuan(difference));
    QCOMPARE(text(t.row1), shown);
    // Without word of what is left, the rule alone.
    Tender alone(1, 0, input(QStringLiteral("28.97")),
                 CheckoutRules::fractionMode(QStringLiteral("5")));
    QCOMPARE(alone.faReceAmt.text(), QStringLiteral("29.00"));
}

void TestRefundRules::defaultTenders()
{
    RefundInput whole = input(QStringLiteral("18.70"));
    whole.related = true;
    whole.wholeBill = true;
    whole.cashAccountId = kCashId;
    whole.bankAccountId = QString();
    whole.preAccountId = QString();
    {
        Tender t(1, 0, whole);
        QVERIFY(t.cash && !t.bank && !t.stored && !t.group);
        QCOMPARE(title(t.row1), QStringLiteral("现金"));
        QCOMPARE(text(t.row1), QStringLiteral("18.70"));
        QVERIFY(t.row1.shown && !t.row2.shown);
    }
    // Cash and bank card: combined, both amounts of the sale.
    whole.bankAmt = Money::fromYuan(8.7);
    whole.bankAccountId = kBankId;
    {
        Tender t(1, 0, whole);
        QVERIFY(t.cash && t.bank && !t.stored && t.group);
        QCOMPARE(title(t.row1), QStringLiteral("现金"));
        QCOMPARE(text(t.row1), QStringLiteral("10.00"));
        QCOMPARE(title(t.row2), QStringLiteral("银联卡"));
        QCOMPARE(text(t.row2), QStringLiteral("8.70"));
        QVERIFY(t.row1.shown && t.row2.shown);
        QCOMPARE(t.givechangeAmt.text(), QStringLiteral("0.00"));
    }
    // Bank card alone: row 2.
    whole.cashAccountId = QString();
    whole.bankAmt = Money::fromYuan(18.7);
    {
        Tender t(1, 0, whole);
        QVERIFY(t.bank && !t.cash && !t.group);
        QVERIFY(!t.row1.shown && t.row2.shown);
        QCOMPARE(text(t.row2), QStringLiteral("18.70"));
    }
    // Stored value and cash: stored value in row 1, cash in row 2.
    whole.cashAccountId = kCashId;
    whole.bankAccountId = QString();
    whole.preAccountId = kPreId;
    whole.preAmt = Money::fromYuan(8.7);
    whole.memberId = QStringLiteral("C0001");
    {
        Tender t(1, 0, whole);
        QVERIFY(t.stored && t.cash && t.group);
        QCOMPARE(title(t.row1), QStringLiteral("储值卡"));
        QCOMPARE(text(t.row1), QStringLiteral("8.70"));
        QCOMPARE(title(t.row2), QStringLiteral("现金"));
        QCOMPARE(text(t.row2), QStringLiteral("10.00"));
    }
    // A part of a sale: stored value for a member where the shop keeps it, else cash.
    {
        Tender t(1, 0,
                 input(QStringLiteral("12.00"), QStringLiteral("C0001"), QStringLiteral("5")));
        QVERIFY(t.stored && !t.cash);
        QCOMPARE(title(t.row1), QStringLiteral("储值卡"));
        QCOMPARE(text(t.row1), QStringLiteral("12.00"));
        QVERIFY(!t.row2.shown);
    }
    {
        Tender t(1, 0, input(QStringLiteral("12.00")));
        QVERIFY(t.cash && !t.stored);
    }
    {
        Tender t(0, 0, input(QStringLiteral("12.00"), QStringLiteral("C0001")));
        QVERIFY(t.cash && !t.stored);
    }
}

void TestRefundRules::shortfalls_data()
{
    QTest::addColumn<int>("allowOW");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("refusal");
    const QString below = QStringLiteral("【提醒内容】实退金额小于应退金额，不允许结算。");
    const QString offline = QStringLiteral("【提醒内容】网络异常时，实退金额不能小于应退金额。");
    const QString owes = QStringLiteral("【提醒内容】该客户的应收欠款将出现负值的情况，不能结算。");
    QTest::newRow("owing not allowed") << 0 << "C0003"
                                       << "-10" << true << "95" << below;
    QTest::newRow("no member") << 1 << ""
                               << "" << true << "95" << below;
    QTest::newRow("offline") << 1 << "C0003"
                             << "-10" << false << "95" << offline;
    QTest::newRow("owes 10, 15 short") << 1 << "C0003"
                                       << "-10" << true << "85" << owes;
    QTest::newRow("owes 10, 5 short") << 1 << "C0003"
                                      << "-10" << true << "95" << QString();
    QTest::newRow("owes 10, 10 short") << 1 << "C0003"
                                       << "-10" << true << "90" << QString();
    // One who owes nothing cannot be paid less at all.
    QTest::newRow("owes nothing, 5 short") << 1 << "C0002"
                                           << "0" << true << "95" << owes;
    QTest::newRow("balance 50, 5 short") << 1 << "C0002"
                                         << "50" << true << "95" << owes;
    QTest::newRow("paid in full") << 0 << ""
                                  << "" << false << "100" << QString();
}

void TestRefundRules::shortfalls()
{
    QFETCH(int, allowOW);
    QFETCH(QString, clientId);
    QFETCH(QString, balance);
    QFETCH(bool, online);
    QFETCH(QString, paid);
    QFETCH(QString, refusal);
    Tender t(0, allowOW, input(QStringLiteral("100"), clientId, balance));
    t.reachable = online;
    t.type(1, paid);
    if (!refusal.isEmpty()) {
        t.focusRequest = 0;
        t.settle(RefundTender::Settle::Refused);
        QCOMPARE(t.ended, RefundTender::Settle::Refused);
        QCOMPARE(t.seen(refusal), 1);
        QCOMPARE(t.told.last().severity, 2);
        QCOMPARE(t.focusRequest, 1);
        QVERIFY(!t.settling);
        QCOMPARE(text(t.row1), paid); // the amounts stay
        return;
    }
    const auto r = t.settle();
    QVERIFY(r);
    QCOMPARE(t.told.size(), 0);
    QCOMPARE(r->change.yuan(), paid.toDouble() - 100);
    QCOMPARE(r->received.yuan(), paid.toDouble());
    QCOMPARE(r->cash.yuan(), paid.toDouble());
    QCOMPARE(r->memberPurse.yuan(), balance.toDouble());
}

void TestRefundRules::overRefundAsks()
{
    const QString question = QStringLiteral("【提醒内容】退款金额超出总金额过多，请检查后继续退款");
    Tender t(0, 0, input(QStringLiteral("95.5")));
    t.type(1, QStringLiteral("195.49"));
    QVERIFY(t.settle());
    QCOMPARE(t.seen(question), 0);

    t.type(1, QStringLiteral("195.5")); // exactly 100 over
    t.answers << 0;                     // "我要检查"
    t.settle(RefundTender::Settle::Refused);
    QCOMPARE(t.seen(question), 1);
    t.answers << 1; // "直接退货"
    const auto r = t.settle();
    QVERIFY(r);
    QCOMPARE(t.seen(question), 2);
    QCOMPARE(r->change.yuan(), 100.0);
    QCOMPARE(r->cash.yuan(), 95.5);
}

void TestRefundRules::results()
{
    // Cash 100 on 95.50: the change is not refunded.
    {
        Tender t(0, 0, input(QStringLiteral("95.5")));
        t.type(1, QStringLiteral("100"));
        Returns::RefundSettlement r;
        QCOMPARE(t.checkOut(true, &r), RefundTender::Settle::Go);
        QCOMPARE(r.change, Money::fromFen(450));
        QCOMPARE(r.cash, Money::fromFen(9550));
        QCOMPARE(r.received, Money::fromFen(9550));
        QCOMPARE(r.due, Money::fromFen(9550));
        QCOMPARE(r.bankCard, Money());
        QCOMPARE(CheckoutRules::payTypeDigits(r.tenders), QStringLiteral("1"));
        QVERIFY(!r.onStoredValue());
        QCOMPARE(r.storedValue, Money());
        QVERIFY(r.print);
        // A second settle request while this one is being saved is turned away.
        QCOMPARE(t.checkOut(true, &r), RefundTender::Settle::Busy);
        QCOMPARE(t.seen(QStringLiteral("正在结算...")), 1);
    }
    // Stored value with cash: "31", the stored value from row 1, cash from row 2.
    {
        Tender t(1, 0,
                 input(QStringLiteral("95.5"), QStringLiteral("C0001"), QStringLiteral("500")));
        QVERIFY(t.stored);
        t.groupClicked();
        t.cashClicked();
        QVERIFY(t.stored && t.cash && t.row2.shown);
        QCOMPARE(title(t.row2), QStringLiteral("现金"));
        t.type(1, QStringLiteral("30"));
        QCOMPARE(text(t.row2), QStringLiteral("65.50"));
        const auto r = t.settle();
        QVERIFY(r);
        QCOMPARE(CheckoutRules::payTypeDigits(r->tenders), QStringLiteral("31"));
        QCOMPARE(r->storedValue, Money::fromFen(3000));
        QCOMPARE(r->cash, Money::fromFen(6550));
        QVERIFY(r->onStoredValue());
        QCOMPARE(r->memberPurse, Money::fromFen(50000));
    }
    // Empty rows count as 0.
    {
        Tender t(0, 0, input(QStringLiteral("0")));
        t.type(1, QString());
        const auto r = t.settle();
        QVERIFY(r);
        QCOMPARE(text(t.row1), QStringLiteral("0"));
        QCOMPARE(r->received.yuan(), 0.0);
    }
}

void TestRefundRules::rowsOfOneTender()
{
    Tender t(1, 0, input(QStringLiteral("95.5")));
    t.bankClicked(); // F2
    QVERIFY(t.bank && !t.cash && !t.row1.shown && t.row2.shown);
    QCOMPARE(title(t.row2), QStringLiteral("银联卡"));
    QCOMPARE(text(t.row2), QStringLiteral("95.50"));
    QCOMPARE(text(t.row1), QStringLiteral("0.00"));
    QCOMPARE(t.focusRequest, 2);
    t.cashClicked(); // F1
    QVERIFY(t.cash && !t.bank && t.row1.shown && !t.row2.shown);
    QCOMPARE(text(t.row1), QStringLiteral("95.50"));
    // The cash typed comes back after another tender.
    t.type(1, QStringLiteral("100"));
    t.bankClicked();
    t.cashClicked();
    QCOMPARE(text(t.row1), QStringLiteral("100.00"));
    QCOMPARE(t.givechangeAmt.text(), QStringLiteral("4.50"));
}

void TestRefundRules::rowsOfTwoTenders()
{
    // Cash and bank card (the shop keeps no stored value: F4 picks both).
    {
        Tender t(0, 0, input(QStringLiteral("95.5")));
        t.groupClicked();
        QVERIFY(t.group && t.cash && t.bank);
        QCOMPARE(text(t.row1), QStringLiteral("95.50"));
        QCOMPARE(text(t.row2), QStringLiteral("0.00"));
        t.type(1, QStringLiteral("60"));
        QCOMPARE(text(t.row2), QStringLiteral("35.50"));
        t.type(1, QStringLiteral("120"));
        QCOMPARE(text(t.row2), QStringLiteral("0.00"));
        QCOMPARE(t.givechangeAmt.text(), QStringLiteral("24.50"));
        t.type(2, QStringLiteral("100")); // a bank amount never exceeds the due
        QCOMPARE(text(t.row2), QStringLiteral("95.50"));
        // F1 with both: the bank card alone takes the due in row 2.
        t.cashClicked();
        QVERIFY(!t.cash && t.bank && !t.row1.shown);
        QCOMPARE(text(t.row2), QStringLiteral("95.50"));
    }
    // Cash typed short of the due, then the bank card added beside it: the card takes
    // what the cash leaves, as at the checkout, and nothing is left short.
    {
        Tender t(1, 0, input(QStringLiteral("95.5")));
        t.type(1, QStringLiteral("30"));
        QCOMPARE(t.givechangeAmt.text(), QStringLiteral("-65.50"));
        t.groupClicked();
        t.bankClicked();
        QVERIFY(t.cash && t.bank && t.row2.shown);
        QCOMPARE(text(t.row1), QStringLiteral("30.00"));
        QCOMPARE(text(t.row2), QStringLiteral("65.50"));
        QCOMPARE(t.receAmt.text(), QStringLiteral("95.50"));
        QCOMPARE(t.givechangeAmt.text(), QStringLiteral("0.00"));
        const auto r = t.settle();
        QVERIFY(r);
        QCOMPARE(r->cash.yuan(), 30.0);
        QCOMPARE(r->bankCard.yuan(), 65.5);
    }
    // Turning combined off with cash and bank leaves cash with the due.
    {
        Tender t(0, 0, input(QStringLiteral("95.5")));
        t.groupClicked();
        t.type(1, QStringLiteral("60"));
        t.groupClicked();
        QVERIFY(!t.group && t.cash && !t.bank && !t.row2.shown);
        QCOMPARE(text(t.row1), QStringLiteral("95.50"));
    }
    // Stored value and cash: the stored value fills cash until cash was typed.
    {
        Tender t(1, 0, input(QStringLiteral("95.5"), QStringLiteral("C0001"), QStringLiteral("9")));
        t.groupClicked();
        t.cashClicked();
        t.type(1, QStringLiteral("30"));
        QCOMPARE(text(t.row2), QStringLiteral("65.50"));
        t.type(2, QStringLiteral("20"));
        QCOMPARE(text(t.row1), QStringLiteral("75.50"));
        t.type(1, QStringLiteral("40"));
        QCOMPARE(text(t.row2), QStringLiteral("20")); // as typed
        // The stored value never exceeds the due.
        t.type(1, QStringLiteral("96"));
        QCOMPARE(text(t.row1), QStringLiteral("95.50"));
    }
}

void TestRefundRules::lastTenderStays()
{
    Tender t(1, 0, input(QStringLiteral("95.5")));
    t.groupClicked(); // on, only cash chosen
    QVERIFY(t.group && t.cash && !t.bank);
    t.cashClicked();
    QCOMPARE(t.seen(QStringLiteral("【提醒内容】必须选择一种结算方式！")), 1);
    QCOMPARE(t.told.last().severity, 2);
    QVERIFY(t.cash);
    t.bankClicked(); // add the bank card, then take it away and back
    QVERIFY(t.cash && t.bank && t.row2.shown);
    t.bankClicked();
    QVERIFY(t.cash && !t.bank && !t.row2.shown);
    QCOMPARE(text(t.row1), QStringLiteral("95.50"));
}

void TestRefundRules::combinedWithoutStoredValue()
{
    Tender t(0, 0, input(QStringLiteral("95.5")));
    t.type(1, QStringLiteral("60"));
    QCOMPARE(t.remembered, Money::fromFen(6000));
    t.groupClicked();
    QCOMPARE(text(t.row1), QStringLiteral("60.00"));
    QCOMPARE(text(t.row2), QStringLiteral("35.50"));
    QVERIFY(t.cash && t.bank);
}

void TestRefundRules::storedValueRefusals()
{
    {
        Tender t(0, 0, input(QStringLiteral("10"), QStringLiteral("C0001")));
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::Done);
        QCOMPARE(t.seen(QStringLiteral("您可至后台系统设置-业务设置菜单下开启会员储值功能")), 1);
        QCOMPARE(t.told.last().kind, RefundTender::Prompt::Alert);
        QVERIFY(t.cash && !t.stored);
    }
    {
        RefundInput in = input(QStringLiteral("10"));
        in.related = true;
        Tender t(1, 0, in);
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::Done);
        QCOMPARE(t.seen(QStringLiteral("原单中无会员，不可退款到储值卡.")), 1);
        QVERIFY(!t.stored);
    }
    // A free return without a member asks for one; the picked member takes the due on
    // stored value, and stays a member.
    {
        Tender t(1, 0, input(QStringLiteral("10")));
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::PickMember);
        QVERIFY(!t.stored);
        RefundInput refill =
            input(QStringLiteral("10"), QStringLiteral("C0003"), QStringLiteral("-50"));
        refill.wholeBill = true;
        t.memberPicked(refill);
        QVERIFY(t.hasMember && t.stored && !t.cash);
        QCOMPARE(title(t.row1), QStringLiteral("储值卡"));
        QCOMPARE(text(t.row1), QStringLiteral("10.00"));
        QCOMPARE(t.memberBalance, Money::fromFen(-5000));
    }
    // A bank amount typed before the member was picked goes with the bank card: the
    // stored value alone pays out, with no change and nothing more received.
    {
        Tender t(1, 0, input(QStringLiteral("30")));
        t.groupClicked();
        t.bankClicked();
        t.type(2, QStringLiteral("10"));
        QCOMPARE(text(t.row1), QStringLiteral("20.00"));
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::PickMember);
        t.memberPicked(input(QStringLiteral("30"), QStringLiteral("C0001"), QStringLiteral("8")));
        QVERIFY(t.stored && !t.cash && !t.bank && !t.row2.shown);
        QCOMPARE(t.receAmt.text(), QStringLiteral("30.00"));
        QCOMPARE(t.givechangeAmt.text(), QStringLiteral("0.00"));
        const auto r = t.settle();
        QVERIFY(r);
        QCOMPARE(r->storedValue.yuan(), 30.0);
        QCOMPARE(r->change.yuan(), 0.0);
        QCOMPARE(r->received.yuan(), 30.0);
        QCOMPARE(t.seen(QStringLiteral("【提醒内容】退款金额超出总金额过多，请检查后继续退款")), 0);
    }
}

// The return screen hands a picked member's purse as Money, never through a text.
void TestRefundRules::memberPickedTyped()
{
    Tender t(1, 1, input(QStringLiteral("25")), CheckoutRules::fractionMode(QStringLiteral("5")));
    QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::PickMember);
    RefundInput refill;
    refill.due = UnitPrice::fromYuan(25.36);
    refill.memberId = QStringLiteral("C0003");
    refill.wholeBill = true;
    refill.balance = Money::fromFen(-1234567890);
    t.memberPicked(refill);
    QVERIFY(t.hasMember && t.stored && !t.cash);
    // 25.36 to the jiao, half away from zero: 25.40, 0.04 more.
    QCOMPARE(t.faReceAmt.text(), QStringLiteral("25.40"));
    QCOMPARE(t.fractionAmt, UnitPrice::fromYuan(0.04));
    QCOMPARE(text(t.row1), QStringLiteral("25.40"));
    QCOMPARE(t.memberBalance.text(), QStringLiteral("-12345678.90"));
    QCOMPARE(t.billType, 2);
}

QTEST_MAIN(TestRefundRules)
#include "tst_refundrules.moc"
