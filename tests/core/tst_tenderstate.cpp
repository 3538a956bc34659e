// The checkout's tender state without its window: the amount due as the dialog shows it,
// the settlement result of what was typed, and the tender rows with their edit rules, the
// stored value and the settlement checks as the cashier meets them, with what the state
// asks the dialog to do. The rules alone are tests/core/tst_checkoutrules.

#include "checkout/tenderstate.h"
#include "settings/shopsettings.h"

#include <QHash>
#include <QtTest>

#include <memory>
#include <optional>

using namespace CheckoutRules;
using TenderRules::Question;

namespace {

// The shop's configuration codes, and whether the till reaches the server.
QHash<QString, QString> g_config;
// Both globals are read through lambdas at the moment of a call, so a test can change them after a
// state has been opened. init() puts them back before the next test.
bool g_online = true;

// What the cashier was told and asked, and the answers to give: a question takes the next
// answer (1, its `ok`, when none is left); a banner or a message takes none.
class Prompts
{
public:
    // One record is kept per question put, whatever its kind, so a test can check both that
    // something was said and that nothing was.
    struct Record
    {
        Question::Kind kind;
        int severity; // banners only; 0 otherwise
        QString text;
    };
    // The instance registers itself so that Model::run() can reach it without being handed it.
    // Keep at most one alive at a time: the destructor sets the pointer to null without looking
    // whose it is.
    Prompts() { s_current = this; }
    ~Prompts() { s_current = nullptr; }
    // A copy would not register itself, yet its destructor would still clear s_current and cut off
    // the original, so copying is ruled out.
    Prompts(const Prompts &) = delete;
    Prompts &operator=(const Prompts &) = delete;

    static Prompts *current() { return s_current; }
    void answer(int value) { m_answers << value; }
    // Only a Confirm uses up an answer. With 0 queued, a banner returns 0 and leaves the queue
    // alone, the first confirm then returns 0 and a second confirm returns 1.
    int put(const Question &q)
    {
        m_records << Record{q.kind, q.kind == Question::Banner ? q.severity : 0, q.text};
        if (q.kind != Question::Confirm)
            return 0;
        return m_answers.isEmpty() ? 1 : m_answers.takeFirst();
    }
    const QList<Record> &records() const { return m_records; }
    // With nothing recorded this gives a record of kind None without text, so a caller can compare
    // last().text without checking for an empty list first.
    Record last() const
    {
        return m_records.isEmpty() ? Record{Question::None, 0, QString()} : m_records.last();
    }
    // Queued answers survive this. Only what was already said is dropped.
    void clear() { m_records.clear(); }

private:
    // This is null while a test has no Prompts. Model::run() then drops what it is told and
    // answers each question with 1.
    static Prompts *s_current;
    QList<int> m_answers;
    QList<Record> m_records;
};
Prompts *Prompts::s_current = nullptr;

// The state as the dialog drives it: every request is carried out at once, in order. What
// the dialog would do is noted in `seen` ("state" for mirroring the state, "focus N", "top-up",
// "top-up relayed", "shortfall question", "shortfall question from the button", "member
// picker", "back office"); what it would tell or ask goes to the Prompts of the test.
struct Model : TenderState
{
    // The lambda looks at g_online when it is called, not when the model is built, so
    // networkNeededForStoredValue() can cut the network on a state that is already open.
    Model()
    {
        online = [] { return g_online; };
    }
    // Told and asked texts do not appear here, only in Prompts. The list keeps growing over the
    // life of the model, so a test that checks one step clears it just before that step.
    QStringList seen;

    // Carries out one batch of requests per turn of the outer loop. A batch that ends in a
    // question yields an answer, which goes back to the state and produces the next batch; a batch
    // without a question ends the loop. The check macros return from the function they stand in,
    // so a failure here ends run() but not the test that called it.
    void run(Requests requests)
    {
        while (!requests.isEmpty()) {
            std::optional<int> answer;
            for (int i = 0; i < requests.size(); ++i) {
                const Request &r = requests.at(i);
                switch (r.kind) {
                case Request::Show:
                    seen << QStringLiteral("state");
                    break;
                case Request::Focus:
                    seen << QStringLiteral("focus %1").arg(r.entry);
                    break;
                case Request::Tell:
                    if (Prompts::current())
                        Prompts::current()->put(r.question);
                    break;
                case Request::Ask:
                    // Nothing may follow a question: what comes after depends on its answer.
                    QVERIFY2(i == requests.size() - 1, qPrintable(r.question.text));
                    // The answer is only noted here and handed over after the batch is done.
                    // Without a Prompts it is 1, the same as an empty answer queue gives.
                    answer = Prompts::current() ? Prompts::current()->put(r.question) : 1;
                    break;
                case Request::TopUp:
                    seen << (r.flag ? QStringLiteral("top-up relayed") : QStringLiteral("top-up"));
                    break;
                case Request::ShortfallQuestion:
                    seen << (r.flag ? QStringLiteral("shortfall question from the button")
                                    : QStringLiteral("shortfall question"));
                    break;
                case Request::MemberPicker:
                    seen << QStringLiteral("member picker");
                    break;
                case Request::BackOffice:
                    seen << QStringLiteral("back office");
                    break;
                }
            }
            // The state has to be waiting exactly when the batch ended in a question. Waiting
            // without one would leave the dialog stuck, and a question without waiting would have
            // its answer go nowhere.
            QCOMPARE(waiting(), answer.has_value());
            // The qualified name is needed because the local variable `answer` hides the method of
            // the same name.
            requests = answer ? TenderState::answer(*answer) : Requests();
        }
    }

