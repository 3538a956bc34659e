// The rules of the member top-up and the new-member form that need no screen: the
// top-up's figures as they go into the request, the receipt, the text message and the
// opener's record; the confirmation the cashier answers; the input checks of both forms
// in their order; and the new member's body.

#include "AppProperty.h"
#include "Client/clientpayrules.h"
#include "Client/clientrules.h"
#include "Common.h"
#include "Session.h"

#include <QtTest>

using namespace ClientPayRules;
using ClientRules::NewMemberField;
using ClientRules::NewMemberInput;

// QTest keeps column values in meta-type storage, so both focus enums are declared here for
// addColumn<Field> and addColumn<NewMemberField>. The macro specialises a Qt template and has to
// stay at global scope, outside any namespace.
Q_DECLARE_METATYPE(ClientPayRules::Field)
Q_DECLARE_METATYPE(ClientRules::NewMemberField)

namespace {

// Returns an input that passes checkNewMember, as the "good" row shows, with month and day left
// unset. The rows below spoil one field of it, so a refusal can be put down to that field. If a
// value here stopped being valid, rows about later checks would report the wrong message.
NewMemberInput goodMember()
{
    NewMemberInput in;
    in.code = QStringLiteral("9001");
    in.name = QStringLiteral("赵六");
    in.tel = QStringLiteral("13700000000");
    in.discount = QStringLiteral("100");
    in.points = QStringLiteral("0");
    in.rankId = QStringLiteral("R01");
    return in;
}

} // namespace

// Qt Test runs the private slots in declaration order, and calls a slot once per row of the table
// built by its namesake ending in _data. The tables hold inputs next to expected answers, and the
// slots pass the inputs to the rule functions and compare. No window is opened; the one thing the
// slots share is the session filled in by initTestCase.
class TestTopUpAndNewMemberRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The pairing is by name alone: renaming workedRows without workedRows_data would leave its
    // QFETCH lines with no row to read.
    void workedRows_data();
    void workedRows();
    void confirmation_data();
    void confirmation();
    void topUpChecks_data();
    void topUpChecks();
    void newMemberChecks_data();
    void newMemberChecks();
    void newMemberBody();
};

// Fills the process-wide session and application id that the request builders read. The ids differ
// from one another (CT1, SOB1, U7, D9), so a value put under the wrong key shows up in workedRows
// or newMemberBody.
void TestTopUpAndNewMemberRules::initTestCase()
{
    Session::current().login().ContactId = QStringLiteral("CT1");
    Session::current().login().SOBId = QStringLiteral("SOB1");
    Session::current().login().UserId = QStringLiteral("U7");
    Session::current().login().DeviceId = QStringLiteral("D9");
    AppProperty::APPid = QStringLiteral("1");
}

// The first three columns are the input and the other seven the expected figures. A negative
// balance is a debt, and the arrears column states it as a positive number: -30 gives 30. The
// saved balance alone keeps the sign, while the receipt and messages split it into money left and
// debt left.
void TestTopUpAndNewMemberRules::workedRows_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("gift");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("arrears");
    QTest::addColumn<double>("remainPreAmt");
    QTest::addColumn<double>("arrearsRemainPreAmt");
    QTest::addColumn<double>("remainAmt");
    QTest::addColumn<double>("remainArrears");
    QTest::addColumn<double>("smsBalance");
    QTest::addColumn<double>("savedBalance");

    // With no debt the sums simply add up: 100 paid + 10 given + 50 held = 160, and the same 160
    // goes to the receipt, the message and the saved record.
    QTest::newRow("balance 50") << 100.0 << 10.0 << 50.0 << 0.0 << 160.0 << 0.0 << 160.0 << 0.0
                                << 160.0 << 160.0;
    // remainPreAmt leaves the debt out: 100 + 0 = 100. arrearsRemainPreAmt takes it off: 100 - 30
    // = 70, which is also what the member really has left.
    QTest::newRow("owes 30, cleared")
        << 100.0 << 0.0 << -30.0 << 30.0 << 100.0 << 70.0 << 70.0 << 0.0 << 70.0 << 70.0;
    // The debt is larger than the top-up: 100 + 20 - 150 = -30. Money left is then held at 0 and
    // the 30 appears as remaining arrears, the text message also says 0, and only the saved
    // balance goes negative.
    QTest::newRow("owes 150, 30 left")
        << 100.0 << 20.0 << -150.0 << 150.0 << 120.0 << 0.0 << 0.0 << 30.0 << 0.0 << -30.0;
    // As doubles, 0.1 + 0.2 is not exactly 0.3. The comparison of doubles allows for a last-digit
    // difference of that kind, but an expected 0.0 is matched by zero alone.
    QTest::newRow("cents") << 0.1 << 0.2 << 0.0 << 0.0 << 0.3 << 0.0 << 0.3 << 0.0 << 0.3 << 0.3;
}

