// The checkout's rules without a window: rounding of the amount due, the quick amounts,
// the activity ids, the overpay threshold, the coupon print jobs and the settlement
// result, in Money.

#include "checkout/checkoutrules.h"

#include <QtTest>

using namespace CheckoutRules;

// The rules are free functions over plain values, so each test builds its input, calls one and
// compares. Nothing is shared between the tests.
class TestCheckoutRules : public QObject
{
    Q_OBJECT

private slots:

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

    void resultOfCombinations_data();
    void resultOfCombinations();
    void arrearsAndStoredValueInResult();
};

// ---------------------------------------------------------------- pure rules

void TestCheckoutRules::rounding_data()
{
    // As the rows show, mode 1 rounds to the fen, 2 cuts to whole yuan, 3 cuts to one decimal, 4
    // rounds to whole yuan and 5 to one decimal. The fraction is the rounded amount minus the
    // amount due: 12.00 - 12.56 = -0.560.
    QTest::addColumn<QString>("due");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("rounded");   // fen
    QTest::addColumn<QString>("fraction"); // yuan, to the thousandth
    QTest::newRow("1 keeps") << "12.56" << 1 << qint64(1256) << "0.000";
    QTest::newRow("2 whole yuan") << "12.56" << 2 << qint64(1200) << "-0.560";
    QTest::newRow("3 one decimal cut") << "12.56" << 3 << qint64(1250) << "-0.060";
    QTest::newRow("4 halves up") << "12.56" << 4 << qint64(1300) << "0.440";
    QTest::newRow("5 one decimal") << "12.56" << 5 << qint64(1260) << "0.040";
    QTest::newRow("4 on 12.5") << "12.5" << 4 << qint64(1300) << "0.500";
    // A half goes up towards the larger number, not away from zero: -12.5 becomes -12, and the
    // fraction is +0.500.
    QTest::newRow("4 on -12.5") << "-12.5" << 4 << qint64(-1200) << "0.500";
    // Cutting goes towards zero, so a negative amount grows: -12.56 becomes -12, where rounding
    // down would give -13.
    QTest::newRow("2 negative") << "-12.56" << 2 << qint64(-1200) << "0.560";
    QTest::newRow("2 without point") << "100" << 2 << qint64(10000) << "0.000";
    QTest::newRow("3 without point") << "100" << 3 << qint64(10000) << "0.000";
    // No rule configured, or an unknown one: every digit stays.
    QTest::newRow("0 keeps all digits") << "123456.78" << 0 << qint64(12345678) << "0.000";
    QTest::newRow("6 keeps all digits") << "123456.78" << 6 << qint64(12345678) << "0.000";
    QTest::newRow("millions kept") << "2345678.50" << 7 << qint64(234567850) << "0.000";
    // An amount due at three price digits is rounded once, as it is: never first to the
    // fen and then by the rule.
    QTest::newRow("2 on 17.999 drops to 17") << "17.999" << 2 << qint64(1700) << "-0.999";
    // Rounding to the fen first would give 9.45 and then 9.5. Taken once, 9.445 is nearer to 9.4.
    QTest::newRow("5 on 9.445 is 9.4") << "9.445" << 5 << qint64(940) << "-0.045";
    QTest::newRow("5 on 9.45 is 9.5") << "9.45" << 5 << qint64(950) << "0.050";
    QTest::newRow("2 on 12.415 keeps the exact rest") << "12.415" << 2 << qint64(1200) << "-0.415";
    QTest::newRow("3 on 12.099 is 12.0") << "12.099" << 3 << qint64(1200) << "-0.099";
    // The same trap for whole yuan: by way of 12.50 it would end at 13.
    QTest::newRow("4 on 12.499 is 12") << "12.499" << 4 << qint64(1200) << "-0.499";
    // Just past the half, so it goes to -13, while -12.5 itself goes to -12.
    QTest::newRow("4 on -12.501 is -13") << "-12.501" << 4 << qint64(-1300) << "-0.499";
    QTest::newRow("1 takes 11.115 to the fen") << "11.115" << 1 << qint64(1112) << "0.005";
    // The carry runs through both decimals: 1.995 becomes 2.00.
    QTest::newRow("1 takes 1.995 to the fen") << "1.995" << 1 << qint64(200) << "0.005";
    QTest::newRow("1 takes 11.114 to the fen") << "11.114" << 1 << qint64(1111) << "-0.004";
    // Even without a rule the result is a count of fen, so a third decimal is still rounded away
    // and shows up in the fraction.
    QTest::newRow("0 takes 11.115 to the fen") << "11.115" << 0 << qint64(1112) << "0.005";
}

