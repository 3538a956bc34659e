// The checkout without its window: rounding of the amount due, the quick amounts, the
// settlement result, and the tender rows with their edit rules, the stored value and
// the settlement checks as the cashier meets them.

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Sale/checkoutrules.h"
#include "Sale/checkouttender.h"
#include "ScriptedPrompter.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace CheckoutRules;
using Model = CheckoutTender;

namespace {

// The inputs that vary between tests. Left at its defaults it describes a guest in a non-chain
// shop that has stored value and allows no debt, with fraction mode 1, which leaves the amount due
// unrounded.
struct Open
{
    QString due;
    QString clientId;
    QString balance;
    int memberStore = 1;
    int owe = 0;
    bool chain = false;
    int fraction = 1;
};

// Builds a model the way the dialog does: settings first, because the load already rounds the
// amount due and picks the default tender from them. The flag is set last, so the load still runs
// in the state of a dialog being built. The caller owns the model.
std::unique_ptr<Model> open(const Open &o)
{
    auto t = std::make_unique<Model>();
    t->configure(o.chain, o.memberStore, o.owe, o.fraction);
    t->loadCheckoutInput({{QStringLiteral("BillType"), 1},
                          {QStringLiteral("FAReceAmt"), o.due},
                          {QStringLiteral("ClientId"), o.clientId},
                          {QStringLiteral("ClientCode"), QStringLiteral("8001")},
                          {QStringLiteral("ClientName"), QStringLiteral("张三")},
                          {QStringLiteral("Balance"), o.balance}});
    t->isInitialised = true;
    return t;
}

std::unique_ptr<Model> guest(const QString &due, bool chain = false)
{
    Open o;
    o.due = due;
    o.chain = chain;
    return open(o);
}

// A member with a balance below the amount due comes back with the shortfall question still open
// and no tender chosen. Tests that start so must answer it first, with shortfallCombine,
// shortfallClosed or shortfallTopUp.
std::unique_ptr<Model> member(const QString &due, const QString &balance, int owe = 0)
{
    Open o;
    o.due = due;
    o.clientId = QStringLiteral("M-1");
    o.balance = balance;
    o.owe = owe;
    return open(o);
}

// One digit per chosen tender: 1 cash, 2 bank card, 3 stored value, 4 Alipay, 5 WeChat Pay. The
// digits are not sorted by value: stored value with cash reads "31", while cash with bank card
// reads "12".
QString tenders(const Model &t)
{
    return payTypeDigits(t.settlementState());
}

} // namespace

// Qt Test finds the tests as private slots. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so the two names must stay in step. Column names in
// the table must match the names used by QFETCH and QTEST.
class TestCheckoutRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rounding_data();
    void rounding();
    void fractionSetting_data();
    void fractionSetting();
    void quickAmounts_data();
    void quickAmounts();
    void activityIds_data();
    void activityIds();
    void largeChange_data();
    void largeChange();
    void printChoice();
    void couponJobs();

    void workedExampleResult();
    void resultOfCombinations_data();
    void resultOfCombinations();
    void arrearsAndStoredValueInResult();

    void cashAloneChangeAndOverpay();
    void bankCardCappedAtTotal();
    void storedValueWithCash();
    void cashAndBankComplementEachOther();
    void thirdTenderReplacesTheOlder();
    void onlyTenderCannotBeTakenAway();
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

void TestCheckoutRules::initTestCase()
{
    // A till in UTC+8 for the coupon dates.
    qputenv("TZ", "CST-8");
    // The POSIX form counts hours west of Greenwich, so the minus sign in CST-8 means eight hours
    // east. tzset makes the C library read the changed variable; couponJobs depends on local time
    // following it.
    tzset();
}

// Runs before every test function and every data row. These settings are global to the process and
// some tests change them, such as closedMobilePaymentOnlyAsks and networkNeededForStoredValue, so
// resetting them here keeps a test that stops halfway from spoiling the next one.
void TestCheckoutRules::init()
{
    AppProperty::IsManyStores = QStringLiteral("0");
    AppProperty::isOpenAlipay = 1;
    AppProperty::isOpenWeChatPay = 1;
    AppProperty::contactAlipayType = 1;
    HttpClient::setForcedConnection(1);
}

// ---------------------------------------------------------------- pure rules

void TestCheckoutRules::rounding_data()
{
    // The fraction column is the rounded amount minus the amount due, so cutting a positive amount
    // gives a negative fraction: 12.00 - 12.56 = -0.56, while rounding up gives 13.00 - 12.56 =
    // 0.44.
    QTest::addColumn<QString>("due");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rounded");
    QTest::addColumn<double>("fraction");
    QTest::newRow("1 keeps") << "12.56" << 1 << 12.56 << 0.0;
    QTest::newRow("2 whole yuan") << "12.56" << 2 << 12.0 << -0.56;
    QTest::newRow("3 one decimal cut") << "12.56" << 3 << 12.5 << -0.06;
    QTest::newRow("4 halves up") << "12.56" << 4 << 13.0 << 0.44;
    QTest::newRow("5 one decimal") << "12.56" << 5 << 12.6 << 0.04;
    QTest::newRow("4 on 12.5") << "12.5" << 4 << 13.0 << 0.5;
    // Mode 4 sends halves towards the larger number, not away from zero: -12.5 becomes -12, and
    // the fraction is -12 + 12.5 = 0.5. Rounding halves away from zero would give -13 and break
    // this row.
    QTest::newRow("4 on -12.5") << "-12.5" << 4 << -12.0 << 0.5;
    // Mode 2 drops the decimals, so a negative amount moves towards zero: -12.56 becomes -12, not
    // -13 as a floor would give.
    QTest::newRow("2 negative") << "-12.56" << 2 << -12.0 << 0.56;
    QTest::newRow("2 without point") << "100" << 2 << 100.0 << 0.0;
    QTest::newRow("3 without point") << "100" << 3 << 100.0 << 0.0;
    // No rule configured, or an unknown one: every digit stays.
    QTest::newRow("0 keeps all digits") << "123456.78" << 0 << 123456.78 << 0.0;
    QTest::newRow("6 keeps all digits") << "123456.78" << 6 << 123456.78 << 0.0;
    // Seven digits before the point and an unknown mode: guards against a number format with few
    // significant digits, which would lose the end of 2345678.50.
    QTest::newRow("millions kept") << "2345678.50" << 7 << 2345678.5 << 0.0;
}

