// The refund settlement's rules without a window: the rounding of the refund due, the
// default tenders, the settlement checks and the result, the filling of the two rows;
// and the records of a saved return: the checks of the settle button, the bill with the
// reduction shared over its lines, the push messages and the receipt job.

#include "SaleReturn/refundtender.h"
#include "SaleReturn/returnsave.h"

#include "HttpClient.h"
#include "KeyBoard/tablemodelfactory.h"
#include "ScriptedPrompter.h"

#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using Col = TableModelFactory::ReturnCol;

namespace {

// Account ids for the refund input. What matters to the rules is whether an id is empty: an empty
// one means the sale did not use that tender.
const QString kCashId = QStringLiteral("ACC-CASH-0001");
const QString kBankId = QStringLiteral("ACC-BANK-0001");
const QString kPreId = QStringLiteral("ACC-PRE-0001");

// A refund of a free return (or a part of a sale) of `due`, with or without a member.
QJsonObject input(const QString &due, const QString &clientId = QString(),
                  const QString &balance = QString())
{
    // The due and the balance travel as text. An empty ClientId means no member, and a negative
    // Balance is money the member owes. Tests for a linked or whole return overwrite isRelate and
    // AllBillReturn by inserting the keys again.
    return QJsonObject{
        {QStringLiteral("BillType"), 2},        {QStringLiteral("FAReceAmt"), due},
        {QStringLiteral("ClientId"), clientId}, {QStringLiteral("AllBillReturn"), false},
        {QStringLiteral("isRelate"), false},    {QStringLiteral("Balance"), balance}};
}

// The rules as the dialog drives them: what they have to tell is noted after each
// operation, and a question is answered from `answers` (0, "check", when none is left).
struct Tender : RefundTender
{
    // configure() must come before initPageData(), which already rounds the due and picks the
    // default tender by these settings. The connection is handed over as a function, so it is
    // looked up when the rules ask, not when the Tender is built. Fraction 1, the default, leaves
    // the due unrounded.
    Tender(int memberStore, int allowOW, const QJsonObject &in, int fraction = 1)
    {
        configure(fraction, memberStore, allowOW);
        online = [] { return HttpClient::getNetIsConnection(); };
        initPageData(in);
    }
    // Grows over the whole life of a Tender, in the order of the prompts. Counts from seen()
    // therefore add up over several settlements.
    QList<Prompt> told;
    // Used up from the front, one for each question; 1 means go on, anything else declines.
    QList<int> answers;
    int seen(const QString &text) const
    {
        int n = 0;
        for (const Prompt &p : told)
            n += p.text == text ? 1 : 0;
        return n;
    }
    // Moves the pending prompt into the list and empties it. Without the reset, the next operation
    // that has nothing to tell would record the old prompt again.
    void note()
    {
        if (prompt.kind != Prompt::None)
            told << prompt;
        prompt = Prompt();
    }
    // Has the name of the base class operation, so the call inside must stay qualified or it would
    // call itself. The same goes for the wrappers below.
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
    // The result tells whether the caller must let the user pick a member, so it is kept while the
    // prompt is noted.
    ValueCard valueCardClicked()
    {
        const ValueCard v = RefundTender::valueCardClicked();
        note();
        return v;
    }
    // Plays the dialog's part when the rules answer Ask. The question is noted first; a 1 repeats
    // the settlement with the last argument true, which lets the over-refund pass, and any other
    // answer reports the refusal to the rules and ends as Refused. The last note() picks up what
    // the repeated call had to tell.
    Settle checkOut(bool isPrint, const QJsonObject &printSet, QJsonObject *result)
    {
        Settle s = RefundTender::checkOut(isPrint, printSet, result);
        if (s == Settle::Ask) {
            note();
            // The isEmpty() test must stand first, since takeFirst() may not be called on an empty
            // list.
            if (!answers.isEmpty() && answers.takeFirst() == 1) {
                s = RefundTender::checkOut(isPrint, printSet, result, true);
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
        // Set before rowEdited(), so the edit runs in the state the dialog is in while someone
        // types: the edited row has the focus.
        focusedRow = row;
        rowEdited(row, text);
        note();
    }
    // Settles without printing and returns the result when it ends as expected. Otherwise it
    // returns an object with the key "unexpected", because the warning alone fails no test. A
    // refusal that was expected gives an empty object, which is what shortfalls() checks.
    QJsonObject settle(Settle expected = Settle::Go)
    {
        QJsonObject r;
        const Settle s = checkOut(false, QJsonObject(), &r);
        // A successful checkOut() leaves the Tender busy until the return is saved. Nothing is
        // saved here, so the flag is cleared to let the same Tender settle again.
        settling = false;
        if (s != expected)
            qWarning("settlement ended otherwise than expected");
        return s == expected ? r : QJsonObject{{QStringLiteral("unexpected"), true}};
    }
};

// Builds a return table from {price, count} pairs. Prices before and after discount are equal and
// the sold count equals the returned one, so the rows start as an untouched whole return. Row 0
// alone carries a sale detail id, and row 2 has a blank bar code; the bill tests rely on both. The
// parent owns the model, so it goes when the test's QObject does.
QStandardItemModel *lines(const QList<QList<double>> &rows, QObject *parent)
{
    auto *m = new QStandardItemModel(rows.size(), Col::ColumnCount, parent);
    for (int r = 0; r < rows.size(); ++r) {
        const double price = rows[r][0], count = rows[r][1];
        auto set = [&](int c, const QString &t) { m->setItem(r, c, new QStandardItem(t)); };
        set(Col::ProductId, QStringLiteral("P%1").arg(r + 1));
        set(Col::UnitId, QStringLiteral("U%1").arg(r + 1));
        set(Col::ProductName, QStringLiteral("商品%1").arg(r + 1));
        set(Col::BarCode, r == 2 ? QStringLiteral(" ") : QStringLiteral("690000%1").arg(r));
        set(Col::Price, QString::number(price, 'f', 2));
        set(Col::ReturnQuantity, QString::number(count));
        set(Col::AfterDiscountPrice, QString::number(price, 'f', 2));
        set(Col::DiscountRate, QStringLiteral("100.00"));
        set(Col::Amount, QString::number(price * count, 'f', 2));
        set(Col::SaleDetailId, r == 0 ? QStringLiteral("D1") : QString());
        set(Col::SaleCount, QString::number(count));
        set(Col::AfterPrice, QString::number(price, 'f', 2));
    }
    return m;
}

} // namespace

// Runs the refund rules and the building of return records as plain objects, with no dialog and no
// server. The tender tests create a Tender, click and type through its wrappers, then read the
// rows, the noted prompts and the settlement result. The later tests call ReturnSave's functions
// on a small table model and check the JSON they give. The forced connection is shared by the
// whole process, so init() and cleanup() set it around each run.
class TestRefundRules : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so a row of shortfalls() that goes offline does not affect
    // the next one. Tests start online unless they say otherwise.
    void init()
    {
        prompter = std::make_unique<ScriptedPrompter>();
        HttpClient::setForcedConnection(1);
    }
    void cleanup()
    {
        prompter.reset();
        // The forced state is static and would outlive the test, so -1 takes the place of the 1 or
        // 0 used in it.
        HttpClient::setForcedConnection(-1);
    }