// The due text is read as a UnitPrice because that keeps the thousandths; Money counts fen and
// would lose them before the rule is applied. The fraction is compared at three places for the
// same reason.
void TestCheckoutRules::rounding()
{
    QFETCH(QString, due);
    QFETCH(int, mode);
    QFETCH(qint64, rounded);
    QFETCH(QString, fraction);
    const DueRounding r = roundDue(UnitPrice::fromText(due), mode);
    QCOMPARE(r.amount.fen(), rounded);
    QCOMPARE(r.fraction.text(3), fraction);
}

// An empty setting and one that isn't a number both give 0, which applies no rule; "-1" is read as
// 1.
void TestCheckoutRules::fractionSetting_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("mode");
    QTest::newRow("missing") << "" << 0;
    QTest::newRow("minus one is one") << "-1" << 1;
    QTest::newRow("four") << "4" << 4;
    QTest::newRow("not a number") << "x" << 0;
}

// Checks the mode and then its effect on 123456.78: mode 4 makes it 123457.00, while modes 0 and 1
// leave it alone.
void TestCheckoutRules::fractionSetting()
{
    QFETCH(QString, config);
    QFETCH(int, mode);
    QCOMPARE(fractionMode(config), mode);
    // A missing setting rounds nothing.
    QCOMPARE(roundDue(Money::fromFen(12345678), fractionMode(config)).amount.fen(),
             mode == 4 ? qint64(12345700) : qint64(12345678));
}

// The button's amount is added to a whole entry, and the result is written without decimals. An
// entry with a fraction counts as 0, so 12.50 and 50 give 50, not 62.50.
void TestCheckoutRules::quickAmounts_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("result");
    QTest::newRow("fraction counts 0") << "12.50" << 50 << "50";
    QTest::newRow("whole") << "100" << 50 << "150";
    // Whole is judged by value, not by the presence of a point: "100.00" counts as 100.
    QTest::newRow("whole written as money") << "100.00" << 50 << "150";
    QTest::newRow("empty") << "" << 300 << "300";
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

// A comma ends an id rather than parting two. What follows the last comma is dropped, so "A1,A2"
// yields A1 alone.
void TestCheckoutRules::activityIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("two ids") << "A1,A2," << QStringList{"A1", "A2"};
    QTest::newRow("last comma missing") << "A1,A2" << QStringList{"A1"};
    // Each comma closes an id even if it is empty; empty ids are kept, not skipped.
    QTest::newRow("two commas") << ",," << QStringList{"", ""};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestCheckoutRules::activityIds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QCOMPARE(splitActivityIds(text), ids);
}

// The limit is 100 yuan over the amount due and includes the limit itself: 20000 - 10000 = 10000
// fen is large, 9999 is not.
void TestCheckoutRules::largeChange_data()
{
    QTest::addColumn<qint64>("received"); // fen
    QTest::addColumn<qint64>("due");      // fen
    QTest::addColumn<bool>("large");
    QTest::newRow("exactly 100 over") << qint64(20000) << qint64(10000) << true;
    QTest::newRow("99.99 over") << qint64(19999) << qint64(10000) << false;
    // The difference counts, not the amounts: 112.30 - 12.30 is exactly 100.
    QTest::newRow("100 over a fraction") << qint64(11230) << qint64(1230) << true;
    QTest::newRow("50 over") << qint64(15000) << qint64(10000) << false;
}