void TestCheckoutRules::rounding()
{
    QFETCH(QString, due);
    QFETCH(int, mode);
    QFETCH(double, rounded);
    QFETCH(double, fraction);
    const RoundedDue r = roundDueAmt(due, mode);
    QCOMPARE(r.amount, rounded);
    // QCOMPARE compares doubles with a relative tolerance, which is of no use near zero: 0.0
    // against a tiny remainder would fail. Adding 1 to both sides moves the comparison to where
    // the tolerance works.
    QCOMPARE(r.fractionAmt + 1.0, fraction + 1.0);

    // The dialog's state shows the rounded amount as a money text.
    Open o;
    // The same due and mode now go through configure and the load, to show that the model applies
    // the same rounding as the pure function and keeps it both as text and as a number.
    o.due = due;
    o.fraction = mode;
    const auto t = open(o);
    QCOMPARE(t->faReceAmt, Common::formatNumber(rounded));
    QCOMPARE(t->totalAmt, rounded);
}

void TestCheckoutRules::fractionSetting_data()
{
    // The setting arrives as text. An empty or unreadable one becomes mode 0, and "-1" becomes
    // mode 1; neither mode changes the amount.
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("mode");
    QTest::newRow("missing") << "" << 0;
    QTest::newRow("minus one is one") << "-1" << 1;
    QTest::newRow("four") << "4" << 4;
    QTest::newRow("not a number") << "x" << 0;
}

void TestCheckoutRules::fractionSetting()
{
    QFETCH(QString, config);
    QFETCH(int, mode);
    // Of the modes in this table just 4 alters 123456.78, to 123457, so the expected amount below
    // has a single special case. A new row with another rounding mode needs its own expected value
    // there.
    QCOMPARE(fractionMode(config), mode);
    // A missing setting rounds nothing.
    QCOMPARE(roundDueAmt(QStringLiteral("123456.78"), fractionMode(config)).amount,
             mode == 4 ? 123457.0 : 123456.78);
}

void TestCheckoutRules::quickAmounts_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("result");
    // An entry with real decimals is treated as 0 rather than added to, so 12.50 plus the 50
    // button gives "50", not "62.50". Decimals that are all zero do not count: "100.00" plus 50
    // gives "150".
    QTest::newRow("fraction counts 0") << "12.50" << 50 << "50";
    QTest::newRow("whole") << "100" << 50 << "150";
    QTest::newRow("whole written as money") << "100.00" << 50 << "150";
    QTest::newRow("empty") << "" << 300 << "300";
    // Text that is no number also counts as 0, so the button's amount stands alone.
    QTest::newRow("not a number") << "abc" << 100 << "100";
    QTest::newRow("adds up") << "150" << 200 << "350";
}

void TestCheckoutRules::quickAmounts()
{
    QFETCH(QString, entry);
    QFETCH(int, amount);
    QFETCH(QString, result);
    QCOMPARE(quickAmount(entry, amount), result);
}

void TestCheckoutRules::activityIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("two ids") << "A1,A2," << QStringList{"A1", "A2"};
    // The comma ends an id rather than separating two, so text after the last comma is dropped:
    // "A1,A2" yields A1 alone. By the same rule ",," holds two empty ids, and they are kept.
    QTest::newRow("last comma missing") << "A1,A2" << QStringList{"A1"};
    QTest::newRow("two commas") << ",," << QStringList{"", ""};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestCheckoutRules::activityIds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QCOMPARE(splitActivityIds(text), ids);
}

void TestCheckoutRules::largeChange_data()
{
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("due");
    QTest::addColumn<bool>("large");
    // The limit is inclusive: a difference of 100 already counts as large, 99.99 does not.
    QTest::newRow("exactly 100 over") << 200.0 << 100.0 << true;
    QTest::newRow("99.99 over") << 199.99 << 100.0 << false;
    // Neither 112.3 nor 12.3 is exact in binary, so this row pins that their difference still
    // counts as a full 100.
    QTest::newRow("100 over a fraction") << 112.3 << 12.3 << true;
    QTest::newRow("50 over") << 150.0 << 100.0 << false;
}

void TestCheckoutRules::largeChange()
{
    QFETCH(double, received);
    QFETCH(double, due);
    QFETCH(bool, large);
    QCOMPARE(isLargeChange(received, due), large);
}

// The choice starts off for an empty print set and for NowPrint 2, whether number or text. It
// starts on for NowPrint "1" as text, and for PrintNum 1 even when NowPrint is absent.
void TestCheckoutRules::printChoice()
{
    QVERIFY(!initialPrintChoice(QJsonObject()));
    QVERIFY(!initialPrintChoice({{QStringLiteral("NowPrint"), 2}}));
    QVERIFY(!initialPrintChoice({{QStringLiteral("NowPrint"), QStringLiteral("2")}}));
    QVERIFY(initialPrintChoice({{QStringLiteral("NowPrint"), QStringLiteral("1")}}));
    QVERIFY(initialPrintChoice({{QStringLiteral("PrintNum"), 1}}));
}