// Builds one top-up and follows it through the outputs made from it: request, receipt job, text
// message, push message and opener's record. The expected figures come from the row; names, ids
// and pay way are the same for each row.
void TestTopUpAndNewMemberRules::workedRows()
{
    QFETCH(double, amount);
    QFETCH(double, gift);
    QFETCH(double, balance);
    TopUp t;
    t.clientId = QStringLiteral("C0003");
    t.clientCode = QStringLiteral("8003");
    t.amount = Money::fromYuan(amount);
    t.gift = Money::fromYuan(gift);
    t.balance = Money::fromYuan(balance);
    // The pay way is visible in two places below: as TopUpType 2 in the request and as the account
    // name 银联卡 on the receipt.
    t.payWay = Bank;
    // A fixed id, so that the request can be shown to carry the caller's own bill id and not one
    // made while building it.
    t.tillBillId = QStringLiteral("6f1c1a52-3a3b-4a51-9a53-2a0c5ad0b1e1");

    // record(t) works out the figures once, and the same record feeds the request, the receipt and
    // both messages, which is why their amounts can be checked against one row.
    const QJsonObject r = MemberApi::topUpRequest(record(t));
    QTEST(r.value(QStringLiteral("Arrears")).toDouble(), "arrears");
    QTEST(r.value(QStringLiteral("RemainPreAmt")).toDouble(), "remainPreAmt");
    // This key starts with a small letter, unlike its neighbours, and JSON keys are
    // case-sensitive. A missing key reads as 0, so the row "owes 30, cleared", which expects 70,
    // is the one that proves the key is there.
    QTEST(r.value(QStringLiteral("arrearsRemainPreAmt")).toDouble(), "arrearsRemainPreAmt");
    QCOMPARE(r.value(QStringLiteral("AmtCurReceive")).toDouble(), amount);
    QCOMPARE(r.value(QStringLiteral("FavAmt")).toDouble(), gift);
    // QJsonValue comparison is strict about type: TopUpType has to be the number 2, while Type and
    // ClientType below have to be the text "2".
    QCOMPARE(r.value(QStringLiteral("TopUpType")), QJsonValue(2));
    QCOMPARE(r.value(QStringLiteral("Type")), QJsonValue(QStringLiteral("2")));
    QCOMPARE(r.value(QStringLiteral("ClientType")), QJsonValue(QStringLiteral("2")));
    QCOMPARE(r.value(QStringLiteral("ClientId")), QJsonValue(QStringLiteral("C0003")));
    QCOMPARE(r.value(QStringLiteral("ClientCode")), QJsonValue(QStringLiteral("8003")));
    QCOMPARE(r.value(QStringLiteral("CreateUserId")), QJsonValue(QStringLiteral("U7")));
    QCOMPARE(r.value(QStringLiteral("DeviceId")), QJsonValue(QStringLiteral("D9")));
    QCOMPARE(r.value(QStringLiteral("ContactId")), QJsonValue(QStringLiteral("CT1")));
    QCOMPARE(r.value(QStringLiteral("SOBId")), QJsonValue(QStringLiteral("SOB1")));
    QCOMPARE(r.value(QStringLiteral("TillBillId")).toString(), t.tillBillId);

    // The two parts of the reply go different ways: the number CZ1 is printed on the receipt, and
    // the id RC1 becomes the push message's BusinessId.
    MemberApi::TopUpReply answer;
    answer.receiveNo = QStringLiteral("CZ1");
    answer.receiveId = QStringLiteral("RC1");
    // Gathers what is known only after the top-up was stored. The 600 comes back as
    // RemainTotalPoints. The "100" is the amount as text and stays the same in the row that pays
    // 0.1, so the text message's Amt is shown to come from this argument and not from t.amount.
    const MemberApi::TopUpStored told =
        stored(t, QStringLiteral("王芳"), answer, QStringLiteral("2026-3-5 09:04:01"), 600,
               QStringLiteral("100"), QStringLiteral("10"));
    // The print settings are handed in as an object and must come back nested under PrintSet, not
    // mixed into the job's own keys.
    const QJsonObject job = MemberApi::topUpReceiptJob(
        record(t), told, QJsonObject{{QStringLiteral("NowPrint"), 1}});
    QCOMPARE(job.value(QStringLiteral("BillType")), QJsonValue(3));
    QTEST(job.value(QStringLiteral("RemainAmt")).toDouble(), "remainAmt");
    QTEST(job.value(QStringLiteral("RemainArrears")).toDouble(), "remainArrears");
    // The receipt's code and name carry two trailing spaces, and the comparison is exact, so
    // trimming them in the job would fail here.
    QCOMPARE(job.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8003  "));
    QCOMPARE(job.value(QStringLiteral("ClientName")).toString(), QStringLiteral("王芳  "));
    QCOMPARE(job.value(QStringLiteral("AccountName")).toString(), QStringLiteral("银联卡"));
    QCOMPARE(job.value(QStringLiteral("ReceiveNo")).toString(), QStringLiteral("CZ1"));
    QCOMPARE(job.value(QStringLiteral("PrintSet")).toObject().value(QStringLiteral("NowPrint")),
             QJsonValue(1));

    const QJsonObject sms = MemberApi::topUpSmsMessage(record(t), told);
    // The balance in the text message never shows a debt: the row that still owes 30 expects 0
    // here, where the saved record has -30.
    QTEST(sms.value(QStringLiteral("Balance")).toDouble(), "smsBalance");
    QCOMPARE(sms.value(QStringLiteral("Type")), QJsonValue(4));
    QCOMPARE(sms.value(QStringLiteral("Amt")), QJsonValue(QStringLiteral("100")));
    QCOMPARE(sms.value(QStringLiteral("UserId")), QJsonValue(QStringLiteral("U7")));

    // The push message repeats the receipt's pair of money left and debt left, so the two are
    // checked against the same columns.
    const QJsonObject wechat = MemberApi::topUpPushMessage(record(t), told);
    QTEST(wechat.value(QStringLiteral("RemainAmt")).toDouble(), "remainAmt");
    QTEST(wechat.value(QStringLiteral("RemainArrears")).toDouble(), "remainArrears");
    QCOMPARE(wechat.value(QStringLiteral("BusinessId")), QJsonValue(QStringLiteral("RC1")));
    QCOMPARE(wechat.value(QStringLiteral("RemainTotalPoints")).toDouble(), 600.0);

    // The opener gets the member's id and the new signed balance, with state true to mark success.
    const QJsonObject saved = displayRecord(savedRecord(t));
    QTEST(saved.value(QStringLiteral("Balance")).toDouble(), "savedBalance");
    QCOMPARE(saved.value(QStringLiteral("state")), QJsonValue(true));
    QCOMPARE(saved.value(QStringLiteral("id")), QJsonValue(QStringLiteral("C0003")));
    // The whole object is compared, so a failed top-up must report exactly these two keys: state
    // false and the balance as it was before, with no id.
    QCOMPARE(displayRecord(failedRecord(Money::fromYuan(balance))),
             (QJsonObject{{QStringLiteral("state"), false}, {QStringLiteral("Balance"), balance}}));
}

// The amounts are given as text because the question quotes them. The balance chooses the wording:
// at zero or above it names the pay way and both amounts, below zero it explains how the debt is
// offset. In these rows showAmounts is false only where the top-up clears the debt.
void TestTopUpAndNewMemberRules::confirmation_data()
{
    QTest::addColumn<int>("payWay");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("showAmounts");

    // The amounts are quoted as typed: "100.00" keeps its zeros here, and "200" in the next row
    // gains none. Pay way 1 reads 现金 and 4 reads 微信.
    QTest::newRow("balance 0, cash") << 1 << 0.0 << "100.00"
                                     << "0.00"
                                     << "确认为会员 张三    现金充值100.00元，赠送0.00元？" << true;
    QTest::newRow("WeChat Pay") << 4 << 20.0 << "200"
                                << "20"
                                << "确认为会员 张三    微信充值200元，赠送20元？" << true;
    // -50 + 30 = -20, so the question speaks of 20 still owed, without a minus sign.
    QTest::newRow("owes 50, pays 30")
        << 1 << -50.0 << "30"
        << "0"
        << "会员 张三   欠款50元，本次充值将做抵消，抵消后该会员剩余欠款为20元，是否确认？" << true;
    // The border case: -50 + 50 = 0 counts as cleared, so the wording changes from remaining debt
    // to remaining balance and showAmounts turns false.
    QTest::newRow("owes 50, pays 50")
        << 2 << -50.0 << "50"
        << "0"
        << "会员 张三   欠款50元，本次充值将做抵消，抵消后该会员余额为0元，是否确认？" << false;
    // The gift counts towards the debt too: 30 alone would leave 20 owed, but -50 + 30 + 30 leaves
    // a balance of 10.
    QTest::newRow("owes 50, pays 30 with 30 given")
        << 1 << -50.0 << "30"
        << "30"
        << "会员 张三   欠款50元，本次充值将做抵消，抵消后该会员余额为10元，是否确认？" << false;
    QTest::newRow("owes 12.5") << 1 << -12.5 << "10"
                               << "0"
                               << "会员 张三   欠款12.5元，本次充值将做抵消，抵消后该会员剩余欠款为"
                                  "2.5元，是否确认？"
                               << true;
    // Every digit: no exponent, however large the debt.
    QTest::newRow("owes two and a half million")
        << 1 << -2500000.0 << "100"
        << "0"
        << "会员 张三   "
           "欠款2500000元，本次充值将做抵消，抵消后该会员剩余欠款为2499900元，是否确认？"
        << true;
}

void TestTopUpAndNewMemberRules::confirmation()
{
    QFETCH(int, payWay);
    QFETCH(double, balance);
    QFETCH(QString, amount);
    QFETCH(QString, gift);
    // The name is qualified because the test slot confirmation would otherwise hide the function.
    // Each amount goes in twice: as text for the wording and as Money for the sum that decides
    // which wording applies.
    const Confirmation c = ClientPayRules::confirmation(
        QStringLiteral("张三"), payWay, amount, gift, Money::fromText(amount),
        Money::fromText(gift), Money::fromYuan(balance));
    QTEST(c.text, "text");
    QTEST(c.showAmounts, "showAmounts");
}

// The focus column names the box the cashier is sent back to. An accepted input has an empty
// message and Field::None.
void TestTopUpAndNewMemberRules::topUpChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Field>("focus");

    QTest::newRow("good") << "100.00"
                          << "0.00" << QString() << Field::None;
    // A single space counts as no amount, so it gets the "empty" message and not the one for a
    // malformed number.
    QTest::newRow("no amount") << " "
                               << "0"
                               << "充值金额不能为空！" << Field::Amount;
    QTest::newRow("no gift") << "100"
                             << ""
                             << "赠送金额必须为数字！" << Field::Gift;
    QTest::newRow("amount not a number") << "1.2.3"
                                         << "0"
                                         << "请输入正确的充值金额！" << Field::Amount;
    // A minus sign makes the gift malformed, so there is no separate message for a negative one. A
    // gift of 0 is fine, as the "good" row shows.
    QTest::newRow("gift not a number") << "10"
                                       << "-1"
                                       << "请输入正确的赠送金额！" << Field::Gift;
    // Unlike the gift, the amount may not be 0, and a gift of 5 beside it does not make up for
    // that.
    QTest::newRow("amount 0") << "0"
                              << "5"
                              << "充值金额必须大于0！" << Field::Amount;
    QTest::newRow("amount a million") << "1000000"
                                      << "0"
                                      << "充值金额必须小于1000000！" << Field::Amount;
    // The limit is exclusive and applies to the two figures separately: together they come to
    // 1999999.98 and still pass, while 1000000 in either box is refused.
    QTest::newRow("just below a million") << "999999.99"
                                          << "999999.99" << QString() << Field::None;
    QTest::newRow("gift a million") << "10"
                                    << "1000000"
                                    << "赠送金额必须小于1000000！" << Field::Gift;
}