    void rounding_data();
    void rounding();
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

    void reductionSharedOverLines();
    void rateAndEmptyReductions();
    void wholeBillAndInput();
    void messagesAndReceipt();

private:
    std::unique_ptr<ScriptedPrompter> prompter;
};

void TestRefundRules::rounding_data()
{
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("shown");
    // The difference is shown minus due, so it is negative when the customer gets less than the
    // exact amount.
    QTest::addColumn<double>("difference");
    QTest::newRow("1 none") << "1"
                            << "12.56"
                            << "12.56" << 0.0;
    // Mode 2 drops everything below one yuan: 12.56 becomes 12.00, a difference of -0.56. Mode 3
    // does the same below a tenth.
    QTest::newRow("2 yuan cut") << "2"
                                << "12.56"
                                << "12.00" << -0.56;
    QTest::newRow("3 tenths cut") << "3"
                                  << "12.56"
                                  << "12.50" << -0.06;
    // Mode 4 goes to the nearest yuan, here upwards: 13.00 - 12.56 = 0.44 in the customer's
    // favour. Mode 5 goes to the nearest tenth, 12.60.
    QTest::newRow("4 yuan halves up") << "4"
                                      << "12.56"
                                      << "13.00" << 0.44;
    QTest::newRow("5 tenths") << "5"
                              << "12.56"
                              << "12.60" << 0.04;
    // An amount that is already whole must not lose a further yuan or tenth; only its text
    // changes, from 12 to 12.00.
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
    // Seven digits before the point matter here: QString::number() with its default six
    // significant digits would show 1.23457e+06.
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
    // The rule arrives as the text of a setting; fractionMode() turns it into the number that the
    // Tender is configured with.
    Tender t(1, 0, input(due), CheckoutRules::fractionMode(fraction));
    QCOMPARE(t.faReceAmt, shown);
    // Compared in whole hundredths, because 12.00 - 12.56 is not exactly -0.56 in binary floating
    // point.
    QCOMPARE(qRound64(t.fractionAmt * 100), qRound64(difference * 100));
    // The due goes to cash in row 1 alone.
    QCOMPARE(t.row1.text, shown);
    QVERIFY(t.cash && !t.row2.shown);
}

// Goes through the tenders a refund starts with. One input object is changed from block to block,
// so values of earlier blocks remain in it, while each block builds a new Tender and so inherits
// no choice.
void TestRefundRules::defaultTenders()
{
    // A whole return of a linked sale is refunded the way it was paid, so the input also carries
    // the sale's amounts and account ids.
    QJsonObject whole = input(QStringLiteral("18.70"));
    whole.insert(QStringLiteral("isRelate"), true);
    whole.insert(QStringLiteral("AllBillReturn"), true);
    whole.insert(QStringLiteral("CashAmt"), 18.7);
    whole.insert(QStringLiteral("CashAccountId"), kCashId);
    whole.insert(QStringLiteral("BankAccountId"), QString());
    whole.insert(QStringLiteral("PreAccountId"), QString());
    {
        Tender t(1, 0, whole);
        QVERIFY(t.cash && !t.bank && !t.stored && !t.group);
        QCOMPARE(t.row1.title, QStringLiteral("现金"));
        QCOMPARE(t.row1.text, QStringLiteral("18.70"));
        QVERIFY(t.row1.shown && !t.row2.shown);
    }
    // Cash and bank card: combined, both amounts of the sale.
    whole.insert(QStringLiteral("CashAmt"), 10.0);
    whole.insert(QStringLiteral("BankAmt"), 8.7);
    whole.insert(QStringLiteral("BankAccountId"), kBankId);
    {
        Tender t(1, 0, whole);
        QVERIFY(t.cash && t.bank && !t.stored && t.group);
        QCOMPARE(t.row1.title, QStringLiteral("现金"));
        QCOMPARE(t.row1.text, QStringLiteral("10.00"));
        QCOMPARE(t.row2.title, QStringLiteral("银联卡"));
        QCOMPARE(t.row2.text, QStringLiteral("8.70"));
        QVERIFY(t.row1.shown && t.row2.shown);
        QCOMPARE(t.givechangeAmt, QStringLiteral("0.00"));
    }
    // Bank card alone: row 2.
    whole.insert(QStringLiteral("CashAccountId"), QString());
    whole.insert(QStringLiteral("BankAmt"), 18.7);
    {
        Tender t(1, 0, whole);
        QVERIFY(t.bank && !t.cash && !t.group);
        QVERIFY(!t.row1.shown && t.row2.shown);
        QCOMPARE(t.row2.text, QStringLiteral("18.70"));
    }
    // Stored value and cash: stored value in row 1, cash in row 2.
    whole.insert(QStringLiteral("CashAccountId"), kCashId);
    // BankAmt still says 18.70, but without an account id it is ignored. Stored value 8.70 and
    // cash 10.00 cover the due.
    whole.insert(QStringLiteral("BankAccountId"), QString());
    whole.insert(QStringLiteral("PreAccountId"), kPreId);
    whole.insert(QStringLiteral("PreAmt"), 8.7);
    whole.insert(QStringLiteral("ClientId"), QStringLiteral("C0001"));
    {
        Tender t(1, 0, whole);
        QVERIFY(t.stored && t.cash && t.group);
        QCOMPARE(t.row1.title, QStringLiteral("储值卡"));
        QCOMPARE(t.row1.text, QStringLiteral("8.70"));
        QCOMPARE(t.row2.title, QStringLiteral("现金"));
        QCOMPARE(t.row2.text, QStringLiteral("10.00"));
    }
    // A part of a sale: stored value for a member where the shop keeps it, else cash.
    {
        // The balance of 5 does not limit the refund of 12.00, since a refund puts money onto the
        // card.
        Tender t(1, 0,
                 input(QStringLiteral("12.00"), QStringLiteral("C0001"), QStringLiteral("5")));
        QVERIFY(t.stored && !t.cash);
        QCOMPARE(t.row1.title, QStringLiteral("储值卡"));
        QCOMPARE(t.row1.text, QStringLiteral("12.00"));
        QVERIFY(!t.row2.shown);
    }
    {
        Tender t(1, 0, input(QStringLiteral("12.00")));
        QVERIFY(t.cash && !t.stored);
    }
    {
        // A member alone is not enough: with the shop's stored value switched off, the refund
        // starts with cash.
        Tender t(0, 0, input(QStringLiteral("12.00"), QStringLiteral("C0001")));
        QVERIFY(t.cash && !t.stored);
    }
}

// Each row pays out `paid` on a due of 100. The refusal is the text expected, and an empty one
// means that the settlement goes through.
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
    // This member owes 10 and would cover a shortfall of 5, but the shop's setting forbids paying
    // less, so the general refusal comes first.
    QTest::newRow("owing not allowed") << 0 << "C0003"
                                       << "-10" << true << "95" << below;
    QTest::newRow("no member") << 1 << ""
                               << "" << true << "95" << below;
    // Setting, member and debt would allow this one; being offline is enough to refuse it.
    QTest::newRow("offline") << 1 << "C0003"
                             << "-10" << false << "95" << offline;
    // Paying 85 keeps back 15, more than the debt of 10, so what the customer owes would fall
    // below zero.
    QTest::newRow("owes 10, 15 short") << 1 << "C0003"
                                       << "-10" << true << "85" << owes;
    QTest::newRow("owes 10, 5 short") << 1 << "C0003"
                                      << "-10" << true << "95" << QString();
    // The limit itself is allowed: keeping back 10 settles the debt of 10 exactly.
    QTest::newRow("owes 10, 10 short") << 1 << "C0003"
                                       << "-10" << true << "90" << QString();
    // One who owes nothing cannot be paid less at all.
    QTest::newRow("owes nothing, 5 short") << 1 << "C0002"
                                           << "0" << true << "95" << owes;
    // A positive balance is the customer's own money, not a debt, so there is nothing to set the 5
    // against.
    QTest::newRow("balance 50, 5 short") << 1 << "C0002"
                                         << "50" << true << "95" << owes;
    // With nothing kept back none of the conditions matter: no member, no permission and no
    // connection, and it still settles.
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
    HttpClient::setForcedConnection(online ? 1 : 0);
    // Stored value is switched off, so members start with cash as well and the amount typed into
    // row 1 is the cash paid out.
    Tender t(0, allowOW, input(QStringLiteral("100"), clientId, balance));
    t.type(1, paid);
    if (!refusal.isEmpty()) {
        // Cleared first, so the 1 found below is a request made by the refusal and not one left
        // from the start or the typing.
        t.focusRequest = 0;
        // A refused settlement leaves the result object untouched, so the caller has nothing it
        // could save by mistake.
        QVERIFY(t.settle(RefundTender::Settle::Refused).isEmpty());
        QCOMPARE(t.seen(refusal), 1);
        QCOMPARE(t.told.last().severity, 2);
        QCOMPARE(t.focusRequest, 1);
        QVERIFY(!t.settling);
        QCOMPARE(t.row1.text, paid); // the amounts stay
        return;
    }
    const QJsonObject r = t.settle();
    QCOMPARE(t.told.size(), 0);
    // The change is paid minus due and turns negative for a shortfall: 95 - 100 = -5. ReceAmt and
    // CashAmt hold the 95 really paid.
    QCOMPARE(r.value(QStringLiteral("GivechangeAmt")).toDouble(), paid.toDouble() - 100);
    QCOMPARE(r.value(QStringLiteral("ReceAmt")).toDouble(), paid.toDouble());
    QCOMPARE(r.value(QStringLiteral("CashAmt")).toDouble(), paid.toDouble());
    // The balance is passed on as it was before this refund; the shortfall is not worked into it
    // here.
    QCOMPARE(r.value(QStringLiteral("ClientRemainAmt")).toDouble(), balance.toDouble());
}