void TestCheckoutRules::largeChange()
{
    QFETCH(qint64, received);
    QFETCH(qint64, due);
    QFETCH(bool, large);
    QCOMPARE(isLargeChange(Money::fromFen(received), Money::fromFen(due)), large);
}

// The first argument tells whether there are settings at all, the second is the text of the
// switch.
void TestCheckoutRules::printChoice()
{
    // No settings: no receipt; a switch of "2" is off, any other (none included) on.
    QVERIFY(!initialPrintChoice(false, QString()));
    QVERIFY(!initialPrintChoice(true, QStringLiteral("2")));
    // Blanks around the switch don't count, so " 2 " is off like "2".
    QVERIFY(!initialPrintChoice(true, QStringLiteral(" 2 ")));
    QVERIFY(initialPrintChoice(true, QStringLiteral("1")));
    QVERIFY(initialPrintChoice(true, QString()));
}

// ---------------------------------------------------------------- the settlement result

// ---------------------------------------------------------------- the settlement result

void TestCheckoutRules::resultOfCombinations_data()
{
    // The tenders say what stands in each row; chosen says which of them are in use, by digit: 1
    // cash, 2 bank card, 3 stored value, 4 Alipay, 5 WeChat. The two can disagree, and then chosen
    // decides.
    QTest::addColumn<int>("tender1");
    QTest::addColumn<int>("tender2");
    QTest::addColumn<QString>("chosen"); // tender codes
    QTest::addColumn<QString>("payType");
    QTest::addColumn<double>("cash");
    QTest::addColumn<double>("bank");
    QTest::addColumn<double>("alipay");
    // entry 1 = 30, entry 2 = 70 on a total of 100
    QTest::newRow("cash and bank") << int(Cash) << int(BankCard) << "12"
                                   << "12" << 30.0 << 70.0 << 0.0;
    QTest::newRow("bank and Alipay") << int(BankCard) << int(Alipay) << "24"
                                     << "24" << 0.0 << 30.0 << 70.0;
    // The digits follow the rows, not their numeric order: stored value stands first, so the
    // result is "31". Cash is in the second row and gets 70.
    QTest::newRow("stored value and cash") << int(StoredValue) << int(Cash) << "31"
                                           << "31" << 70.0 << 0.0 << 0.0;
    QTest::newRow("stored value and bank") << int(StoredValue) << int(BankCard) << "32"
                                           << "32" << 0.0 << 70.0 << 0.0;
    // The 70 paid by WeChat has no column here, so the row checks that none of it lands in cash,
    // bank or Alipay.
    QTest::newRow("cash and WeChat") << int(Cash) << int(WeChatPay) << "15"
                                     << "15" << 30.0 << 0.0 << 0.0;
    // After a combination was reduced, cash may stand in the second row.
    QTest::newRow("cash in row 2") << int(StoredValue) << int(Cash) << "1"
                                   << "1" << 70.0 << 0.0 << 0.0;
    // Both rows hold a tender and an amount, but with no flag set none of it is counted.
    QTest::newRow("nothing chosen") << int(Cash) << int(BankCard) << ""
                                    << "" << 0.0 << 0.0 << 0.0;
}