void TestTopUpAndNewMemberRules::topUpChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, gift);
    const InputRefusal r = checkInput(amount, gift);
    QTEST(r.message, "message");
    QTEST(r.focus, "focus");
}

// The field column names the one member of goodMember() to replace with value; an empty name
// replaces nothing. Month and day have columns of their own, because the birthday check looks at
// the two together.
void TestTopUpAndNewMemberRules::newMemberChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("message");
    QTest::addColumn<NewMemberField>("focus");

    const QString birthday = QStringLiteral("请输入正确的生日");
    QTest::newRow("good") << ""
                          << ""
                          << ""
                          << "" << QString() << NewMemberField::None;
    QTest::newRow("no card") << "code"
                             << ""
                             << ""
                             << ""
                             << "请输入会员卡号" << NewMemberField::Code;
    QTest::newRow("card with a blank")
        << "code"
        << "90 01"
        << ""
        << ""
        << "请输入正确的会员卡号，正确的格式为字母数字组合" << NewMemberField::Code;
    QTest::newRow("no name") << "name"
                             << ""
                             << ""
                             << ""
                             << "请输入会员姓名" << NewMemberField::Name;
    // A refusal can come with focus None: a forbidden character in the name has a message but
    // sends the cashier to no box. Only an empty message means the input was accepted.
    QTest::newRow("name with a blank") << "name"
                                       << "赵 六"
                                       << ""
                                       << ""
                                       << "姓名不能含有非法字符" << NewMemberField::None;
    QTest::newRow("name with a point") << "name"
                                       << "Mr.Zhao"
                                       << ""
                                       << ""
                                       << "姓名不能含有非法字符" << NewMemberField::None;
    QTest::newRow("name with an at sign") << "name"
                                          << "zhao@6"
                                          << ""
                                          << ""
                                          << "姓名不能含有非法字符" << NewMemberField::None;
    QTest::newRow("name with - and _") << "name"
                                       << "zhao-liu_6"
                                       << ""
                                       << "" << QString() << NewMemberField::None;
    // The form has no year, so 2-29 has to be accepted, while 2-30 below is refused. A wrong day
    // is reported on the Month box as well.
    QTest::newRow("2-29") << ""
                          << ""
                          << "2"
                          << "29" << QString() << NewMemberField::None;
    QTest::newRow("12-31") << ""
                           << ""
                           << "12"
                           << "31" << QString() << NewMemberField::None;
    QTest::newRow("2-30") << ""
                          << ""
                          << "2"
                          << "30" << birthday << NewMemberField::Month;
    QTest::newRow("4-31") << ""
                          << ""
                          << "4"
                          << "31" << birthday << NewMemberField::Month;
    QTest::newRow("month 0") << ""
                             << ""
                             << "0"
                             << "5" << birthday << NewMemberField::Month;
    QTest::newRow("month 13") << ""
                              << ""
                              << "13"
                              << "5" << birthday << NewMemberField::Month;
    QTest::newRow("day 0") << ""
                           << ""
                           << "3"
                           << "0" << birthday << NewMemberField::Month;
    // The birthday is judged only when both parts are filled in. Month 13 is refused with day 5
    // above, but passes here because the day is empty.
    QTest::newRow("month without day") << ""
                                       << ""
                                       << "13"
                                       << "" << QString() << NewMemberField::None;
    // A missing level sends the cashier to the Discount box, the same focus as a missing discount;
    // only the message tells the two apart.
    QTest::newRow("no level") << "rank"
                              << ""
                              << ""
                              << ""
                              << "请选择会员等级" << NewMemberField::Discount;
    QTest::newRow("no discount") << "discount"
                                 << ""
                                 << ""
                                 << ""
                                 << "请输入会员折扣" << NewMemberField::Discount;
    QTest::newRow("discount 101") << "discount"
                                  << "101"
                                  << ""
                                  << ""
                                  << "请输入合法的会员折扣，0~100" << NewMemberField::Discount;
    // Both ends of the range are allowed: 0 here and 100 in goodMember(). The first refused whole
    // number is 101.
    QTest::newRow("discount 0") << "discount"
                                << "0"
                                << ""
                                << "" << QString() << NewMemberField::None;
    QTest::newRow("discount 92.5") << "discount"
                                   << "92.5"
                                   << ""
                                   << "" << QString() << NewMemberField::None;
    // A fraction is allowed, as in 92.5, but a point with no digit after it is not.
    QTest::newRow("discount 92.") << "discount"
                                  << "92."
                                  << ""
                                  << ""
                                  << "请输入合法的会员折扣，0~100" << NewMemberField::Discount;
    QTest::newRow("discount not a number")
        << "discount"
        << "九五"
        << ""
        << ""
        << "请输入合法的会员折扣，0~100" << NewMemberField::Discount;
    QTest::newRow("points with a fraction") << "points"
                                            << "1.5"
                                            << ""
                                            << ""
                                            << "请输入正确初始积分" << NewMemberField::Points;
    // The limit itself is already refused: 1000000000 is exactly 10亿. It has its own message,
    // apart from the one for points that are not a whole number.
    QTest::newRow("points of a billion")
        << "points"
        << "1000000000"
        << ""
        << ""
        << "请输入正确初始积分，不能超过10亿" << NewMemberField::Points;
    // The first failing check answers: no card and a bad birthday say "card".
    QTest::newRow("first check wins") << "code"
                                      << ""
                                      << "2"
                                      << "30"
                                      << "请输入会员卡号" << NewMemberField::Code;
}