// Finds the limit for the question from both sides: 195.49 - 95.50 = 99.99 passes without it,
// 195.50 - 95.50 = 100.00 asks.
void TestRefundRules::overRefundAsks()
{
    const QString question = QStringLiteral("【提醒内容】退款金额超出总金额过多，请检查后继续退款");
    Tender t(0, 0, input(QStringLiteral("95.5")));
    t.type(1, QStringLiteral("195.49"));
    QVERIFY(!t.settle().contains(QStringLiteral("unexpected")));
    QCOMPARE(t.seen(question), 0);

    t.type(1, QStringLiteral("195.5")); // exactly 100 over
    t.answers << 0;                     // "我要检查"
    t.settle(RefundTender::Settle::Refused);
    QCOMPARE(t.seen(question), 1);
    // The refused attempt is not remembered. The same amount asks again, which brings the count to
    // 2.
    t.answers << 1; // "直接退货"
    const QJsonObject r = t.settle();
    QCOMPARE(t.seen(question), 2);
    QCOMPARE(r.value(QStringLiteral("GivechangeAmt")).toDouble(), 100.0);
    // Even when the question is accepted, the result books only the due as cash; the 100 over it
    // appears as change.
    QCOMPARE(r.value(QStringLiteral("CashAmt")).toDouble(), 95.5);
}