void TestCheckoutRules::couponJobs()
{
    const qint64 start =
        QDateTime(QDate(2017, 1, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    const qint64 end =
        QDateTime(QDate(2017, 1, 31), QTime(23, 59, 59), Qt::LocalTime).toMSecsSinceEpoch();
    // Confirms that local time really is UTC+8 before the dates are checked. With another zone the
    // local dates below would still agree with themselves, and the test would say nothing about a
    // till in that zone.
    QCOMPARE(start,
             QDateTime(QDate(2017, 1, 1), QTime(0, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
    // The start date is passed as a double because JSON numbers are doubles. Milliseconds of this
    // size, about 1.48e12, are far below 2^53, so the conversion loses nothing.
    auto record = [&](const char *code, double from) {
        return QJsonObject{{QStringLiteral("activityname"), QStringLiteral("满100送券")},
                           {QStringLiteral("startdate"), from},
                           {QStringLiteral("enddate"), double(end)},
                           {QStringLiteral("couponcode"), QLatin1String(code)},
                           {QStringLiteral("coupondesc"), QStringLiteral("满50减5")}};
    };
    const QJsonObject printSet{{QStringLiteral("NowPrint"), 1}};
    const QJsonObject answer{
        {QStringLiteral("IsSuccess"), true},
        {QStringLiteral("Data"),
         QJsonObject{{QStringLiteral("cpCouponRecords"),
                      QJsonArray{record("201", double(start)), record("202", double(start) + 0.75),
                                 record("203", double(start))}}}}};
    // The second record starts 0.75 ms after midnight, so its date is not a whole number of
    // milliseconds. It must still yield a job with the same BeginDate as the others, and the jobs
    // must keep the order of the records.
    const QJsonArray jobs = couponPrintJobs(answer, printSet);
    QCOMPARE(jobs.size(), 3);
    QStringList codes;
    for (const QJsonValue &v : jobs) {
        const QJsonObject j = v.toObject();
        QCOMPARE(j.value(QStringLiteral("BillType")).toInt(), 4);
        QCOMPARE(j.value(QStringLiteral("BeginDate")).toString(), QStringLiteral("2017-01-01"));
        QCOMPARE(j.value(QStringLiteral("EndDate")).toString(), QStringLiteral("2017-01-31"));
        QCOMPARE(j.value(QStringLiteral("PrintSet")).toObject(), printSet);
        QCOMPARE(j.value(QStringLiteral("ActivityName")).toString(), QStringLiteral("满100送券"));
        codes << j.value(QStringLiteral("CouponCode")).toString();
    }
    QCOMPARE(codes, (QStringList{"201", "202", "203"}));

    // An answer that failed gives no jobs. The next check is stricter: IsSuccess must be the
    // boolean true, and the text "true" does not count as success.
    QVERIFY(couponPrintJobs({{QStringLiteral("IsSuccess"), false}}, printSet).isEmpty());
    QVERIFY(couponPrintJobs({{QStringLiteral("IsSuccess"), QStringLiteral("true")}}, printSet)
                .isEmpty());
}

// ---------------------------------------------------------------- the settlement result

void TestCheckoutRules::workedExampleResult()
{
    // Total 88.50 paid with 100 in cash leaves 11.50 change. The result records what the shop
    // keeps, not what was handed over: CashAmt and ReceAmt are both 100 - 11.50 = 88.50.
    auto t = guest(QStringLiteral("88.50"));
    t->entryEdited(1, QStringLiteral("100"));
    QCOMPARE(t->givechangeAmt, QStringLiteral("11.50"));
    const SettlementState s = t->settlementState();

    const QJsonObject offline = buildResult(s, Builder::Offline);
    QCOMPARE(offline.value(QStringLiteral("CashAmt")).toDouble(), 88.5);
    QCOMPARE(offline.value(QStringLiteral("GivechangeAmt")).toDouble(), 11.5);
    QCOMPARE(offline.value(QStringLiteral("ReceAmt")).toDouble(), 88.5);
    QCOMPARE(offline.value(QStringLiteral("payType")).toString(), QStringLiteral("1"));
    // RemainArrears is the arrears handed in minus the change. A guest has none, so change of
    // 11.50 gives -11.50; the figure is not cut off at zero.
    QCOMPARE(offline.value(QStringLiteral("RemainArrears")).toDouble(), -11.5);
    QCOMPARE(offline.value(QStringLiteral("BankAmt")).toDouble(), 0.0);
    QCOMPARE(offline.value(QStringLiteral("AlipayAmt")).toDouble(), 0.0);
    QCOMPARE(offline.value(QStringLiteral("WeChatPayAmt")).toDouble(), 0.0);
    QCOMPARE(offline.value(QStringLiteral("FAReceAmt")).toDouble(), 88.5);
    QVERIFY(!offline.contains(QStringLiteral("PreAmt")));
    QCOMPARE(offline.value(QStringLiteral("RemainPreAmt")).toDouble(), 0.0);
    QVERIFY(offline.value(QStringLiteral("Coupon")).isArray());
    QVERIFY(offline.value(QStringLiteral("Coupon")).toArray().isEmpty());

    // The online builder leaves out RemainPreAmt and Coupon for this guest sale, where the offline
    // one writes 0 and an empty array. The cash figure is the same from both.
    const QJsonObject online = buildResult(s, Builder::Online);
    QVERIFY(!online.contains(QStringLiteral("RemainPreAmt")));
    QVERIFY(!online.contains(QStringLiteral("Coupon")));
    QCOMPARE(online.value(QStringLiteral("CashAmt")).toDouble(), 88.5);
}

void TestCheckoutRules::resultOfCombinations_data()
{
    // Titles say which tender stands in which row, and the chosen codes say which tenders count.
    // An amount lands in a field only when both agree, so the rows vary the two independently.
    QTest::addColumn<QString>("title1");
    QTest::addColumn<QString>("title2");
    QTest::addColumn<QString>("chosen"); // tender codes
    QTest::addColumn<QString>("payType");
    QTest::addColumn<double>("cash");
    QTest::addColumn<double>("bank");
    QTest::addColumn<double>("alipay");
    // entry 1 = 30, entry 2 = 70 on a total of 100
    QTest::newRow("cash and bank") << "现金"
                                   << "银联卡"
                                   << "12"
                                   << "12" << 30.0 << 70.0 << 0.0;
    QTest::newRow("bank and Alipay") << "银联卡"
                                     << "支付宝"
                                     << "24"
                                     << "24" << 0.0 << 30.0 << 70.0;
    QTest::newRow("stored value and cash") << "储值卡"
                                           << "现金"
                                           << "31"
                                           << "31" << 70.0 << 0.0 << 0.0;
    QTest::newRow("stored value and bank") << "储值卡"
                                           << "银联卡"
                                           << "32"
                                           << "32" << 0.0 << 70.0 << 0.0;
    // There is no column for WeChat Pay, so this row checks the payType digits, the cash of 30,
    // and that the 70 in the second row does not slip into the bank or Alipay amount.
    QTest::newRow("cash and WeChat") << "现金"
                                     << "微信"
                                     << "15"
                                     << "15" << 30.0 << 0.0 << 0.0;
    // After a combination was reduced, cash may stand in the second row.
    QTest::newRow("cash in row 2") << "储值卡"
                                   << "现金"
                                   << "1"
                                   << "1" << 70.0 << 0.0 << 0.0;
    // Both titles are filled in, yet no tender is chosen: the amounts stay 0 and payType is empty.
    // The choice flags decide, and a title alone does not make a payment.
    QTest::newRow("nothing chosen") << "现金"
                                    << "银联卡"
                                    << ""
                                    << "" << 0.0 << 0.0 << 0.0;
}

// Fills the state by hand, without a model, so that combinations can be tested regardless of
// whether clicks could produce them. Change stays at its default because received equals the
// total.
void TestCheckoutRules::resultOfCombinations()
{
    QFETCH(QString, title1);
    QFETCH(QString, title2);
    QFETCH(QString, chosen);
    SettlementState s;
    s.entry1 = 30;
    s.entry2 = 70;
    s.title1 = title1;
    s.title2 = title2;
    s.isCash = chosen.contains(QLatin1Char('1'));
    s.isBank = chosen.contains(QLatin1Char('2'));
    s.isValueCard = chosen.contains(QLatin1Char('3'));
    s.isAlipay = chosen.contains(QLatin1Char('4'));
    s.isWechatPay = chosen.contains(QLatin1Char('5'));
    s.total = 100;
    s.received = 100;
    // Equal to the first entry, so in the stored-value rows the member spends exactly the whole
    // balance.
    s.clientBalance = 30;
    const QJsonObject r = buildResult(s, Builder::Offline);
    QTEST(r.value(QStringLiteral("payType")).toString(), "payType");
    QTEST(r.value(QStringLiteral("CashAmt")).toDouble(), "cash");
    QTEST(r.value(QStringLiteral("BankAmt")).toDouble(), "bank");
    QTEST(r.value(QStringLiteral("AlipayAmt")).toDouble(), "alipay");
}

void TestCheckoutRules::arrearsAndStoredValueInResult()
{
    // Stored value 30 and cash 80 on 100: change 10 comes off the cash.
    SettlementState s;
    s.entry1 = 30;
    s.entry2 = 80;
    s.title1 = QStringLiteral("储值卡");
    s.title2 = QStringLiteral("现金");
    s.isValueCard = s.isCash = true;
    s.total = 100;
    s.received = 110;
    s.change = 10;
    s.clientBalance = 30;
    s.clientBalanceRaw = 30;
    // Both builders must agree here: received 110 less change 10 gives ReceAmt 100, cash is 80 -
    // 10 = 70, and the 30 of stored value stays whole. The balance is then used up, 30 - 30 = 0.
    for (Builder b : {Builder::Online, Builder::Offline}) {
        const QJsonObject r = buildResult(s, b);
        QCOMPARE(r.value(QStringLiteral("payType")).toString(), QStringLiteral("31"));
        QCOMPARE(r.value(QStringLiteral("PreAmt")).toDouble(), 30.0);
        QCOMPARE(r.value(QStringLiteral("CashAmt")).toDouble(), 70.0);
        QCOMPARE(r.value(QStringLiteral("RemainPreAmt")).toDouble(), 0.0);
        QCOMPARE(r.value(QStringLiteral("ReceAmt")).toDouble(), 100.0);
    }

    // A member handed in with arrears of 20 who now owes 10 more.
    SettlementState owe;
    owe.entry1 = 70;
    owe.title1 = QStringLiteral("现金");
    owe.isCash = true;
    owe.total = 80;
    owe.received = 70;
    // Negative change is a shortfall: 70 received on 80. It raises the arrears, 20 + 10 = 30, but
    // is not taken off the cash, which stays at the 70 really paid instead of becoming 80.
    owe.change = -10;
    owe.clientBalanceRaw = -20;
    const QJsonObject r = buildResult(owe, Builder::Offline);
    QCOMPARE(r.value(QStringLiteral("RemainArrears")).toDouble(), 30.0);
    QCOMPARE(r.value(QStringLiteral("CashAmt")).toDouble(), 70.0);
    QCOMPARE(r.value(QStringLiteral("ReceAmt")).toDouble(), 70.0);

    // Chosen coupons travel in the result.
    owe.chosenCouponIds =
        QJsonArray{QJsonObject{{QStringLiteral("CouponId"), QStringLiteral("CPN1")}}};
    QCOMPARE(buildResult(owe, Builder::Online).value(QStringLiteral("CouponIdList")).toArray(),
             owe.chosenCouponIds);
}

// ---------------------------------------------------------------- tender rows

void TestCheckoutRules::cashAloneChangeAndOverpay()
{
    // The model is not handed the prompter, yet its questions turn up in this object's records, so
    // the prompter has to exist before a call that may ask. Answers are queued ahead of the call
    // and given as the index of the button.
    ScriptedPrompter prompter;
    auto t = guest(QStringLiteral("100"));
    QCOMPARE(t->row1.title, QStringLiteral("现金"));
    QCOMPARE(t->row1.text, QStringLiteral("100.00"));
    QVERIFY(!t->row2.shown);
    QVERIFY(!t->receRowShown);

    t->entryEdited(1, QStringLiteral("150"));
    QCOMPARE(t->givechangeAmt, QStringLiteral("50.00"));
    QCOMPARE(t->checkOut(), Model::Settle::Go);
    QVERIFY(prompter.records().isEmpty());
    // After Go the flag stays set, since a settlement is then under way. A second checkOut would
    // be refused with "正在结算...", so the test clears it by hand between attempts.
    t->isChecking = false;

    t->entryEdited(1, QStringLiteral("199.99"));
    QCOMPARE(t->checkOut(), Model::Settle::Go);
    QVERIFY(prompter.records().isEmpty());
    t->isChecking = false;

    prompter.answer(0); // "我要检查"
    // 200 on 100 reaches the large-change limit, while 199.99 above did not. Answering "check"
    // refuses and releases the flag, which is why the next checkOut runs on the same entries
    // without clearing it.
    t->entryEdited(1, QStringLiteral("200"));
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text,
             QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银"));
    QVERIFY(!t->isChecking);
    prompter.answer(1); // "直接收银"
    QCOMPARE(t->checkOut(), Model::Settle::Go);
}

void TestCheckoutRules::bankCardCappedAtTotal()
{
    auto t = guest(QStringLiteral("100"));
    // Outside a combination a click replaces the tender instead of adding one: cash leaves the
    // first row and the card takes the whole total in the second.
    t->bankClicked();
    QVERIFY(!t->row1.shown);
    QVERIFY(t->row2.shown);
    QCOMPARE(t->row2.title, QStringLiteral("银联卡"));
    QCOMPARE(t->row2.text, QStringLiteral("100.00"));
    // A card cannot give change, so an amount above the total falls back to the total: 150 becomes
    // 100.00 and the change stays 0.00. Cash, in contrast, may exceed it.
    t->entryEdited(2, QStringLiteral("150"));
    QCOMPARE(t->row2.text, QStringLiteral("100.00"));
    QCOMPARE(t->givechangeAmt, QStringLiteral("0.00"));
    QCOMPARE(tenders(*t), QStringLiteral("2"));
}

void TestCheckoutRules::storedValueWithCash()
{
    ScriptedPrompter prompter;
    auto t = member(QStringLiteral("100"), QStringLiteral("30"));
    // Opening with 30 against 100 left the shortfall question unanswered; this is the answer that
    // combines. The argument false means that the question came from opening, not from the
    // stored-value button.
    t->shortfallCombine(false);
    QCOMPARE(t->row1.title, QStringLiteral("储值卡"));
    QCOMPARE(t->row1.text, QStringLiteral("30.00"));
    QCOMPARE(t->row2.title, QStringLiteral("现金"));
    QCOMPARE(t->row2.text, QStringLiteral("70.00"));
    QCOMPARE(tenders(*t), QStringLiteral("31"));

    // More than the balance turns back into the balance, the cash pays the rest.
    t->entryEdited(1, QStringLiteral("50"));
    QCOMPARE(t->row1.text, QStringLiteral("30.00"));
    QCOMPARE(t->row2.text, QStringLiteral("70.00"));

    // Typing cash empties the stored-value entry; afterwards the typed cash stays.
    t->entryEdited(2, QStringLiteral("80"));
    QCOMPARE(t->row1.text, QStringLiteral("0.00"));
    // The typed 80 is kept as it was typed, without reformatting, instead of being recomputed from
    // 100 - 20. Received is 20 + 80 = 100. Before cash was typed, editing the first row did refill
    // the second.
    t->entryEdited(1, QStringLiteral("20"));
    QCOMPARE(t->row2.text, QStringLiteral("80"));
    QCOMPARE(t->receAmt, QStringLiteral("100.00"));

    // Taking the cash away while the balance cannot pay: "银联卡支付" keeps stored value.
    prompter.answer(1);
    // In a combination a click on a chosen tender takes it away. Stored value of 30 would then
    // have to pay 100 alone, so the model asks, and button 1 puts the bank card in the place of
    // cash, with the balance restored to 30 and 70 on the card.
    t->cashClicked();
    QCOMPARE(prompter.last().text,
             QStringLiteral("【提醒内容】储值卡金额不足，请选择其他组合支付方式或取消操作"));
    QCOMPARE(t->row1.text, QStringLiteral("30.00"));
    QCOMPARE(t->row2.title, QStringLiteral("银联卡"));
    QCOMPARE(t->row2.text, QStringLiteral("70.00"));
    QCOMPARE(tenders(*t), QStringLiteral("32"));
}

void TestCheckoutRules::cashAndBankComplementEachOther()
{
    auto t = guest(QStringLiteral("100"));
    // Typed before the combination starts, so the 30 must survive both clicks and the card must
    // get the rest, 100 - 30 = 70.
    t->entryEdited(1, QStringLiteral("30"));
    t->groupPayClicked();
    t->bankClicked();
    QCOMPARE(t->row1.title, QStringLiteral("现金"));
    QCOMPARE(t->row1.text, QStringLiteral("30.00"));
    QCOMPARE(t->row2.title, QStringLiteral("银联卡"));
    QCOMPARE(t->row2.text, QStringLiteral("70.00"));
    QVERIFY(t->receRowShown);
    QCOMPARE(tenders(*t), QStringLiteral("12"));

    t->entryEdited(1, QStringLiteral("40"));
    QCOMPARE(t->row2.text, QStringLiteral("60.00"));
    // Cash above the total pushes the card down to 0.00, not below it, and the excess becomes
    // change: 120 - 100 = 20.00.
    t->entryEdited(1, QStringLiteral("120"));
    QCOMPARE(t->row2.text, QStringLiteral("0.00"));
    QCOMPARE(t->givechangeAmt, QStringLiteral("20.00"));
}

void TestCheckoutRules::thirdTenderReplacesTheOlder()
{
    auto t = guest(QStringLiteral("100"));
    t->groupPayClicked();
    t->bankClicked(); // cash first, bank later
    // At most two tenders are combined. Adding Alipay drops cash, the one chosen first, and the
    // bank card moves up to the first row.
    t->onlineClicked(Alipay);
    QCOMPARE(tenders(*t), QStringLiteral("24"));
    QCOMPARE(t->row1.title, QStringLiteral("银联卡"));
    QCOMPARE(t->row2.title, QStringLiteral("支付宝"));

    // WeChat Pay while Alipay is combined only changes the title.
    const QString amount = t->row2.text;
    // The two mobile payments share one place, so the bank card is kept. If WeChat Pay were
    // treated as a third tender, the older card would be dropped and the result would be "45"
    // instead of "25".
    t->onlineClicked(WeChatPay);
    QCOMPARE(tenders(*t), QStringLiteral("25"));
    QCOMPARE(t->row2.title, QStringLiteral("微信"));
    QCOMPARE(t->row2.text, amount);
}

void TestCheckoutRules::onlyTenderCannotBeTakenAway()
{
    ScriptedPrompter prompter;
    auto t = guest(QStringLiteral("100"));
    t->groupPayClicked();
    // Taking away the single chosen tender would leave nothing to pay with. The click is refused
    // with a message and both the choice and the amount stay as they were.
    t->cashClicked();
    QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】必须选择一种支付方式！"));
    QCOMPARE(prompter.last().severity, 2);
    QCOMPARE(tenders(*t), QStringLiteral("1"));
    QCOMPARE(t->row1.text, QStringLiteral("100.00"));
}

void TestCheckoutRules::leavingCombinationDropsShortStoredValue()
{
    auto t = member(QStringLiteral("100"), QStringLiteral("30"));
    t->shortfallCombine(false);
    // Without a combination the balance of 30 cannot carry the total of 100, so stored value is
    // dropped and cash takes everything. Cash keeps its place in the second row instead of moving
    // up.
    t->groupPayClicked(); // off
    QVERIFY(!t->isGroupPay);
    QVERIFY(!t->row1.shown);
    QCOMPARE(t->row2.title, QStringLiteral("现金"));
    QCOMPARE(t->row2.text, QStringLiteral("100.00"));
    QCOMPARE(tenders(*t), QStringLiteral("1"));
    // The cash that stands in the second row is what the result records.
    const QJsonObject r = buildResult(t->settlementState(), Builder::Offline);
    // The builder goes by the titles, not by the row number; looking for cash in the first row
    // alone would record 0. The unused balance of 30 does not count as negative arrears either.
    QCOMPARE(r.value(QStringLiteral("CashAmt")).toDouble(), 100.0);
    QCOMPARE(r.value(QStringLiteral("RemainArrears")).toDouble(), 0.0);
}

void TestCheckoutRules::chainCombination()
{
    auto t = guest(QStringLiteral("100"), true);
    // Alipay is closed by the chain edition alone: init has switched the mobile payments on.
    QVERIFY(t->look(Alipay) == Model::Look::Closed);
    t->entryEdited(1, QStringLiteral("30"));
    // In the chain edition this one click already adds the bank card with the remaining 70.
    // Elsewhere the combination starts with the tender chosen so far and waits for a second click.
    t->groupPayClicked();
    QCOMPARE(t->row1.title, QStringLiteral("现金"));
    QCOMPARE(t->row1.text, QStringLiteral("30.00"));
    QCOMPARE(t->row2.title, QStringLiteral("银联卡"));
    QCOMPARE(t->row2.text, QStringLiteral("70.00"));
    QCOMPARE(tenders(*t), QStringLiteral("12"));
}

void TestCheckoutRules::closedMobilePaymentOnlyAsks()
{
    ScriptedPrompter prompter;
    AppProperty::isOpenAlipay = 0;
    auto t = guest(QStringLiteral("100"));
    QSignalSpy web(t.get(), &Model::backOfficeRequested);
    prompter.answer(0);
    // A closed payment leads to an offer instead of a choice. Button 0 ends there, button 1 asks
    // for the back office through the signal, and cash stays the tender in both cases.
    t->onlineClicked(Alipay);
    QCOMPARE(
        prompter.last().text,
        QStringLiteral("移动支付包括支付宝支付和微信支付，为您的顾客带来更快捷、新潮的支付体验。"));
    QCOMPARE(tenders(*t), QStringLiteral("1"));
    QCOMPARE(t->row1.title, QStringLiteral("现金"));
    QCOMPARE(web.count(), 0);
    prompter.answer(1);
    t->onlineClicked(Alipay);
    QCOMPARE(web.count(), 1);
    QCOMPARE(tenders(*t), QStringLiteral("1"));
}

// ---------------------------------------------------------------- members

void TestCheckoutRules::defaultChoiceForMembers_data()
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
    // The rows already show the split, 30.00 and 50.00, but no tender is chosen until the question
    // is answered; hence the empty payType beside a shown second row.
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

void TestCheckoutRules::defaultChoiceForMembers()
{
    QFETCH(QString, balance);
    QFETCH(int, memberStore);
    QFETCH(bool, chain);
    ScriptedPrompter prompter;
    // Built by hand rather than through open, because the question is signalled during the load
    // and the spy must be attached before it. The flag isInitialised is left alone, as in a dialog
    // still being built.
    auto t = std::make_unique<Model>();
    QSignalSpy question(t.get(), &Model::shortfallQuestionRequested);
    t->configure(chain, memberStore, 0, 1);
    t->loadCheckoutInput({{QStringLiteral("FAReceAmt"), QStringLiteral("80")},
                          {QStringLiteral("ClientId"), QStringLiteral("M-1")},
                          {QStringLiteral("Balance"), balance}});
    QTEST(t->row1.title, "title1");
    QTEST(t->row1.text, "entry1");
    QTEST(t->row2.shown, "row2Shown");
    QTEST(tenders(*t), "payType");
    QTEST(!question.isEmpty(), "question");
    // Being built, the dialog offers no top-up.
    QVERIFY(prompter.records().isEmpty());
    // Two balances are kept: the raw one may be negative and carries the arrears, the other stops
    // at zero and is what can be spent. For "-20" they are -20 and 0.
    QCOMPARE(t->clientBalanceRaw, balance.toDouble());
    QVERIFY(t->clientBalance >= 0);
    if (balance == QLatin1String("30") && !chain) {
        QCOMPARE(t->row2.title, QStringLiteral("现金"));
        QCOMPARE(t->row2.text, QStringLiteral("50.00"));
        QCOMPARE(t->payTypeName, QStringLiteral("现金"));
    }
    // The tender name is stored value just when the balance covers the total. For a short balance
    // it reads cash, although stored value stands in the first row.
    QCOMPARE(t->payTypeName, QTest::currentDataTag() == QByteArray("balance covers")
                                 ? QStringLiteral("储值卡")
                                 : QStringLiteral("现金"));
}

void TestCheckoutRules::shortfallQuestionAnswers()
{
    ScriptedPrompter prompter;
    {
        // "组合支付" keeps exactly the split, with both tenders chosen.
        auto t = member(QStringLiteral("80"), QStringLiteral("30"));
        QVERIFY(!t->anyTenderChosen());
        // The split is on screen but the question is unanswered, so settling is refused as if
        // nothing had been picked.
        QCOMPARE(t->checkOut(), Model::Settle::Refused); // no tender chosen yet
        QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】必须选择一种支付方式！"));
        t->shortfallCombine(false);
        QCOMPARE(t->row1.text, QStringLiteral("30.00"));
        QCOMPARE(t->row2.text, QStringLiteral("50.00"));
        QCOMPARE(tenders(*t), QStringLiteral("31"));
        QVERIFY(t->isGroupPay);
        QCOMPARE(t->checkOut(), Model::Settle::Go);
    }
    {
        // Closed without an answer: the whole total goes back to cash.
        auto t = member(QStringLiteral("80"), QStringLiteral("30"));
        // The argument tells where the question came from. With false there is no earlier choice
        // to return to, so the model falls back to cash for the full 80; with true, further down,
        // the choice made before the click stays.
        t->shortfallClosed(false);
        QCOMPARE(tenders(*t), QStringLiteral("1"));
        QCOMPARE(t->row1.title, QStringLiteral("现金"));
        QCOMPARE(t->row1.text, QStringLiteral("80.00"));
        QVERIFY(!t->row2.shown);
        QVERIFY(!t->isGroupPay);
        QVERIFY(t->groupLook == Model::Look::Plain);
        QVERIFY(t->look(StoredValue) == Model::Look::Plain);

        // From the stored-value button, a close keeps the earlier choice.
        QSignalSpy question(t.get(), &Model::shortfallQuestionRequested);
        t->valueCardClicked();
        QCOMPARE(question.count(), 1);
        // The signal passes on the origin as true for the button, and the answer must be given
        // with the same value.
        QCOMPARE(question.at(0).at(0).toBool(), true);
        t->shortfallClosed(true);
        QCOMPARE(tenders(*t), QStringLiteral("1"));
        // "组合支付" from the button: stored value first, cash for the rest.
        t->valueCardClicked();
        t->shortfallCombine(true);
        QCOMPARE(tenders(*t), QStringLiteral("31"));
        QCOMPARE(t->row1.title, QStringLiteral("储值卡"));
        QCOMPARE(t->row1.text, QStringLiteral("30.00"));
        QCOMPARE(t->row2.text, QStringLiteral("50.00"));
    }
    {
        // "储值" asks for the top-up form; the form closed without a top-up leaves cash.
        auto t = member(QStringLiteral("80"), QStringLiteral("30"));
        QSignalSpy topUp(t.get(), &Model::topUpRequested);
        t->shortfallTopUp();
        QCOMPARE(topUp.count(), 1);
        // True marks a top-up asked for from the shortfall question. The offer made for an empty
        // balance, tested in topUpRaisesBalance, sends false.
        QCOMPARE(topUp.at(0).at(0).toBool(), true);
        t->topUpGone();
        QCOMPARE(tenders(*t), QStringLiteral("1"));
        QCOMPARE(t->row1.text, QStringLiteral("80.00"));
    }
}

void TestCheckoutRules::topUpRaisesBalance()
{
    ScriptedPrompter prompter;
    auto t = member(QStringLiteral("80"), QStringLiteral("-20"));
    QCOMPARE(t->clientBalance, 0.0);
    // An empty balance: the stored-value button offers a top-up.
    QSignalSpy topUp(t.get(), &Model::topUpRequested);
    // Button 1 accepts the top-up offered for the empty balance.
    prompter.answer(1);
    t->valueCardClicked();
    QCOMPARE(prompter.last().text, QStringLiteral("当前会员没有余额"));
    QCOMPARE(topUp.count(), 1);
    QCOMPARE(topUp.at(0).at(0).toBool(), false);

    // The saved balance replaces the old one and is not added to it: -20 becomes 120, not 100.
    t->topUpSaved({{QStringLiteral("Balance"), 120}});
    QCOMPARE(t->clientBalanceRaw, 120.0);
    // Drops the earlier offer from the records, so that the check for no questions covers this
    // click alone. With 120 against 80 stored value pays everything.
    prompter.clear();
    t->valueCardClicked();
    QVERIFY(prompter.records().isEmpty());
    QCOMPARE(tenders(*t), QStringLiteral("3"));
    QCOMPARE(t->row1.text, QStringLiteral("80.00"));
    QCOMPARE(t->payTypeName, QStringLiteral("储值卡"));
}

void TestCheckoutRules::refillDoesNotKeepStaleTenders()
{
    ScriptedPrompter prompter;
    // Cash and bank combined, then a member with enough stored value is picked.
    auto t = guest(QStringLiteral("100"));
    t->entryEdited(1, QStringLiteral("30"));
    t->groupPayClicked();
    t->bankClicked();
    // The new member changes both the total and the tender. The typed 30, the 70 on the card and
    // the combination must all go; otherwise the old 100 would remain as received against a total
    // of 90, with change that nobody is owed.
    t->refillForMember({{QStringLiteral("FAReceAmt"), QStringLiteral("90")},
                        {QStringLiteral("ClientId"), QStringLiteral("M-2")},
                        {QStringLiteral("ClientName"), QStringLiteral("李四")},
                        {QStringLiteral("Balance"), QStringLiteral("200")}});
    QCOMPARE(tenders(*t), QStringLiteral("3"));
    QCOMPARE(t->row1.text, QStringLiteral("90.00"));
    QVERIFY(!t->row2.shown);
    QCOMPARE(t->receAmt, QStringLiteral("90.00"));
    QCOMPARE(t->givechangeAmt, QStringLiteral("0.00"));
    QVERIFY(t->isMember);
}

// ---------------------------------------------------------------- settlement checks

void TestCheckoutRules::settlementRefusals()
{
    ScriptedPrompter prompter;
    {
        auto t = guest(QStringLiteral("-5"));
        QCOMPARE(t->checkOut(), Model::Settle::Refused);
        QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】总额小于0，不允许结算。"));
        QVERIFY(!t->isChecking);
    }
    {
        auto t = guest(QStringLiteral("100"));
        // Set by hand to stand for a settlement already under way, as after a second click on the
        // button; the attempt is refused before the amounts matter.
        t->isChecking = true;
        QCOMPARE(t->checkOut(), Model::Settle::Refused);
        QCOMPARE(prompter.last().text, QStringLiteral("正在结算..."));
    }
    {
        // 0.01 short without a member.
        auto t = guest(QStringLiteral("100"));
        // The smallest possible shortfall. It guards the comparison of received and due against a
        // tolerance that would swallow one cent.
        t->entryEdited(1, QStringLiteral("99.99"));
        QCOMPARE(t->checkOut(), Model::Settle::Refused);
        QCOMPARE(prompter.last().text,
                 QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。"));
        QCOMPARE(prompter.last().severity, 2);
        QVERIFY(!t->isChecking);
    }
}

void TestCheckoutRules::debtQuestion()
{
    ScriptedPrompter prompter;
    auto t = member(QStringLiteral("100"), QStringLiteral("0"), 1);
    // The balance of 0 made cash the default in the first row, and the last argument of member
    // allows debt. Being 0.01 short then leads to a question instead of a refusal.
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
    // The model must carry the arrears through to the result: 20 handed in plus 80 - 70 = 10 from
    // this sale gives 30.
    arrears->entryEdited(1, QStringLiteral("70"));
    prompter.answer(1);
    QCOMPARE(arrears->checkOut(), Model::Settle::Go);
    QCOMPARE(buildResult(arrears->settlementState(), Builder::Offline)
                 .value(QStringLiteral("RemainArrears"))
                 .toDouble(),
             30.0);
}

void TestCheckoutRules::storedValueLeftForbidsDebt()
{
    ScriptedPrompter prompter;
    // Balance 50 on 80: stored value with bank card, the bank card then emptied.
    auto t = member(QStringLiteral("80"), QStringLiteral("50"), 1);
    t->shortfallClosed(false); // cash for the whole total
    t->groupPayClicked();
    t->valueCardClicked();
    t->shortfallCombine(true);
    // Cash is older than stored value here, so the bank card replaces it and the pair becomes
    // "32". The earlier steps matter: they choose cash first and stored value second.
    t->bankClicked();
    QCOMPARE(tenders(*t), QStringLiteral("32"));
    QCOMPARE(t->row1.text, QStringLiteral("50.00"));
    t->entryEdited(2, QStringLiteral("0"));
    QCOMPARE(t->receAmt, QStringLiteral("50.00"));
    // The whole balance is used: the rest may be owed.
    prompter.answer(0);
    // 50 of 80 is paid and nothing is left on the card, so debt of 30 is put to the cashier.
    // Button 0 cancels, which gives Refused but with the debt question as the last message.
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("欠款￥30.00，确认结算吗？"));

    // Only 30 of the balance used: refused while stored value is left.
    t->entryEdited(1, QStringLiteral("30"));
    // Both rows are typed again so that received is exactly 30 + 0. The member then still has 50 -
    // 30 = 20 to spend, and debt is refused outright, without a question, although the shop allows
    // it.
    t->entryEdited(2, QStringLiteral("0"));
    QCOMPARE(t->receAmt, QStringLiteral("30.00"));
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】储值卡有余额，不允许欠款结算"));
    QCOMPARE(prompter.last().severity, 2);

    // Cash alone while the balance is untouched.
    auto cash = member(QStringLiteral("80"), QStringLiteral("50"), 1);
    // The rule looks at the balance, not at the chosen tenders: stored value takes no part in this
    // payment, yet its untouched 50 forbids owing the missing 10.
    cash->shortfallClosed(false);
    cash->entryEdited(1, QStringLiteral("70"));
    QCOMPARE(cash->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("【提醒内容】储值卡有余额，不允许欠款结算"));
}

void TestCheckoutRules::networkNeededForStoredValue()
{
    ScriptedPrompter prompter;
    auto t = member(QStringLiteral("80"), QStringLiteral("100"));
    // Cut after the load, so the member opens normally with stored value chosen by default, 100
    // covering 80. The connection is checked at settlement.
    HttpClient::setForcedConnection(0);
    QCOMPARE(t->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text,
             QStringLiteral("为保证储值卡内余额的准确性，使用储值卡结算必须在联网环境下操作。"));
    QVERIFY(!t->isChecking);

    // Alipay with an amount of 0 needs the network too, unless by the fixed QR picture.
    auto a = guest(QStringLiteral("0"));
    a->onlineClicked(Alipay);
    QCOMPARE(a->checkOut(), Model::Settle::Refused);
    QCOMPARE(prompter.last().text, QStringLiteral("使用移动支付结算必须在联网环境下操作。"));
    // With type 3 the zero amount settles offline. Type 1 needs the connection, and the last
    // attempt below shows that it settles once this is back. Nothing is due online, so both give
    // Go and not OnlinePayment.
    AppProperty::contactAlipayType = 3;
    QCOMPARE(a->checkOut(), Model::Settle::Go);
    a->isChecking = false;
    HttpClient::setForcedConnection(1);
    AppProperty::contactAlipayType = 1;
    QCOMPARE(a->checkOut(), Model::Settle::Go);

    // An amount to be paid online goes to the payment first.
    auto b = guest(QStringLiteral("10"));
    b->onlineClicked(WeChatPay);
    QCOMPARE(b->checkOut(), Model::Settle::OnlinePayment);
    // The flag stays set while the online payment is pending, which keeps a second checkOut from
    // starting. Refusals, in contrast, release it.
    QVERIFY(b->isChecking);
}

void TestCheckoutRules::zeroTotalSettles()
{
    auto t = guest(QStringLiteral("0"));
    t->row1.text.clear();
    t->row2.text.clear();
    // The texts were cleared directly, past entryEdited, so the totals have to be recomputed by
    // hand before settling.
    t->calTotalAndChangeAmt();
    QCOMPARE(t->checkOut(), Model::Settle::Go);
    // checkOut itself writes "0" into the empty entries. A total of 0 is allowed, in contrast to a
    // negative one, and the sale still records cash as its tender.
    QCOMPARE(t->row1.text, QStringLiteral("0"));
    QCOMPARE(t->row2.text, QStringLiteral("0"));
    const QJsonObject r = buildResult(t->settlementState(), Builder::Offline);
    QCOMPARE(r.value(QStringLiteral("ReceAmt")).toDouble(), 0.0);
    QCOMPARE(r.value(QStringLiteral("payType")).toString(), QStringLiteral("1"));
}

// Supplies main and runs the slots. Because the class with Q_OBJECT is declared in a source file
// and not in a header, the moc output has to be included after it, or its meta-object code would
// be missing at link time.
QTEST_MAIN(TestCheckoutRules)
#include "tst_checkoutrules.moc"