// Starts from a valid member, applies the row's single change and compares both message and focus,
// so the order of the checks is tested along with their wording.
void TestTopUpAndNewMemberRules::newMemberChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    NewMemberInput in = goodMember();
    QFETCH(QString, month);
    QFETCH(QString, day);
    in.month = month;
    in.day = day;
    // A field name that matches no branch changes nothing and raises no error. That is what the
    // birthday rows rely on, but a misspelt name in a new row would quietly test the good member.
    if (field == QLatin1String("code"))
        in.code = value;
    else if (field == QLatin1String("name"))
        in.name = value;
    else if (field == QLatin1String("rank"))
        in.rankId = value;
    else if (field == QLatin1String("discount"))
        in.discount = value;
    else if (field == QLatin1String("points"))
        in.points = value;
    const ClientRules::NewMemberRefusal r = ClientRules::checkNewMember(in);
    QTEST(r.message, "message");
    QTEST(r.focus, "focus");
}

// Checks the request body for a new member with and without a full birthday, then the welcome
// message and the time format it is sent with.
void TestTopUpAndNewMemberRules::newMemberBody()
{
    NewMemberInput in = goodMember();
    in.month = QStringLiteral("2");
    in.day = QStringLiteral("29");
    // The second argument comes out as BirthType, 1 here and 0 further down. The birthday is
    // joined without padding or year: month 2 and day 29 give "2-29".
    QJsonObject body = MemberApi::newMemberRequest(ClientRules::newMember(in, 1));
    QCOMPARE(body.value(QStringLiteral("ClientBirth")), QJsonValue(QStringLiteral("2-29")));
    QCOMPARE(body.value(QStringLiteral("BirthType")), QJsonValue(1));
    QCOMPARE(body.value(QStringLiteral("Type")), QJsonValue(QStringLiteral("2")));
    // Discount and points stay the text that was typed, so a body holding the number 100 would
    // fail this strict comparison.
    QCOMPARE(body.value(QStringLiteral("DiscountRate")), QJsonValue(QStringLiteral("100")));
    QCOMPARE(body.value(QStringLiteral("InitPoints")), QJsonValue(QStringLiteral("0")));
    QCOMPARE(body.value(QStringLiteral("CreateUserId")), QJsonValue(QStringLiteral("U7")));
    QCOMPARE(body.value(QStringLiteral("APPid")), QJsonValue(QStringLiteral("1")));
    // A month without its day is no birthday; the type still goes.
    in.day.clear();
    body = MemberApi::newMemberRequest(ClientRules::newMember(in, 0));
    QVERIFY(!body.contains(QStringLiteral("ClientBirth")));
    QCOMPARE(body.value(QStringLiteral("BirthType")), QJsonValue(0));

    const QJsonObject sms =
        MemberApi::newMemberSmsMessage(QStringLiteral("C0009"), QStringLiteral("2026-3-5 09:04:01"));
    QCOMPARE(sms.value(QStringLiteral("Type")), QJsonValue(2));
    QCOMPARE(sms.value(QStringLiteral("ClientId")), QJsonValue(QStringLiteral("C0009")));
    // Amt is the number 0 here, whereas the top-up message carries its amount as text.
    QCOMPARE(sms.value(QStringLiteral("Amt")), QJsonValue(0));
    // Month and day are written without leading zeros, but hour, minute and second have two
    // digits: 9:04:01 on 5 March becomes "2026-3-5 09:04:01".
    QCOMPARE(dateTimeText(QDateTime(QDate(2026, 3, 5), QTime(9, 4, 1))),
             QStringLiteral("2026-3-5 09:04:01"));
}

// Supplies main(). The .moc include has to follow because the Q_OBJECT class is declared in this
// .cpp and not in a header.
QTEST_MAIN(TestTopUpAndNewMemberRules)
#include "tst_topupandnewmemberrules.moc"