void TestRefundRules::results()
{
    // Cash 100 on 95.50: the change is not refunded.
    {
        Tender t(0, 0, input(QStringLiteral("95.5")));
        t.type(1, QStringLiteral("100"));
        QJsonObject r;
        // Calls checkOut() directly and not settle(), which would clear the busy flag that the
        // second request further down must run into.
        QCOMPARE(t.checkOut(true, QJsonObject{{QStringLiteral("NowPrint"), 1}}, &r),
                 RefundTender::Settle::Go);
        QCOMPARE(r.value(QStringLiteral("GivechangeAmt")).toDouble(), 4.5);
        QCOMPARE(r.value(QStringLiteral("CashAmt")).toDouble(), 95.5);
        QCOMPARE(r.value(QStringLiteral("ReceAmt")).toDouble(), 95.5);
        QCOMPARE(r.value(QStringLiteral("FAReceAmt")).toDouble(), 95.5);
        QCOMPARE(r.value(QStringLiteral("BankAmt")).toDouble(), 0.0);
        // payType names the tenders by digit: 1 for cash alone here, 31 for stored value with cash
        // below.
        QCOMPARE(r.value(QStringLiteral("payType")).toString(), QStringLiteral("1"));
        // The key for stored value is left out when that tender is not chosen, while BankAmt is
        // present with 0.
        QVERIFY(!r.contains(QStringLiteral("PreAmt")));
        QCOMPARE(r.value(QStringLiteral("IsPrint")).toBool(), true);
        QCOMPARE(r.value(QStringLiteral("PrintSet")).toObject().value("NowPrint").toInt(), 1);
        // A second settle request while this one is being saved is turned away.
        QCOMPARE(t.checkOut(true, QJsonObject(), &r), RefundTender::Settle::Busy);
        QCOMPARE(t.seen(QStringLiteral("正在结算...")), 1);
    }
    // Stored value with cash: "31", the stored value from row 1, cash from row 2.
    {
        Tender t(1, 0,
                 input(QStringLiteral("95.5"), QStringLiteral("C0001"), QStringLiteral("500")));
        QVERIFY(t.stored);
        // Combined has to be on before cash is clicked; in single mode the click would replace the
        // stored value and not join it.
        t.groupClicked();
        t.cashClicked();
        QVERIFY(t.stored && t.cash && t.row2.shown);
        QCOMPARE(t.row2.title, QStringLiteral("现金"));
        t.type(1, QStringLiteral("30"));
        // The other row takes the rest of the due: 95.50 - 30.00 = 65.50.
        QCOMPARE(t.row2.text, QStringLiteral("65.50"));
        const QJsonObject r = t.settle();
        QCOMPARE(r.value(QStringLiteral("payType")).toString(), QStringLiteral("31"));
        QCOMPARE(r.value(QStringLiteral("PreAmt")).toDouble(), 30.0);
        QCOMPARE(r.value(QStringLiteral("CashAmt")).toDouble(), 65.5);
        // Both balance fields keep the 500 from before the refund; the 30 going onto the card is
        // not added.
        QCOMPARE(r.value(QStringLiteral("RemainPreAmt")).toDouble(), 500.0);
        QCOMPARE(r.value(QStringLiteral("ClientRemainAmt")).toDouble(), 500.0);
    }
    // Empty rows count as 0.
    {
        Tender t(0, 0, input(QStringLiteral("0")));
        t.type(1, QString());
        const QJsonObject r = t.settle();
        // The settlement writes the 0 back into the row, so the screen shows the amount that was
        // counted.
        QCOMPARE(t.row1.text, QStringLiteral("0"));
        QCOMPARE(r.value(QStringLiteral("ReceAmt")).toDouble(), 0.0);
    }
}

void TestRefundRules::rowsOfOneTender()
{
    Tender t(1, 0, input(QStringLiteral("95.5")));
    // With combined off, a click replaces the tender. The bank card always uses row 2, so row 1 is
    // hidden and set to 0.00, and the whole due moves over.
    t.bankClicked(); // F2
    QVERIFY(t.bank && !t.cash && !t.row1.shown && t.row2.shown);
    QCOMPARE(t.row2.title, QStringLiteral("银联卡"));
    QCOMPARE(t.row2.text, QStringLiteral("95.50"));
    QCOMPARE(t.row1.text, QStringLiteral("0.00"));
    QCOMPARE(t.focusRequest, 2);
    t.cashClicked(); // F1
    QVERIFY(t.cash && !t.bank && t.row1.shown && !t.row2.shown);
    QCOMPARE(t.row1.text, QStringLiteral("95.50"));
    // The cash typed comes back after another tender.
    t.type(1, QStringLiteral("100"));
    t.bankClicked();
    // Cash returns with the 100 typed earlier and not with the due of 95.50, so the change of 4.50
    // is back as well.
    t.cashClicked();
    QCOMPARE(t.row1.text, QStringLiteral("100.00"));
    QCOMPARE(t.givechangeAmt, QStringLiteral("4.50"));
}