    // These wrappers hide the base methods, which only return the requests they want carried out.
    // Inside a wrapper the base must be named explicitly, or the lookup would find the wrapper
    // itself. A new action of the state needs a wrapper here too, otherwise a test calling it
    // would drop its requests.
    void entryEdited(int entry, const QString &text) { run(TenderState::entryEdited(entry, text)); }
    void cashClicked() { run(TenderState::cashClicked()); }
    void bankClicked() { run(TenderState::bankClicked()); }
    void onlineClicked(int code) { run(TenderState::onlineClicked(code)); }
    void groupPayClicked() { run(TenderState::groupPayClicked()); }
    void valueCardClicked() { run(TenderState::valueCardClicked()); }
    void loadCheckoutInput(const CheckoutInput &in) { run(TenderState::loadCheckoutInput(in)); }
    void refillForMember(const CheckoutInput &in) { run(TenderState::refillForMember(in)); }
    void refillAfterCoupons(const CheckoutInput &in) { run(TenderState::refillAfterCoupons(in)); }
    void shortfallTopUp() { run(TenderState::shortfallTopUp()); }
    // The flag tells where the shortfall question came from: false for the one raised when a
    // member's figures are loaded, true for the one raised by the stored-value button. It matters
    // most for shortfallClosed(), where false moves the whole total to cash and true keeps the
    // earlier choice.
    void shortfallCombine(bool fromValueButton)
    {
        run(TenderState::shortfallCombine(fromValueButton));
    }
    void shortfallClosed(bool fromValueButton)
    {
        run(TenderState::shortfallClosed(fromValueButton));
    }
    void topUpSaved(std::optional<Money> balance) { run(TenderState::topUpSaved(balance)); }
    void topUpGone() { run(TenderState::topUpGone()); }
    // The result is read only after run() has gone through every question, so it reflects the
    // cashier's answers. A settlement that went through has to be followed by isChecking = false
    // before the same model is checked out again, because a set flag makes the next checkOut()
    // refuse.
    Settle checkOut()
    {
        run(TenderState::checkOut());
        return settled();
    }
};

// What a row's title and entry show.
QString title(const CheckoutRules::TenderRow &r)
{
    return CheckoutRules::tenderName(r.tender);
}
QString text(const CheckoutRules::TenderRow &r)
{
    // The typed text wins over the amount, so an entry the cashier is still editing shows "12."
    // while its amount is already 12.00. An entry filled in by the state has no typed text and
    // shows the amount with two decimals.
    return r.typed.value_or(r.amount.text());
}

// The defaults describe a plain sale: no member, stored value switched on, no owing, not the chain
// edition, and rounding mode 1, which keeps the amount as it is.
struct Open
{
    QString due;
    QString clientId;
    QString balance;
    int memberStore = 1;
    // With 1 a member may leave part of the total unpaid after a confirmation; with 0 the same
    // shortage is refused, as debtQuestion() shows.
    int owe = 0;
    bool chain = false;
    // This is the rounding mode, numbered as in rounding_data().
    int fraction = 1;
};

// The sale screen's figures for a member: `balance` below 0 is an arrears.
CheckoutInput memberInput(const QString &due, const QString &id, const QString &name,
                          const QString &balance)
{
    CheckoutInput in;
    in.amountDue = UnitPrice::fromText(due);
    in.memberId = id;
    in.memberName = name;
    // The sign is split off because the input carries arrears as a flag and a positive amount:
    // "-20" becomes memberOwes with a balance of 20, and "30" becomes a balance of 30 without the
    // flag.
    const Money b = Money::fromText(balance);
    in.memberOwes = b.isNegative();
    in.memberBalance = in.memberOwes ? -b : b;
    return in;
}

// Opens a state in the order the dialog does: the shop's rules first, since loading already rounds
// the total and picks the default tender by them, then the figures. isInitialised is set last, so
// the loading itself runs as it does while the dialog is being built.
std::unique_ptr<Model> open(const Open &o)
{
    auto t = std::make_unique<Model>();
    t->configure(o.chain, o.memberStore, o.owe, o.fraction);
    CheckoutInput in = memberInput(o.due, o.clientId, QStringLiteral("张三"), o.balance);
    in.memberCode = QStringLiteral("8001");
    t->loadCheckoutInput(in);
    t->isInitialised = true;
    return t;
}

// A guest differs from a member by the missing id. open() still passes a name and a code, so these
// tests also show that neither of them makes the customer a member.
std::unique_ptr<Model> guest(const QString &due, bool chain = false)
{
    Open o;
    o.due = due;
    o.chain = chain;
    return open(o);
}

// A balance below the total raises the shortfall question during opening, and until it is answered
// no tender is chosen. Such tests therefore start with shortfallCombine() or shortfallClosed(). A
// balance such as "-20" stands for arrears of 20.
std::unique_ptr<Model> member(const QString &due, const QString &balance, int owe = 0)
{
    Open o;
    o.due = due;
    o.clientId = QStringLiteral("M-1");
    o.balance = balance;
    o.owe = owe;
    return open(o);
}

// Gives the chosen tenders as digits: 1 cash, 2 bank card, 3 stored value, 4 Alipay, 5 WeChat Pay.
// In the pairs expected in these tests the first row's tender comes first, so "31" is stored value
// in the first row with cash in the second.
QString tenders(const Model &t)
{
    return payTypeDigits(chosenTenders(t.settlementState()));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, and init() runs before each of those runs.
class TestTenderState : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rounding_data();
    void rounding();

    void workedExampleResult();

    void cashAloneChangeAndOverpay();
    void bankCardCappedAtTotal();
    void storedValueWithCash();
    void cashAndBankComplementEachOther();
    void halfTypedTextStays_data();
    void halfTypedTextStays();
    void thirdTenderReplacesTheOlder();
    void onlyTenderCannotBeTakenAway();
    void tenderButtons_data();
    void tenderButtons();
    void leavingCombinationDropsShortStoredValue();
    void chainCombination();
    void closedMobilePaymentOnlyAsks();

    void defaultChoiceForMembers_data();
    void defaultChoiceForMembers();
    void shortfallQuestionAnswers();
    void topUpRaisesBalance();
    void refillDoesNotKeepStaleTenders();

    void settlementRefusals();
    void debtQuestion();
    void storedValueLeftForbidsDebt();
    void networkNeededForStoredValue();
    void zeroTotalSettles();
};

// Rebuilds the configuration before every test and every data row, because some tests close
// Alipay, change AlipayType or go offline, and ShopSettings::current() is shared by all of them.
void TestTenderState::init()
{
    g_config = {{QStringLiteral("IsAlipay"), QStringLiteral("1")},
                {QStringLiteral("IsWXpay"), QStringLiteral("1")},
                {QStringLiteral("AlipayType"), QStringLiteral("1")}};
    ShopSettings::Source source;
    // The lambda reads g_config on each call, so a code changed in the middle of a test takes
    // effect at once. A code that is not in the table gives an empty string.
    source.config = [](const QString &code) { return g_config.value(code); };
    source.paperWidth = [] { return 58; };
    ShopSettings::current().setSource(source);
    ShopSettings::current().setEdition(QStringLiteral("0"));
    g_online = true;
}

// ---------------------------------------------------------------- pure rules

void TestTenderState::rounding_data()
{
    QTest::addColumn<QString>("due");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rounded");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("fraction"); // the rule itself: tests/core/tst_checkoutrules
    // The digit at the start of most row names is the rounding mode. Modes 1 to 5 are tried on the
    // same 12.56, so the rows can be compared directly.
    QTest::newRow("1 keeps") << "12.56" << 1 << 12.56 << "12.56" << 0.0;
    QTest::newRow("2 whole yuan") << "12.56" << 2 << 12.0 << "12.00" << -0.56;
    QTest::newRow("3 one decimal cut") << "12.56" << 3 << 12.5 << "12.50" << -0.06;
    QTest::newRow("4 halves up") << "12.56" << 4 << 13.0 << "13.00" << 0.44;
    QTest::newRow("5 one decimal") << "12.56" << 5 << 12.6 << "12.60" << 0.04;
    QTest::newRow("4 on 12.5") << "12.5" << 4 << 13.0 << "13.00" << 0.5;
    // Halves go up, not away from zero: -12.5 plus 0.5 is -12.0, so the result is -12.00 and not
    // -13.00.
    QTest::newRow("4 on -12.5") << "-12.5" << 4 << -12.0 << "-12.00" << 0.5;
    // Whole yuan cuts toward zero. -12.56 becomes -12.00, where rounding down would give -13.00.
    QTest::newRow("2 negative") << "-12.56" << 2 << -12.0 << "-12.00" << 0.56;
    QTest::newRow("2 without point") << "100" << 2 << 100.0 << "100.00" << 0.0;
    QTest::newRow("3 without point") << "100" << 3 << 100.0 << "100.00" << 0.0;
    // No rule configured, or an unknown one: every digit stays.
    QTest::newRow("0 keeps all digits") << "123456.78" << 0 << 123456.78 << "123456.78" << 0.0;
    QTest::newRow("6 keeps all digits") << "123456.78" << 6 << 123456.78 << "123456.78" << 0.0;
    // Seven digits before the point would not survive formatting with six significant digits, the
    // default Qt uses for a double, so this row guards the money text as well as the rule.
    QTest::newRow("millions kept") << "2345678.50" << 7 << 2345678.5 << "2345678.50" << 0.0;
}

void TestTenderState::rounding()
{
    QFETCH(QString, due);
    QFETCH(int, mode);
    QFETCH(double, rounded);

    // The dialog's state shows the rounded amount as a money text.
    Open o;
    o.due = due;
    o.fraction = mode;
    const auto t = open(o);
    // The text and the number are checked apart, since 12.5 has to be shown as "12.50" while its
    // value stays 12.5.
    QTEST(t->faReceAmt.text(), "shown");
    QCOMPARE(t->totalAmt.yuan(), rounded);
}
void TestTenderState::workedExampleResult()
{
    auto t = guest(QStringLiteral("88.50"));
    t->entryEdited(1, QStringLiteral("100"));
    // 100.00 typed on a total of 88.50 gives 11.50 back.
    QCOMPARE(t->givechangeAmt.text(), QStringLiteral("11.50"));
    const SettlementState s = t->settlementState();

    const Settlement offline = buildResult(s, Builder::Offline);
    // The result records what stays in the till, not what was handed over: 100.00 less the change
    // of 11.50 is 88.50. The received amount below follows the same rule.
    QCOMPARE(offline.cash, Money::fromFen(8850));
    QCOMPARE(offline.change, Money::fromFen(1150));
    QCOMPARE(offline.received, Money::fromFen(8850));
    QCOMPARE(payTypeDigits(offline.tenders), QStringLiteral("1"));
    // Arrears are carried as old arrears plus total less the amount typed. Here that is 0 + 88.50
    // - 100.00 = -11.50, so an overpayment shows up as a negative figure and is not cut to zero.
    // debtQuestion() has the positive case.
    QCOMPARE(offline.remainingArrears, Money::fromFen(-1150));
    QCOMPARE(offline.bankCard, Money());
    QCOMPARE(offline.alipay, Money());
    QCOMPARE(offline.weChatPay, Money());
    QCOMPARE(offline.due, Money::fromFen(8850));
    QCOMPARE(offline.storedValue, Money());
    QCOMPARE(offline.remainingStoredValue, Money());
    QVERIFY(offline.couponReceipts.isEmpty());

    const Settlement online = buildResult(s, Builder::Online);
    QCOMPARE(online.remainingStoredValue, Money());
    QVERIFY(online.couponReceipts.isEmpty());
    QCOMPARE(online.cash, Money::fromFen(8850));
}

void TestTenderState::cashAloneChangeAndOverpay()
{
    Prompts prompter;
    auto t = guest(QStringLiteral("100"));
    // A guest starts with cash in the first row for the whole total. The second row and the
    // received line stay hidden until another tender calls for them.
    QCOMPARE(title(t->row1), QStringLiteral("现金"));
    QCOMPARE(text(t->row1), QStringLiteral("100.00"));
    QVERIFY(!t->row2.shown);
    QVERIFY(!t->receRowShown);

    t->entryEdited(1, QStringLiteral("150"));
    QCOMPARE(t->givechangeAmt.text(), QStringLiteral("50.00"));
    QCOMPARE(t->checkOut(), Model::Settle::Go);
    QVERIFY(prompter.records().isEmpty());
    // The settlement that went through left the state in checking. Without this reset the next
    // checkOut() would be refused as already running, whatever amount was typed.
    t->isChecking = false;

    // The two amounts sit on either side of the limit on a total of 100: 199.99 passes silently,
    // and one fen more brings the question about too much money.
    t->entryEdited(1, QStringLiteral("199.99"));
    QCOMPARE(t->checkOut(), Model::Settle::Go);
    QVERIFY(prompter.records().isEmpty());
    t->isChecking = false;

    // An answer must be queued before the call that asks, because run() puts the question while
    // checkOut() is still under way.
    prompter.answer(0); // "我要检查"
    t->entryEdited(1, QStringLiteral("200"));
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text,
             QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银"));
    QVERIFY(!t->isChecking);
    prompter.answer(1); // "直接收银"
    // The same 200 settles once the cashier insists. No reset is needed before this, as the
    // refusal has already cleared isChecking.
    QCOMPARE(t->checkOut(), Model::Settle::Go);
}

void TestTenderState::bankCardCappedAtTotal()
{
    auto t = guest(QStringLiteral("100"));
    t->bankClicked();
    QVERIFY(!t->row1.shown);
    QVERIFY(t->row2.shown);
    QCOMPARE(title(t->row2), QStringLiteral("银联卡"));
    QCOMPARE(text(t->row2), QStringLiteral("100.00"));
    // A card cannot be charged more than is due, so 150 falls back to 100.00 and, unlike cash,
    // produces no change.
    t->entryEdited(2, QStringLiteral("150"));
    QCOMPARE(text(t->row2), QStringLiteral("100.00"));
    QCOMPARE(t->givechangeAmt.text(), QStringLiteral("0.00"));
    QCOMPARE(tenders(*t), QStringLiteral("2"));
}

void TestTenderState::storedValueWithCash()
{
    Prompts prompter;
    auto t = member(QStringLiteral("100"), QStringLiteral("30"));
    // Answers the question raised by opening with 30 on a total of 100. Stored value gives its
    // whole 30 and cash takes the other 70.
    t->shortfallCombine(false);
    QCOMPARE(title(t->row1), QStringLiteral("储值卡"));
    QCOMPARE(text(t->row1), QStringLiteral("30.00"));
    QCOMPARE(title(t->row2), QStringLiteral("现金"));
    QCOMPARE(text(t->row2), QStringLiteral("70.00"));
    QCOMPARE(tenders(*t), QStringLiteral("31"));

    // More than the balance turns back into the balance, the cash pays the rest.
    t->entryEdited(1, QStringLiteral("50"));
    QCOMPARE(text(t->row1), QStringLiteral("30.00"));
    QCOMPARE(text(t->row2), QStringLiteral("70.00"));

    // Typing cash empties the stored-value entry; afterwards the typed cash stays.
    t->entryEdited(2, QStringLiteral("80"));
    QCOMPARE(text(t->row1), QStringLiteral("0.00"));
    // The typed cash of 80 now counts as the cashier's own figure, so it is not recalculated, and
    // 20 + 80 makes up the 100 received.
    t->entryEdited(1, QStringLiteral("20"));
    QCOMPARE(text(t->row2), QStringLiteral("80"));
    QCOMPARE(t->receAmt.text(), QStringLiteral("100.00"));

    // Taking the cash away while the balance cannot pay: "银联卡支付" keeps stored value.
    prompter.answer(1);
    // Clicking a chosen tender in a combination takes it away. That would leave 30 to pay 100, so
    // the state asks. Answer 1 puts the bank card in place of the cash, and both amounts are
    // worked out afresh as 30 and 70, dropping the 20 and 80 typed before.
    t->cashClicked();
    QCOMPARE(prompter.last().text,
             QStringLiteral("【提醒内容】储值卡金额不足，请选择其他组合支付方式或取消操作"));
    QCOMPARE(text(t->row1), QStringLiteral("30.00"));
    QCOMPARE(title(t->row2), QStringLiteral("银联卡"));
    QCOMPARE(text(t->row2), QStringLiteral("70.00"));
    QCOMPARE(tenders(*t), QStringLiteral("32"));
}

void TestTenderState::cashAndBankComplementEachOther()
{
    auto t = guest(QStringLiteral("100"));
    t->entryEdited(1, QStringLiteral("30"));
    // The combination is switched on first. Without it the bank card would replace the cash
    // instead of joining it. The 30 typed earlier is kept and the card takes the remaining 70.
    t->groupPayClicked();
    t->bankClicked();
    QCOMPARE(title(t->row1), QStringLiteral("现金"));
    QCOMPARE(text(t->row1), QStringLiteral("30.00"));
    QCOMPARE(title(t->row2), QStringLiteral("银联卡"));
    QCOMPARE(text(t->row2), QStringLiteral("70.00"));
    QVERIFY(t->receRowShown);
    QCOMPARE(tenders(*t), QStringLiteral("12"));

    t->entryEdited(1, QStringLiteral("40"));
    QCOMPARE(text(t->row2), QStringLiteral("60.00"));
    // Cash above the total leaves nothing for the card. The card entry stops at 0.00 rather than
    // going negative, and the extra 20 becomes change.
    t->entryEdited(1, QStringLiteral("120"));
    QCOMPARE(text(t->row2), QStringLiteral("0.00"));
    QCOMPARE(t->givechangeAmt.text(), QStringLiteral("20.00"));
}

void TestTenderState::halfTypedTextStays_data()
{
    // Cash and bank card on 100: what the cashier is typing into the cash entry stays as
    // typed, while the bank card entry takes the rest of what it reads.
    QTest::addColumn<QString>("typed");
    // The type of a column has to match the streamed value exactly, hence the qint64 casts in the
    // rows. Amounts are in fen.
    QTest::addColumn<qint64>("cashFen");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("received"); // after 30 typed on the bank card
    // "12." already reads as 12.00, which leaves 100 - 12 = 88.00 for the card. Once 30 is typed
    // on the card, 12 + 30 = 42.00 is received.
    QTest::newRow("a point typed last") << "12." << qint64(1200) << "88.00"
                                        << "42.00";
    QTest::newRow("one decimal") << "12.5" << qint64(1250) << "87.50"
                                 << "42.50";
    QTest::newRow("emptied") << "" << qint64(0) << "100.00"
                             << "30.00";
    QTest::newRow("a bare 0") << "0" << qint64(0) << "100.00"
                              << "30.00";
}

void TestTenderState::halfTypedTextStays()
{
    QFETCH(QString, typed);
    QFETCH(qint64, cashFen);
    auto t = guest(QStringLiteral("100"));
    t->groupPayClicked();
    t->bankClicked();
    t->entryEdited(1, typed);
    // Reformatting the entry on each keystroke would turn "12." into "12.00" before the cashier
    // could type the decimals, so the text has to stay untouched while the amount follows it.
    QCOMPARE(text(t->row1), typed);
    QCOMPARE(t->row1.amount, Money::fromFen(cashFen));
    QTEST(text(t->row2), "bank");
    // The card's amount was worked out, not typed. Marking it as typed would stop it from
    // following the next change of the cash.
    QVERIFY(!t->row2.typed);
    QCOMPARE(t->receAmt, Money::fromFen(10000));
    // Typing into the bank card entry in turn leaves the cash as the cashier typed it.
    t->entryEdited(2, QStringLiteral("30."));
    QCOMPARE(text(t->row2), QStringLiteral("30."));
    QCOMPARE(text(t->row1), typed);
    QTEST(t->receAmt.text(), "received");
}

void TestTenderState::thirdTenderReplacesTheOlder()
{
    auto t = guest(QStringLiteral("100"));
    t->groupPayClicked();
    t->bankClicked(); // cash first, bank later
    // Two tenders are the limit. The one chosen longest ago, the cash, drops out, the bank card
    // moves up to the first row and Alipay takes the second.
    t->onlineClicked(Alipay);
    QCOMPARE(tenders(*t), QStringLiteral("24"));
    QCOMPARE(title(t->row1), QStringLiteral("银联卡"));
    QCOMPARE(title(t->row2), QStringLiteral("支付宝"));

    // WeChat Pay while Alipay is combined only changes the title.
    const QString amount = text(t->row2);
    // The two mobile payments do not combine with each other. One takes the other's place in the
    // same row, and the bank card stays.
    t->onlineClicked(WeChatPay);
    QCOMPARE(tenders(*t), QStringLiteral("25"));
    QCOMPARE(title(t->row2), QStringLiteral("微信"));
    QCOMPARE(text(t->row2), amount);
}

void TestTenderState::onlyTenderCannotBeTakenAway()
{
    Prompts prompter;
    auto t = guest(QStringLiteral("100"));
    t->groupPayClicked();
    // Cash is already chosen, so this click asks to remove it. With nothing left to pay with, the
    // state shows a banner and changes neither tender nor amount.
    t->cashClicked();
    QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】必须选择一种支付方式！"));
    QCOMPARE(prompter.last().severity, 2);
    QCOMPARE(tenders(*t), QStringLiteral("1"));
    QCOMPARE(text(t->row1), QStringLiteral("100.00"));
}

namespace {

// One cashier step by name: a tender button, the combination button, the stored-value
// button, an answer to the balance-shortfall question, the next confirm's answer, or
// "type:N", N typed into the first entry.
void press(Model &t, Prompts &prompter, const QString &step)
{
    // "yes" only queues an answer, so it has to stand before the click that asks, as in "combine
    // yes cash". "combine" answers the question from opening and "combineValue" the one from the
    // stored-value button. An unknown step fails the test but ends only this function.
    if (step == QLatin1String("cash"))
        t.cashClicked();
    else if (step == QLatin1String("bank"))
        t.bankClicked();
    else if (step == QLatin1String("alipay"))
        t.onlineClicked(Alipay);
    else if (step == QLatin1String("wechat"))
        t.onlineClicked(WeChatPay);
    else if (step == QLatin1String("group"))
        t.groupPayClicked();
    else if (step == QLatin1String("value"))
        t.valueCardClicked();
    else if (step == QLatin1String("combine"))
        t.shortfallCombine(false);
    else if (step == QLatin1String("combineValue"))
        t.shortfallCombine(true);
    else if (step == QLatin1String("close"))
        t.shortfallClosed(false);
    else if (step.startsWith(QLatin1String("type:")))
        t.entryEdited(1, step.mid(5));
    else if (step == QLatin1String("yes"))
        prompter.answer(1);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

void TestTenderState::tenderButtons_data()
{
    // Due 100; a member has 30 of stored value. `steps` build the combination, then
    // `button` is clicked once more with `answer` to a question (-1: none is expected).
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("payType");
    QTest::addColumn<QString>("title1");
    QTest::addColumn<QString>("entry1");
    // A hidden row still has a title and an entry, and both are checked, because they reappear as
    // they are when the row is shown again.
    QTest::addColumn<bool>("shown1");
    QTest::addColumn<QString>("title2");
    QTest::addColumn<QString>("entry2");
    QTest::addColumn<bool>("shown2");
    // The tender name the state keeps. It can differ from the tenders chosen: after cash is
    // swapped for the bank card the kept name is still cash.
    QTest::addColumn<QString>("kept");
    // Whether the clicked tender is chosen afterwards. One column serves two checks, the choice
    // itself and the look of its button, so the two cannot drift apart.
    QTest::addColumn<bool>("stillChosen");
    // The entries of Model::seen caused by the last click alone, joined with commas.
    QTest::addColumn<QString>("signals");

    const QString cash = QStringLiteral("现金");
    const QString bank = QStringLiteral("银联卡");
    const QString stored = QStringLiteral("储值卡");
    const QString alipay = QStringLiteral("支付宝");
    const QString wechat = QStringLiteral("微信");
    const QString none;
    const QString shortfall =
        QStringLiteral("【提醒内容】储值卡金额不足，请选择其他组合支付方式或取消操作");
    const QString oneTender = QStringLiteral("【提醒内容】必须选择一种支付方式！");
    // What a click leading to the balance question leaves behind: the state is mirrored before the
    // question, then the focus goes to the stored-value entry and the state is mirrored again. The
    // sequence is the same for either answer.
    const QString asked = QStringLiteral("state,focus 1,state");

    // Out of a combination a tender takes the whole 100 alone: bank card in the second
    // row, the others in the first, cash with the amount typed into it before.
    QTest::newRow("bank card alone")
        << none << "" << int(BankCard) << -1 << none << "2" << cash << "0.00" << false << bank
        << "100.00" << true << bank << true << "focus 2,state";
    QTest::newRow("Alipay alone") << none << "" << int(Alipay) << -1 << none << "4" << alipay
                                  << "100.00" << true << bank << "0.00" << false << alipay << true
                                  << "focus 1,state";
    QTest::newRow("cash again after WeChat Pay")
        << none << "wechat" << int(Cash) << -1 << none << "1" << cash << "100.00" << true << bank
        << "0.00" << false << cash << true << "focus 1,state";
    // The 30 typed before the switch to the bank card comes back with the cash, where the row
    // above gets the full 100.00.
    QTest::newRow("cash again keeps the 30 typed")
        << none << "type:30 bank" << int(Cash) << -1 << none << "1" << cash << "30.00" << true
        << bank << "0.00" << false << cash << true << "focus 1,state";

    // Without stored value the other tender pays the whole 100 alone; its row stays.
    QTest::newRow("cash out of cash and bank")
        << none << "group bank" << int(Cash) << -1 << none << "2" << cash << "0.00" << false << bank
        << "100.00" << true << bank << false << "state";
    QTest::newRow("bank out of cash and bank")
        << none << "group bank" << int(BankCard) << -1 << none << "1" << cash << "100.00" << true
        << bank << "0.00" << false << cash << false << "state";
    QTest::newRow("Alipay out of cash and Alipay")
        << none << "group alipay" << int(Alipay) << -1 << none << "1" << cash << "100.00" << true
        << alipay << "0.00" << false << cash << false << "state";
    QTest::newRow("WeChat Pay out of cash and WeChat Pay")
        << none << "group wechat" << int(WeChatPay) << -1 << none << "1" << cash << "100.00" << true
        << wechat << "0.00" << false << cash << false << "state";
    // Alipay takes the whole amount but stays in the second row. It does not move up to the first,
    // where it would stand had it been chosen alone.
    QTest::newRow("cash out of cash and Alipay")
        << none << "group alipay" << int(Cash) << -1 << none << "4" << cash << "0.00" << false
        << alipay << "100.00" << true << alipay << false << "state";
    QTest::newRow("cash out of cash and WeChat Pay")
        << none << "group wechat" << int(Cash) << -1 << none << "5" << cash << "0.00" << false
        << wechat << "100.00" << true << wechat << false << "state";

    // Stored value 30 cannot pay 100 alone: the question offers another tender for the 70.
    QTest::newRow("cash out of stored value, bank card taken")
        << "30"
        << "combine" << int(Cash) << 1 << shortfall << "32" << stored << "30.00" << true << bank
        << "70.00" << true << cash << false << asked;
    QTest::newRow("cash out of stored value, cancelled")
        << "30"
        << "combine" << int(Cash) << 0 << shortfall << "31" << stored << "30.00" << true << cash
        << "70.00" << true << cash << true << asked;
    // The steps first swap cash for the bank card through the same question, giving "32". Clicking
    // the card then asks again, and this time cash takes over the 70.
    QTest::newRow("bank out of stored value, cash taken")
        << "30"
        << "combine yes cash" << int(BankCard) << 1 << shortfall << "31" << stored << "30.00"
        << true << cash << "70.00" << true << cash << false << asked;
    QTest::newRow("bank out of stored value, cancelled")
        << "30"
        << "combine yes cash" << int(BankCard) << 0 << shortfall << "32" << stored << "30.00"
        << true << bank << "70.00" << true << cash << true << asked;
    // The kept name stays the online tender's when cash takes its row.
    QTest::newRow("Alipay out of stored value, cash taken")
        << "30"
        << "close group value combineValue alipay" << int(Alipay) << 1 << shortfall << "31"
        << stored << "30.00" << true << cash << "70.00" << true << alipay << false << asked;
    // The steps in turn: closing the question puts 100 on cash, the combination is switched on,
    // the stored-value button raises the question again, combining gives 30 stored value and 70
    // cash, and Alipay replaces the cash. The click under test then asks to take Alipay away, and
    // the cancel leaves "34" as it was.
    QTest::newRow("Alipay out of stored value, cancelled")
        << "30"
        << "close group value combineValue alipay" << int(Alipay) << 0 << shortfall << "34"
        << stored << "30.00" << true << alipay << "70.00" << true << alipay << true << asked;
    QTest::newRow("WeChat Pay out of stored value, cash taken")
        << "30"
        << "close group value combineValue wechat" << int(WeChatPay) << 1 << shortfall << "31"
        << stored << "30.00" << true << cash << "70.00" << true << wechat << false << asked;

    // The only tender of a combination stays; the focus goes to the row shown.
    QTest::newRow("bank card alone in a combination")
        << none << "bank group" << int(BankCard) << -1 << oneTender << "2" << cash << "0.00"
        << false << bank << "100.00" << true << bank << true << "focus 2,state";
    // Alipay alone stands in the first row, so the focus goes to entry 1, while the lone bank card
    // in the row above gets entry 2.
    QTest::newRow("Alipay alone in a combination")
        << none << "alipay group" << int(Alipay) << -1 << oneTender << "4" << alipay << "100.00"
        << true << bank << "0.00" << false << alipay << true << "focus 1,state";
}

void TestTenderState::tenderButtons()
{
    QFETCH(QString, balance);
    QFETCH(QString, steps);
    QFETCH(int, button);
    QFETCH(int, answer);
    QFETCH(QString, question);
    Prompts prompter;
    auto t =
        balance.isEmpty() ? guest(QStringLiteral("100")) : member(QStringLiteral("100"), balance);
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        press(*t, prompter, step);
    // Building the combination may itself have raised questions. They are dropped here, so that
    // last() can only report what the click under test brings.
    prompter.clear();

    t->seen.clear();
    // A negative value means that no question is expected, so nothing is queued.
    if (answer >= 0)
        prompter.answer(answer);
    // Indexed by the tender's number. The gaps at 0 and at stored value, 3, have no step here, and
    // a row naming one of them would fail in press() as an unknown step.
    const QStringList buttonSteps{QString(), QStringLiteral("cash"),   QStringLiteral("bank"),
                                  QString(), QStringLiteral("alipay"), QStringLiteral("wechat")};
    press(*t, prompter, buttonSteps.value(button));

    QCOMPARE(prompter.last().text, question);
    QTEST(tenders(*t), "payType");
    QTEST(title(t->row1), "title1");
    QTEST(text(t->row1), "entry1");
    QTEST(t->row1.shown, "shown1");
    QTEST(title(t->row2), "title2");
    QTEST(text(t->row2), "entry2");
    QTEST(t->row2.shown, "shown2");
    QTEST(tenderName(t->keptTender), "kept");
    QTEST(t->chosen(button), "stillChosen");
    // The button must look chosen exactly when the tender is chosen.
    QTEST(t->look(button) == Model::Look::Chosen, "stillChosen");
    QTEST(t->seen.join(QLatin1Char(',')), "signals");
}

void TestTenderState::leavingCombinationDropsShortStoredValue()
{
    auto t = member(QStringLiteral("100"), QStringLiteral("30"));
    t->shortfallCombine(false);
    t->groupPayClicked(); // off
    // Outside a combination one tender has to pay everything. Stored value of 30 cannot cover 100,
    // so it drops out and the cash goes from 70 to 100, staying in the second row where it already
    // was.
    QVERIFY(!t->isGroupPay);
    QVERIFY(!t->row1.shown);
    QCOMPARE(title(t->row2), QStringLiteral("现金"));
    QCOMPARE(text(t->row2), QStringLiteral("100.00"));
    QCOMPARE(tenders(*t), QStringLiteral("1"));
    // The cash that stands in the second row is what the result records.
    const Settlement r = buildResult(t->settlementState(), Builder::Offline);
    // Cash normally stands in the first row, so a result built from the row's position instead of
    // its tender would miss this amount.
    QCOMPARE(r.cash, Money::fromFen(10000));
    QCOMPARE(r.remainingArrears, Money());
}

void TestTenderState::chainCombination()
{
    auto t = guest(QStringLiteral("100"), true);
    // Alipay is switched on in the configuration, yet the chain edition closes its button.
    QVERIFY(t->look(Alipay) == Model::Look::Closed);
    t->entryEdited(1, QStringLiteral("30"));
    // In the chain edition the combination button adds the bank card by itself. No bankClicked()
    // is needed, unlike in cashAndBankComplementEachOther().
    t->groupPayClicked();
    QCOMPARE(title(t->row1), QStringLiteral("现金"));
    QCOMPARE(text(t->row1), QStringLiteral("30.00"));
    QCOMPARE(title(t->row2), QStringLiteral("银联卡"));
    QCOMPARE(text(t->row2), QStringLiteral("70.00"));
    QCOMPARE(tenders(*t), QStringLiteral("12"));
}

void TestTenderState::closedMobilePaymentOnlyAsks()
{
    Prompts prompter;
    g_config.insert(QStringLiteral("IsAlipay"), QStringLiteral("0"));
    auto t = guest(QStringLiteral("100"));
    // Answer 0 turns the offer down and nothing happens. Answer 1 further down opens the back
    // office, but still does not choose Alipay: in both cases cash remains the tender.
    prompter.answer(0);
    t->onlineClicked(Alipay);
    QCOMPARE(
        prompter.last().text,
        QStringLiteral("移动支付包括支付宝支付和微信支付，为您的顾客带来更快捷、新潮的支付体验。"));
    QCOMPARE(tenders(*t), QStringLiteral("1"));
    QCOMPARE(title(t->row1), QStringLiteral("现金"));
    QCOMPARE(t->seen.count(QStringLiteral("back office")), 0);
    prompter.answer(1);
    t->onlineClicked(Alipay);
    QCOMPARE(t->seen.count(QStringLiteral("back office")), 1);
    QCOMPARE(tenders(*t), QStringLiteral("1"));
}

// ---------------------------------------------------------------- members

void TestTenderState::defaultChoiceForMembers_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<int>("memberStore");
    QTest::addColumn<QString>("title1");
    QTest::addColumn<QString>("entry1");
    QTest::addColumn<bool>("row2Shown");
    QTest::addColumn<QString>("payType");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("chain");
    QTest::newRow("balance covers") << "100" << 1 << "储值卡"
                                    << "80.00" << false << "3" << false << false;
    // The split of 30 and 50 is already laid out in the rows, but no tender counts as chosen until
    // the shortfall question is answered.
    QTest::newRow("balance short") << "30" << 1 << "储值卡"
                                   << "30.00" << true << "" << true << false;
    QTest::newRow("balance empty") << "0" << 1 << "现金"
                                   << "80.00" << false << "1" << false << false;
    QTest::newRow("arrears count as empty") << "-20" << 1 << "现金"
                                            << "80.00" << false << "1" << false << false;
    QTest::newRow("shop without stored value") << "100" << 0 << "现金"
                                               << "80.00" << false << "1" << false << false;
    // The chain edition has no stored value, whatever the shop's switch says.
    QTest::newRow("chain edition, balance covers") << "100" << 1 << "现金"
                                                   << "80.00" << false << "1" << false << true;
    QTest::newRow("chain edition, balance short") << "30" << 1 << "现金"
                                                  << "80.00" << false << "1" << false << true;
}

void TestTenderState::defaultChoiceForMembers()
{
    QFETCH(QString, balance);
    QFETCH(int, memberStore);
    QFETCH(bool, chain);
    Prompts prompter;
    // Built by hand and not through open(), so that isInitialised is left unset and the state
    // behaves as it does during the dialog's construction.
    auto t = std::make_unique<Model>();
    t->configure(chain, memberStore, 0, 1);
    t->loadCheckoutInput(
        memberInput(QStringLiteral("80"), QStringLiteral("M-1"), QString(), balance));
    QTEST(title(t->row1), "title1");
    QTEST(text(t->row1), "entry1");
    QTEST(t->row2.shown, "row2Shown");
    QTEST(tenders(*t), "payType");
    QTEST(t->seen.contains(QStringLiteral("shortfall question")), "question");
    // Being built, the dialog offers no top-up.
    QVERIFY(prompter.records().isEmpty());
    // The raw balance keeps its sign for the arrears, while the balance available for paying never
    // falls below zero: -20 stays -20 in the one and counts as 0 in the other.
    QCOMPARE(t->clientBalanceRaw.yuan(), balance.toDouble());
    QVERIFY(!t->clientBalance.isNegative());
    if (balance == QLatin1String("30") && !chain) {
        QCOMPARE(title(t->row2), QStringLiteral("现金"));
        QCOMPARE(text(t->row2), QStringLiteral("50.00"));
        QCOMPARE(tenderName(t->keptTender), QStringLiteral("现金"));
    }
    // Only a balance that covers the total makes stored value the kept tender. The QByteArray
    // makes this a comparison of the text; two plain char pointers would be compared by address.
    QCOMPARE(tenderName(t->keptTender), QTest::currentDataTag() == QByteArray("balance covers")
                                            ? QStringLiteral("储值卡")
                                            : QStringLiteral("现金"));
}

void TestTenderState::shortfallQuestionAnswers()
{
    Prompts prompter;
    {
        // "组合支付" keeps exactly the split, with both tenders chosen.
        auto t = member(QStringLiteral("80"), QStringLiteral("30"));
        // Opening has laid out the split but chosen nothing, so a checkout before the question is
        // answered has to be refused.
        QVERIFY(!t->anyTenderChosen());
        QCOMPARE(t->checkOut(), Model::Settle::Refused); // no tender chosen yet
        QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】必须选择一种支付方式！"));
        t->shortfallCombine(false);
        QCOMPARE(text(t->row1), QStringLiteral("30.00"));
        QCOMPARE(text(t->row2), QStringLiteral("50.00"));
        QCOMPARE(tenders(*t), QStringLiteral("31"));
        QVERIFY(t->isGroupPay);
        QCOMPARE(t->checkOut(), Model::Settle::Go);
    }
    {
        // Closed without an answer: the whole total goes back to cash.
        auto t = member(QStringLiteral("80"), QStringLiteral("30"));
        t->shortfallClosed(false);
        QCOMPARE(tenders(*t), QStringLiteral("1"));
        QCOMPARE(title(t->row1), QStringLiteral("现金"));
        QCOMPARE(text(t->row1), QStringLiteral("80.00"));
        QVERIFY(!t->row2.shown);
        QVERIFY(!t->isGroupPay);
        // Closing the question must undo the preview completely: neither the combination button
        // nor the stored-value button may still look chosen.
        QVERIFY(t->groupLook == Model::Look::Plain);
        QVERIFY(t->look(StoredValue) == Model::Look::Plain);

        // From the stored-value button, a close keeps the earlier choice.
        t->seen.clear();
        t->valueCardClicked();
        // The same shortage is asked about again, this time marked as coming from the button,
        // which is why the calls below pass true.
        QCOMPARE(t->seen.count(QStringLiteral("shortfall question from the button")), 1);
        t->shortfallClosed(true);
        QCOMPARE(tenders(*t), QStringLiteral("1"));
        // "组合支付" from the button: stored value first, cash for the rest.
        t->valueCardClicked();
        t->shortfallCombine(true);
        QCOMPARE(tenders(*t), QStringLiteral("31"));
        QCOMPARE(title(t->row1), QStringLiteral("储值卡"));
        QCOMPARE(text(t->row1), QStringLiteral("30.00"));
        QCOMPARE(text(t->row2), QStringLiteral("50.00"));
    }
    {
        // "储值" asks for the top-up form; the form closed without a top-up leaves cash.
        auto t = member(QStringLiteral("80"), QStringLiteral("30"));
        t->seen.clear();
        t->shortfallTopUp();
        QCOMPARE(t->seen, QStringList{QStringLiteral("top-up relayed")});
        // Leaving the form without a top-up has the same effect as closing the question: the full
        // 80 goes to cash.
        t->topUpGone();
        QCOMPARE(tenders(*t), QStringLiteral("1"));
        QCOMPARE(text(t->row1), QStringLiteral("80.00"));
    }
}

void TestTenderState::topUpRaisesBalance()
{
    Prompts prompter;
    auto t = member(QStringLiteral("80"), QStringLiteral("-20"));
    // Arrears of 20 count as an empty balance, so the button does not raise the shortfall question
    // here but says there is no balance and offers a top-up.
    QCOMPARE(t->clientBalance, Money());
    // An empty balance: the stored-value button offers a top-up.
    t->seen.clear();
    prompter.answer(1);
    t->valueCardClicked();
    QCOMPARE(prompter.last().text, QStringLiteral("当前会员没有余额"));
    QCOMPARE(t->seen.count(QStringLiteral("top-up")), 1);

    // The value is the new balance itself, not an amount to add: the raw balance becomes 120.00,
    // not -20 + 120 = 100.00.
    t->topUpSaved(Money::fromFen(12000));
    QCOMPARE(t->clientBalanceRaw, Money::fromFen(12000));
    prompter.clear();
    t->valueCardClicked();
    QVERIFY(prompter.records().isEmpty());
    // 120 covers the 80, so the same button now chooses stored value alone without asking.
    QCOMPARE(tenders(*t), QStringLiteral("3"));
    QCOMPARE(text(t->row1), QStringLiteral("80.00"));
    QCOMPARE(tenderName(t->keptTender), QStringLiteral("储值卡"));
}

void TestTenderState::refillDoesNotKeepStaleTenders()
{
    Prompts prompter;
    // Cash and bank combined, then a member with enough stored value is picked.
    auto t = guest(QStringLiteral("100"));
    t->entryEdited(1, QStringLiteral("30"));
    t->groupPayClicked();
    t->bankClicked();
    // The new member's balance of 200 covers the new total of 90. The 30 typed as cash and the 70
    // on the card belong to the old total, and either of them left over would make the received
    // amount wrong.
    t->refillForMember(memberInput(QStringLiteral("90"), QStringLiteral("M-2"),
                                   QStringLiteral("李四"), QStringLiteral("200")));
    QCOMPARE(tenders(*t), QStringLiteral("3"));
    QCOMPARE(text(t->row1), QStringLiteral("90.00"));
    QVERIFY(!t->row2.shown);
    QCOMPARE(t->receAmt.text(), QStringLiteral("90.00"));
    QCOMPARE(t->givechangeAmt.text(), QStringLiteral("0.00"));
    QVERIFY(t->isMember);
}

// ---------------------------------------------------------------- settlement checks

void TestTenderState::settlementRefusals()
{
    Prompts prompter;
    {
        auto t = guest(QStringLiteral("-5"));
        QCOMPARE(t->checkOut(), Model::Settle::Refused);
        QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】总额小于0，不允许结算。"));
        QVERIFY(!t->isChecking);
    }
    {
        auto t = guest(QStringLiteral("100"));
        // Set by hand to stand for a settlement already under way, as on a second press of the
        // button.
        t->isChecking = true;
        QCOMPARE(t->checkOut(), Model::Settle::Refused);
        QCOMPARE(prompter.last().text, QStringLiteral("正在结算..."));
    }
    {
        // 0.01 short without a member.
        auto t = guest(QStringLiteral("100"));
        // There is no tolerance: one fen short is refused, and a guest is not offered to owe it.
        t->entryEdited(1, QStringLiteral("99.99"));
        QCOMPARE(t->checkOut(), Model::Settle::Refused);
        QCOMPARE(prompter.last().text,
                 QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。"));
        QCOMPARE(prompter.last().severity, 2);
        QVERIFY(!t->isChecking);
    }
}

void TestTenderState::debtQuestion()
{
    Prompts prompter;
    // The member has no balance and the shop allows owing, the two conditions under which a
    // shortage becomes a question and not a refusal.
    auto t = member(QStringLiteral("100"), QStringLiteral("0"), 1);
    t->entryEdited(1, QStringLiteral("99.99"));
    prompter.answer(0); // "取消"
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("欠款￥0.01，确认结算吗？"));
    QVERIFY(!t->isChecking);
    prompter.answer(1); // "继续结算"
    QCOMPARE(t->checkOut(), Model::Settle::Go);

    // Owing is not allowed by the shop: refused as for a guest.
    auto strict = member(QStringLiteral("100"), QStringLiteral("0"), 0);
    strict->entryEdited(1, QStringLiteral("99.99"));
    QCOMPARE(strict->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text,
             QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。"));

    // Arrears of 20 handed in, 10 owed now.
    auto arrears = member(QStringLiteral("80"), QStringLiteral("-20"), 1);
    arrears->entryEdited(1, QStringLiteral("70"));
    prompter.answer(1);
    QCOMPARE(arrears->checkOut(), Model::Settle::Go);
    // Old arrears of 20 plus the total of 80 less the 70 paid leaves 30.00 owed. The 10 from this
    // sale is added to the old debt and does not replace it.
    QCOMPARE(buildResult(arrears->settlementState(), Builder::Offline).remainingArrears,
             Money::fromFen(3000));
}

void TestTenderState::storedValueLeftForbidsDebt()
{
    Prompts prompter;
    // Balance 50 on 80: stored value with bank card, the bank card then emptied.
    auto t = member(QStringLiteral("80"), QStringLiteral("50"), 1);
    t->shortfallClosed(false); // cash for the whole total
    t->groupPayClicked();
    t->valueCardClicked();
    t->shortfallCombine(true);
    // Opening raised the question, closing it gave cash 80, and combining from the button made it
    // 50 stored value with 30 cash. The bank card now replaces the cash as the older of the two
    // partners' choice would.
    t->bankClicked();
    QCOMPARE(tenders(*t), QStringLiteral("32"));
    QCOMPARE(text(t->row1), QStringLiteral("50.00"));
    t->entryEdited(2, QStringLiteral("0"));
    QCOMPARE(t->receAmt.text(), QStringLiteral("50.00"));
    // The whole balance is used: the rest may be owed.
    prompter.answer(0);
    // 80 - 50 leaves 30.00 open. With nothing left on the card the state asks about the debt, and
    // the queued 0 cancels it.
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("欠款￥30.00，确认结算吗？"));

    // Only 30 of the balance used: refused while stored value is left.
    t->entryEdited(1, QStringLiteral("30"));
    // The bank card is set to 0 again so that it adds nothing. 80 - 30 leaves 50 unpaid while 20
    // of the balance is unused, which forbids owing.
    t->entryEdited(2, QStringLiteral("0"));
    QCOMPARE(t->receAmt.text(), QStringLiteral("30.00"));
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】储值卡有余额，不允许欠款结算"));
    QCOMPARE(prompter.last().severity, 2);

    // Cash alone while the balance is untouched.
    auto cash = member(QStringLiteral("80"), QStringLiteral("50"), 1);
    // Closing the question leaves cash as the only tender. The rule looks at the member's balance
    // and not at the tenders chosen, so the 10 missing here is refused as well.
    cash->shortfallClosed(false);
    cash->entryEdited(1, QStringLiteral("70"));
    QCOMPARE(cash->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】储值卡有余额，不允许欠款结算"));
}

void TestTenderState::networkNeededForStoredValue()
{
    Prompts prompter;
    auto t = member(QStringLiteral("80"), QStringLiteral("100"));
    // Opening has already chosen stored value, since 100 covers 80. The network is lost only
    // afterwards, so the check has to be made at checkout.
    g_online = false;
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text,
             QStringLiteral("为保证储值卡内余额的准确性，使用储值卡结算必须在联网环境下操作。"));
    QVERIFY(!t->isChecking);

    // Alipay with an amount of 0 needs the network too, unless by the fixed QR picture.
    auto a = guest(QStringLiteral("0"));
    a->onlineClicked(Alipay);
    QCOMPARE(a->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("使用移动支付结算必须在联网环境下操作。"));
    // The network is still off here. Only the configured kind of Alipay changes, and that alone
    // lets the same state settle.
    g_config.insert(QStringLiteral("AlipayType"), QStringLiteral("3"));
    QCOMPARE(a->checkOut(), Model::Settle::Go);
    a->isChecking = false;
    g_online = true;
    g_config.insert(QStringLiteral("AlipayType"), QStringLiteral("1"));
    QCOMPARE(a->checkOut(), Model::Settle::Go);

    // An amount to be paid online goes to the payment first.
    auto b = guest(QStringLiteral("10"));
    b->onlineClicked(WeChatPay);
    // The state does not finish this sale itself. It stays in checking while the online payment is
    // outstanding, so a second checkout cannot start meanwhile.
    QCOMPARE(b->checkOut(), Model::Settle::OnlinePayment);
    QVERIFY(b->isChecking);
}

void TestTenderState::zeroTotalSettles()
{
    auto t = guest(QStringLiteral("0"));
    // The rows are written directly, past entryEdited(), so the totals have to be recalculated by
    // hand before the checkout.
    t->row1.type(QString());
    t->row2.type(QString());
    t->calTotalAndChangeAmt();
    QCOMPARE(t->checkOut(), Model::Settle::Go);
    // Checkout fills an empty entry with a bare "0", not with "0.00", and does so for the hidden
    // second row as well.
    QCOMPARE(text(t->row1), QStringLiteral("0"));
    QCOMPARE(text(t->row2), QStringLiteral("0"));
    const Settlement r = buildResult(t->settlementState(), Builder::Offline);
    QCOMPARE(r.received, Money());
    // A sale of nothing is still recorded with a tender: cash stays chosen although no money was
    // received.
    QCOMPARE(payTypeDigits(r.tenders), QStringLiteral("1"));
}

// Supplies main() and runs the class. The moc output is included after it because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestTenderState)
#include "tst_tenderstate.moc"