// Builds a state from the row and checks where the two entries end up. They add up to the total
// and to the amount received, so no change comes into it.
void TestCheckoutRules::resultOfCombinations()
{
    QFETCH(int, tender1);
    QFETCH(int, tender2);
    QFETCH(QString, chosen);
    SettlementState s;
    s.entry1 = Money::fromFen(3000);
    s.entry2 = Money::fromFen(7000);
    s.tender1 = Tender(tender1);
    s.tender2 = Tender(tender2);
    // The flags come from chosen alone, not from the tenders. With stored value and cash in the
    // rows but just "1" chosen, the first entry is left out and cash takes the 70 of the second.
    s.isCash = chosen.contains(QLatin1Char('1'));
    s.isBank = chosen.contains(QLatin1Char('2'));
    s.isValueCard = chosen.contains(QLatin1Char('3'));
    s.isAlipay = chosen.contains(QLatin1Char('4'));
    s.isWechatPay = chosen.contains(QLatin1Char('5'));
    s.total = Money::fromFen(10000);
    s.received = Money::fromFen(10000);
    // Exactly covers the 30 in the first entry in the rows where that is stored value.
    s.clientBalance = Money::fromFen(3000);
    const Settlement r = buildResult(s, Builder::Offline);
    QTEST(payTypeDigits(r.tenders), "payType");
    QTEST(r.cash.yuan(), "cash");
    QTEST(r.bankCard.yuan(), "bank");
    QTEST(r.alipay.yuan(), "alipay");
}

// Covers what the combinations leave out: change given back, arrears that grow, and coupons passed
// through.
void TestCheckoutRules::arrearsAndStoredValueInResult()
{
    // Stored value 30 and cash 80 on 100: change 10 comes off the cash.
    SettlementState s;
    s.entry1 = Money::fromFen(3000);
    s.entry2 = Money::fromFen(8000);
    s.tender1 = StoredValue;
    s.tender2 = Cash;
    s.isValueCard = s.isCash = true;
    s.total = Money::fromFen(10000);
    s.received = Money::fromFen(11000);
    // 30 + 80 = 110 received on 100 leaves 10 to give back.
    s.change = Money::fromFen(1000);
    s.clientBalance = Money::fromFen(3000);
    s.clientBalanceRaw = Money::fromFen(3000);
    // Both builders must agree on this settlement.
    for (Builder b : {Builder::Online, Builder::Offline}) {
        const Settlement r = buildResult(s, b);
        QCOMPARE(r.tenders, (QVector<Tender>{StoredValue, Cash}));
        QCOMPARE(r.storedValue, Money::fromFen(3000));
        // 80 - 10 = 70. The stored value keeps its full 30, since change is taken from the cash.
        QCOMPARE(r.cash, Money::fromFen(7000));
        // The balance of 30 less the 30 paid leaves nothing.
        QCOMPARE(r.remainingStoredValue, Money());
        // The result tells what was kept, 110 - 10 = 100, not what was handed over.
        QCOMPARE(r.received, Money::fromFen(10000));
    }

    // A member handed in with arrears of 20 who now owes 10 more.
    SettlementState owe;
    owe.entry1 = Money::fromFen(7000);
    owe.tender1 = Cash;
    owe.isCash = true;
    owe.total = Money::fromFen(8000);
    owe.received = Money::fromFen(7000);
    // Negative change is a shortfall: 70 paid on 80 leaves 10 owing.
    owe.change = Money::fromFen(-1000);
    // The raw balance carries the sign: -20 means the member already owes 20.
    owe.clientBalanceRaw = Money::fromFen(-2000);
    const Settlement r = buildResult(owe, Builder::Offline);
    // Old debt and new shortfall add up, 20 + 10 = 30, and the sum is told as a positive amount.
    QCOMPARE(r.remainingArrears, Money::fromFen(3000));
    // The shortfall must not be booked as change: cash and received both stay at the 70 really
    // paid.
    QCOMPARE(r.cash, Money::fromFen(7000));
    QCOMPARE(r.received, Money::fromFen(7000));

    // Chosen coupons travel in the result.
    owe.chosenCouponIds = QStringList{QStringLiteral("CPN1")};
    // The same state goes through the online builder here, and just the coupon ids are compared.
    QCOMPARE(buildResult(owe, Builder::Online).chosenCouponIds, owe.chosenCouponIds);
}

// ---------------------------------------------------------------- tender rows

QTEST_MAIN(TestCheckoutRules)
#include "tst_checkoutrules.moc"