// Covers how one row follows the other while two tenders share the due, and which amounts are
// capped. Cash may go over the due and give change; bank card and stored value may not.
void TestRefundRules::rowsOfTwoTenders()
{
    // Cash and bank card (the shop keeps no stored value: F4 picks both).
    {
        Tender t(0, 0, input(QStringLiteral("95.5")));
        t.groupClicked();
        QVERIFY(t.group && t.cash && t.bank);
        // Nothing was typed before, so cash starts with the whole due and the bank card with 0.00.
        QCOMPARE(t.row1.text, QStringLiteral("95.50"));
        QCOMPARE(t.row2.text, QStringLiteral("0.00"));
        t.type(1, QStringLiteral("60"));
        QCOMPARE(t.row2.text, QStringLiteral("35.50"));
        // The rest would be 95.50 - 120 = -24.50. The bank row stops at 0.00, and the surplus
        // shows as change of 24.50.
        t.type(1, QStringLiteral("120"));
        QCOMPARE(t.row2.text, QStringLiteral("0.00"));
        QCOMPARE(t.givechangeAmt, QStringLiteral("24.50"));
        t.type(2, QStringLiteral("100")); // a bank amount never exceeds the due
        QCOMPARE(t.row2.text, QStringLiteral("95.50"));
        // F1 with both: the bank card alone takes the due in row 2.
        t.cashClicked();
        QVERIFY(!t.cash && t.bank && !t.row1.shown);
        QCOMPARE(t.row2.text, QStringLiteral("95.50"));
    }
    // Turning combined off with cash and bank leaves cash with the due.
    {
        Tender t(0, 0, input(QStringLiteral("95.5")));
        t.groupClicked();
        t.type(1, QStringLiteral("60"));
        // The 60 typed while combined was on is dropped, because cash alone has to cover the whole
        // due again.
        t.groupClicked();
        QVERIFY(!t.group && t.cash && !t.bank && !t.row2.shown);
        QCOMPARE(t.row1.text, QStringLiteral("95.50"));
    }
    // Stored value and cash: the stored value fills cash until cash was typed.
    {
        Tender t(1, 0, input(QStringLiteral("95.5"), QStringLiteral("C0001"), QStringLiteral("9")));
        t.groupClicked();
        // The member starts with stored value, so this click adds cash as the second tender and
        // puts it into row 2.
        t.cashClicked();
        t.type(1, QStringLiteral("30"));
        QCOMPARE(t.row2.text, QStringLiteral("65.50"));
        // Typing cash fills the stored value in turn: 95.50 - 20 = 75.50. From here on the cash
        // counts as typed and is no longer recalculated.
        t.type(2, QStringLiteral("20"));
        QCOMPARE(t.row1.text, QStringLiteral("75.50"));
        t.type(1, QStringLiteral("40"));
        QCOMPARE(t.row2.text, QStringLiteral("20")); // as typed
        // The stored value never exceeds the due.
        t.type(1, QStringLiteral("96"));
        QCOMPARE(t.row1.text, QStringLiteral("95.50"));
    }
}

void TestRefundRules::lastTenderStays()
{
    // The shop keeps stored value here but there is no member. Unlike the case with stored value
    // off, turning combined on then does not add the bank card by itself.
    Tender t(1, 0, input(QStringLiteral("95.5")));
    t.groupClicked(); // on, only cash chosen
    QVERIFY(t.group && t.cash && !t.bank);
    // Taking away the only tender left is refused with a prompt, so a refund is never without one.
    t.cashClicked();
    QCOMPARE(t.seen(QStringLiteral("【提醒内容】必须选择一种结算方式！")), 1);
    QCOMPARE(t.told.last().severity, 2);
    QVERIFY(t.cash);
    t.bankClicked(); // add the bank card, then take it away and back
    QVERIFY(t.cash && t.bank && t.row2.shown);
    // Removing the second tender gives its share back: cash stands at the full due again.
    t.bankClicked();
    QVERIFY(t.cash && !t.bank && !t.row2.shown);
    QCOMPARE(t.row1.text, QStringLiteral("95.50"));
}

void TestRefundRules::combinedWithoutStoredValue()
{
    Tender t(0, 0, input(QStringLiteral("95.5")));
    t.type(1, QStringLiteral("60"));
    // The typed cash is remembered as a number, apart from the row's text, and outlives the change
    // of mode.
    QCOMPARE(t.remembered, 60.0);
    t.groupClicked();
    // Combined starts from the remembered 60 and not from the due, so the bank card gets 95.50 -
    // 60 = 35.50. Without a typed amount it would be 95.50 and 0.00.
    QCOMPARE(t.row1.text, QStringLiteral("60.00"));
    QCOMPARE(t.row2.text, QStringLiteral("35.50"));
    QVERIFY(t.cash && t.bank);
}

// Stored value needs both a shop that keeps it and a member to receive it. The blocks go through
// each missing condition, then through picking a member late.
void TestRefundRules::storedValueRefusals()
{
    {
        // A member is present, so the shop's setting alone causes the alert. Done means that the
        // click needs nothing further from the dialog.
        Tender t(0, 0, input(QStringLiteral("10"), QStringLiteral("C0001")));
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::Done);
        QCOMPARE(t.seen(QStringLiteral("您可至后台系统设置-业务设置菜单下开启会员储值功能")), 1);
        QCOMPARE(t.told.last().kind, RefundTender::Prompt::Alert);
        QVERIFY(t.cash && !t.stored);
    }
    {
        QJsonObject in = input(QStringLiteral("10"));
        // A linked sale fixes who the customer is. Without a member on it the click is refused and
        // no member may be picked.
        in.insert(QStringLiteral("isRelate"), true);
        Tender t(1, 0, in);
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::Done);
        QCOMPARE(t.seen(QStringLiteral("原单中无会员，不可退款到储值卡.")), 1);
        QVERIFY(!t.stored);
    }
    // A free return without a member asks for one; the picked member takes the due on
    // stored value, and stays a member.
    {
        Tender t(1, 0, input(QStringLiteral("10")));
        // The click only asks for a member. The tenders stay as they are until memberPicked()
        // brings the new input, so a cancelled choice changes nothing.
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::PickMember);
        QVERIFY(!t.stored);
        QJsonObject refill =
            input(QStringLiteral("10"), QStringLiteral("C0003"), QStringLiteral("-50"));
        // Marked as a whole return on purpose: the input carries no account ids of a sale, and the
        // due must still go onto the stored value.
        refill.insert(QStringLiteral("AllBillReturn"), true);
        t.memberPicked(refill);
        QVERIFY(t.hasMember && t.stored && !t.cash);
        QCOMPARE(t.row1.title, QStringLiteral("储值卡"));
        QCOMPARE(t.row1.text, QStringLiteral("10.00"));
        // Money counts in fen, so the balance text -50 is -5000.
        QCOMPARE(t.memberBalance, Money::fromFen(-5000));
    }
    // A bank amount typed before the member was picked goes with the bank card: the
    // stored value alone pays out, with no change and nothing more received.
    {
        Tender t(1, 0, input(QStringLiteral("30")));
        t.groupClicked();
        t.bankClicked();
        t.type(2, QStringLiteral("10"));
        // Row 1 is cash with the rest, 30.00 - 10.00 = 20.00. Both amounts must be gone once the
        // member is picked.
        QCOMPARE(t.row1.text, QStringLiteral("20.00"));
        QCOMPARE(t.valueCardClicked(), RefundTender::ValueCard::PickMember);
        t.memberPicked(input(QStringLiteral("30"), QStringLiteral("C0001"), QStringLiteral("8")));
        QVERIFY(t.stored && !t.cash && !t.bank && !t.row2.shown);
        // A leftover bank amount of 10 would show here as 40.00 received and as change of 10.00.
        QCOMPARE(t.receAmt, QStringLiteral("30.00"));
        QCOMPARE(t.givechangeAmt, QStringLiteral("0.00"));
        const QJsonObject r = t.settle();
        QCOMPARE(r.value(QStringLiteral("PreAmt")).toDouble(), 30.0);
        QCOMPARE(r.value(QStringLiteral("GivechangeAmt")).toDouble(), 0.0);
        QCOMPARE(r.value(QStringLiteral("ReceAmt")).toDouble(), 30.0);
        QCOMPARE(t.seen(QStringLiteral("【提醒内容】退款金额超出总金额过多，请检查后继续退款")), 0);
    }
}

// ---------------------------------------------------------------- the saved return

void TestRefundRules::reductionSharedOverLines()
{
    QObject owner;
    QStandardItemModel *m = lines({{10, 1}, {10, 1}, {10, 1}}, &owner);
    ReturnSave::Screen s;
    // Three lines of 10.00 less a reduction of 10 leave the 20 of refundText; the three values
    // must agree for the sharing to work out.
    s.total = Money::fromFen(3000);
    s.reductionText = QStringLiteral("10");
    s.reductionByAmount = 1;
    s.refundText = QStringLiteral("20");
    s.pointRule = 10;
    s.clientId = QStringLiteral("C0001");
    s.clientName = QStringLiteral("张伟");
    const QJsonObject bill = ReturnSave::buildBill(m, 3, s);
    const QJsonArray list = bill.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(list.size(), 3);
    // Each line gives up 3.333 and rounds to 6.67, together 20.01. The extra 0.01 comes off one
    // line, here the first of three equal ones, which ends at 6.66 with 3.34 off.
    const double after[] = {6.66, 6.67, 6.67};
    const double off[] = {3.34, 3.33, 3.33};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject l = list.at(i).toObject();
        QCOMPARE(l.value(QStringLiteral("AfterPrice")).toDouble(), after[i]);
        QCOMPARE(l.value(QStringLiteral("AfterAmt")).toDouble(), after[i]);
        QCOMPARE(l.value(QStringLiteral("DiscountAmt")).toDouble(), off[i]);
        QCOMPARE(l.value(QStringLiteral("ReturnPrice")).toDouble(), 10.0);
        QCOMPARE(l.value(QStringLiteral("ReturnCount")).toDouble(), 1.0);
    }
    // The name means different things by level: on the bill DiscountAmt is what remains after the
    // reduction, on a line it is what was taken off. The bill's reduction is in DisAmt.
    QCOMPARE(bill.value(QStringLiteral("DiscountAmt")).toDouble(), 20.0);
    QCOMPARE(bill.value(QStringLiteral("DisAmt")).toDouble(), 10.0);
    QCOMPARE(bill.value(QStringLiteral("FavAmt")).toString(), QStringLiteral("10.00"));
    // A bill carries either FavAmt, for a reduction by amount, or DiscountRate; the two are kept
    // apart.
    QVERIFY(!bill.contains(QStringLiteral("DiscountRate")));
    QCOMPARE(bill.value(QStringLiteral("RavAmt")).toDouble(), 10.0);
    QCOMPARE(bill.value(QStringLiteral("ReturnAmt")).toDouble(), 30.0);
    QCOMPARE(bill.value(QStringLiteral("returnTotalCount")).toDouble(), 3.0);
    QCOMPARE(bill.value(QStringLiteral("Type")).toInt(), 2);
    QCOMPARE(bill.value(QStringLiteral("ClientName")).toString(), QStringLiteral("张伟"));
    // Lines of a sale carry the rule, free lines 0; a blank bar code is a no-code sale.
    QCOMPARE(list.at(0)[QStringLiteral("PointRule")].toDouble(), 10.0);
    QCOMPARE(list.at(1)[QStringLiteral("PointRule")].toDouble(), 0.0);
    // The id of the sale's line is passed on, which ties this line of the return to what was sold.
    QCOMPARE(list.at(0)[QStringLiteral("Id")].toString(), QStringLiteral("D1"));
    QCOMPARE(list.at(2)[QStringLiteral("BarCode")].toString(), QStringLiteral("无码收银"));

    // The smallest line takes what is left, not the first.
    QStandardItemModel *m2 = lines({{10, 1}, {5, 1}, {10, 1}}, &owner);
    // The same Screen is used again, so total, reduction and refund have to be changed together:
    // 25 - 3 = 22.
    s.total = Money::fromFen(2500);
    s.reductionText = QStringLiteral("3");
    s.refundText = QStringLiteral("22");
    const QJsonArray list2 = ReturnSave::buildBill(m2, 3, s).value("ProductList").toArray();
    // Shares 1.2, 0.6, 1.2: 8.80, 4.40, 8.80 add up to 22 with nothing left.
    QCOMPARE(list2.at(1)[QStringLiteral("AfterAmt")].toDouble(), 4.4);
    s.reductionText = QStringLiteral("1");
    s.refundText = QStringLiteral("24");
    // Shares 0.4, 0.2, 0.4: 9.60, 4.80, 9.60.
    const QJsonArray list3 = ReturnSave::buildBill(m2, 3, s).value("ProductList").toArray();
    QCOMPARE(list3.at(0)[QStringLiteral("AfterAmt")].toDouble(), 9.6);
    QCOMPARE(list3.at(1)[QStringLiteral("AfterAmt")].toDouble(), 4.8);
    // With a count of 3 the price per piece has to be rounded too, so a line's amount can differ
    // from price x count.
    QStandardItemModel *m3 = lines({{10, 3}, {1, 3}}, &owner);
    s.total = Money::fromFen(3300);
    s.reductionText = QStringLiteral("1");
    s.refundText = QStringLiteral("32");
    // 30 - 0.909 = 29.09 / 3 = 9.70 (29.10); 3 - 0.0909 = 2.909 / 3 = 0.97 (2.91): 32.01,
    // so the smaller line gives back 0.01: 2.90, at 0.97 (2.90 / 3 = 0.9667).
    const QJsonArray list4 = ReturnSave::buildBill(m3, 2, s).value("ProductList").toArray();
    QCOMPARE(list4.at(0)[QStringLiteral("AfterAmt")].toDouble(), 29.1);
    QCOMPARE(list4.at(1)[QStringLiteral("AfterAmt")].toDouble(), 2.9);
    QCOMPARE(list4.at(1)[QStringLiteral("AfterPrice")].toDouble(), 0.97);
    // Follows the rounded price, (1.00 - 0.97) x 3 = 0.09, and not the corrected amount, which
    // would give 3.00 - 2.90 = 0.10.
    QCOMPARE(list4.at(1)[QStringLiteral("DiscountAmt")].toDouble(), 0.09);
}

// reductionByAmount is left unset at first, so the text is read as a percentage that remains to be
// paid: 90 means 90 % of the price.
void TestRefundRules::rateAndEmptyReductions()
{
    QObject owner;
    QStandardItemModel *m = lines({{10, 1}, {10, 1}, {10, 1}}, &owner);
    ReturnSave::Screen s;
    s.total = Money::fromFen(3000);
    s.refundText = QStringLiteral("30");
    // No reduction can come as 0, as an empty input or as 100. All three must give a rate of 100;
    // taking 0 literally would refund nothing.
    for (const QString &text : {QStringLiteral("0"), QString(), QStringLiteral("100")}) {
        s.reductionText = text;
        const QJsonObject bill = ReturnSave::buildBill(m, 3, s);
        QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
        QVERIFY(!bill.contains(QStringLiteral("FavAmt")));
        QCOMPARE(bill.value(QStringLiteral("DiscountAmt")).toDouble(), 30.0);
        QCOMPARE(bill.value(QStringLiteral("DisAmt")).toDouble(), 0.0);
        QCOMPARE(bill.value("ProductList").toArray().at(0)["AfterAmt"].toDouble(), 10.0);
    }
    s.reductionText = QStringLiteral("90");
    s.refundText = QStringLiteral("27");
    QJsonObject bill = ReturnSave::buildBill(m, 3, s);
    QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toDouble(), 90.0);
    QCOMPARE(bill.value(QStringLiteral("DiscountAmt")).toDouble(), 27.0);
    QVERIFY(!bill.contains(QStringLiteral("FavAmt")));
    // 10.00 x 90 % = 9.00 a line, and three lines make the 27.00 of the bill without any rest to
    // share.
    QCOMPARE(bill.value("ProductList").toArray().at(2)["AfterPrice"].toDouble(), 9.0);
    // A reduction by amount of 0 or nothing is written like one by rate: DiscountRate 100 and no
    // FavAmt.
    s.reductionByAmount = 1;
    for (const QString &text : {QStringLiteral("0"), QString()}) {
        s.reductionText = text;
        s.refundText = QStringLiteral("30");
        bill = ReturnSave::buildBill(m, 3, s);
        QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toInt(), 100);
        QVERIFY(!bill.contains(QStringLiteral("FavAmt")));
    }
}

void TestRefundRules::wholeBillAndInput()
{
    QObject owner;
    QStandardItemModel *m = lines({{2, 2}, {4.9, 3}}, &owner);
    // 2 x 2.00 + 3 x 4.90 = 18.70, as the table was filled, counts as a whole return.
    QVERIFY(ReturnSave::linesUnchanged(m, 2));
    // Two of the three pieces sold are returned, so the refund can no longer repeat the sale's
    // tenders.
    m->setItem(1, Col::ReturnQuantity, new QStandardItem(QStringLiteral("2")));
    QVERIFY(!ReturnSave::linesUnchanged(m, 2));
    // The count is put back first, so the next check fails for the changed price alone.
    m->setItem(1, Col::ReturnQuantity, new QStandardItem(QStringLiteral("3")));
    m->setItem(0, Col::AfterPrice, new QStandardItem(QStringLiteral("1.90")));
    QVERIFY(!ReturnSave::linesUnchanged(m, 2));

    Returns::OriginalTenders o;
    o.cash = Money::fromFen(1870);
    o.cashAccountId = kCashId;
    Returns::RefundParty owing;
    owing.refundText = QStringLiteral("18.70");
    owing.purse.balance = Money::fromFen(-5000);
    // For a whole return the sale's cash amount and account id are copied into the input. The
    // balance of -5000 fen is written as the text -50.00.
    const QJsonObject whole =
        ReturnSave::refundInput(owing, QStringLiteral("C0003"), true, true, o);
    QCOMPARE(whole.value(QStringLiteral("Balance")).toString(), QStringLiteral("-50.00"));
    QCOMPARE(whole.value(QStringLiteral("FAReceAmt")).toString(), QStringLiteral("18.70"));
    QCOMPARE(whole.value(QStringLiteral("CashAmt")).toDouble(), 18.7);
    QCOMPARE(whole.value(QStringLiteral("CashAccountId")).toString(), kCashId);
    QCOMPARE(whole.value(QStringLiteral("AllBillReturn")).toBool(), true);
    Returns::RefundParty guest;
    guest.refundText = QStringLiteral("10.00");
    // The same original tenders are handed in, but for a part of the bill they are left out, as
    // they would add up to 18.70 and not to the 10.00 due.
    const QJsonObject part = ReturnSave::refundInput(guest, QString(), false, true, o);
    QVERIFY(!part.contains(QStringLiteral("CashAmt")));
    QVERIFY(!part.contains(QStringLiteral("CashAccountId")));
    QCOMPARE(part.value(QStringLiteral("BillType")).toInt(), 2);
}

// Follows one bill through the steps of a saved return: addRefund(), addSaved(), then the two push
// messages and the receipt. Each step reads what earlier ones put into the same object, so the
// order matters.
void TestRefundRules::messagesAndReceipt()
{
    QJsonObject bill{{QStringLiteral("returnTotalCount"), 3}};
    const QJsonObject refund{{QStringLiteral("FAReceAmt"), 20.0},
                             {QStringLiteral("PreAmt"), 20.0},
                             {QStringLiteral("RemainPreAmt"), -30.0},
                             {QStringLiteral("ClientRemainAmt"), -30.0},
                             {QStringLiteral("payType"), QStringLiteral("3")}};
    const QJsonObject saved{{QStringLiteral("ReturnId"), QStringLiteral("R-1")},
                            {QStringLiteral("ReturnNo"), QStringLiteral("XT202601010001")},
                            {QStringLiteral("CreateDate"), QStringLiteral("2026-01-01 10:00:00")},
                            {QStringLiteral("ReturnDate"), QStringLiteral("2026-01-01T10:00:00")}};
    ReturnSave::Member m;
    m.clientId = QStringLiteral("C0003");
    m.clientCode = QStringLiteral("8003");
    m.allPoints = 600;
    m.points = 2;
    // A full reduction of -1 stands for none, and the key is left out. A free return has no sale,
    // so SaleId is empty.
    ReturnSave::addRefund(bill, refund, 0, -1, QString());
    QVERIFY(!bill.contains(QStringLiteral("FullReduAmt")));
    QCOMPARE(bill.value(QStringLiteral("SaleId")).toString(), QString());
    // The field is 20.00, not the -30.00 that the refund carries as RemainPreAmt.
    QCOMPARE(bill.value(QStringLiteral("SaleReturnRemainPreAmt")).toDouble(), 20.0);
    // Called again on the same bill, it replaces the earlier values, now with a full reduction, a
    // rounding difference and a sale.
    ReturnSave::addRefund(bill, refund, 0.04, 3, QStringLiteral("S1"));
    QCOMPARE(bill.value(QStringLiteral("FullReduAmt")).toDouble(), 3.0);
    QCOMPARE(bill.value(QStringLiteral("FractionAmt")).toDouble(), 0.04);
    ReturnSave::addSaved(bill, refund, saved, m);
    // Owing 30 and 20 refunded onto the card: 10 still owed.
    QCOMPARE(bill.value(QStringLiteral("ClientBalance")).toDouble(), 0.0);
    QCOMPARE(bill.value(QStringLiteral("ClientArrears")).toDouble(), 10.0);
    QCOMPARE(bill.value(QStringLiteral("ReturnNo")).toString(), QStringLiteral("XT202601010001"));
    QCOMPARE(bill.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8003"));
    // The points on the bill are still the 600 from before the return; the messages below take off
    // its 2 and report 598.
    QCOMPARE(bill.value(QStringLiteral("AllIntegral")).toDouble(), 600.0);

    const QJsonObject push = ReturnSave::memberPush(bill, refund, saved, QString(), m);
    QCOMPARE(push.value(QStringLiteral("Type")).toInt(), 2);
    QCOMPARE(push.value(QStringLiteral("BusinessId")).toString(), QStringLiteral("R-1"));
    // A free return has no sale number to show, so a fixed text takes its place; the next call
    // passes a number and gets it back unchanged.
    QCOMPARE(push.value(QStringLiteral("BusinessNo")).toString(), QStringLiteral("未关联"));
    QCOMPARE(push.value(QStringLiteral("Amt")).toDouble(), 20.0);
    QCOMPARE(push.value(QStringLiteral("RemainArrears")).toDouble(), 10.0);
    QCOMPARE(push.value(QStringLiteral("RemainTotalPoints")).toDouble(), 598.0);
    QCOMPARE(ReturnSave::memberPush(bill, refund, saved, QStringLiteral("XS1"), m)
                 .value(QStringLiteral("BusinessNo"))
                 .toString(),
             QStringLiteral("XS1"));
    const QJsonObject sms = ReturnSave::smsPush(bill, refund, saved, m, QStringLiteral("CT"),
                                                QStringLiteral("SOB"), QStringLiteral("U1"));
    QCOMPARE(sms.value(QStringLiteral("Type")).toInt(), 5);
    // The message uses the form with a space between date and time, not the one with a T that
    // ReturnDate has.
    QCOMPARE(sms.value(QStringLiteral("BusiDate")).toString(),
             QStringLiteral("2026-01-01 10:00:00"));
    QCOMPARE(sms.value(QStringLiteral("Points")).toDouble(), 2.0);
    QCOMPARE(sms.value(QStringLiteral("TotalPoints")).toDouble(), 598.0);
    // The count comes from the bill, where it was put before any of these steps.
    QCOMPARE(sms.value(QStringLiteral("ReturnCount")).toDouble(), 3.0);
    QCOMPARE(sms.value(QStringLiteral("SOBId")).toString(), QStringLiteral("SOB"));

    const QJsonObject printSet{{QStringLiteral("NowPrint"), 1}};
    QJsonObject job = ReturnSave::receiptJob(bill, printSet, false, 1);
    // The job is the bill's fields plus the print settings, so ReturnNo is found in it only
    // because addSaved() ran before.
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 2);
    QCOMPARE(job.value(QStringLiteral("IsFraction")).toInt(), 1);
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), 1);
    QCOMPARE(job.value(QStringLiteral("PrintSet")).toObject(), printSet);
    QCOMPARE(job.value(QStringLiteral("ReturnNo")).toString(), QStringLiteral("XT202601010001"));
    // The third argument works the other way round from the field: true gives isOpenClientPayVal
    // 0, false gives 1.
    job = ReturnSave::receiptJob(bill, printSet, true, 1);
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), 0);
}

QTEST_MAIN(TestRefundRules)
#include "tst_refundrules.moc"
