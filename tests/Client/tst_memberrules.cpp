// The member windows' rules that need no screen: the member record copied from the
// server's reply, what the card shows, the editor's checks in their order and the body
// it saves, and what the level picker hands back.

#include "AppProperty.h"
#include "Client/clientrules.h"
#include "HttpClient.h"
#include "Session.h"
#include "api/clientrecord.h"

#include <QtTest>

using ClientRules::EditInput;

namespace {

// An input the editor accepts: a member in use, rate 95, level R02.
EditInput goodInput()
{
    // The edit tests start from this input and change what they need, so it must pass every check
    // by itself. If a new rule refused it, rows aimed at other fields would fail with that rule's
    // message.
    EditInput in;
    in.code = QStringLiteral("8001");
    in.name = QStringLiteral("张伟");
    in.tel = QStringLiteral("13800138001");
    in.month = QStringLiteral("3");
    in.day = QStringLiteral("15");
    in.discount = QStringLiteral("95");
    in.rankId = QStringLiteral("R02");
    // A member in use keeps the card number out of the checks. Tests of the card rules must set
    // this to false first.
    in.inUse = true;
    return in;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot named with _data before
// its namesake, which then runs once per row. The two names must therefore change together.
// Nothing is reset between slots, so the login values editBody() writes stay set for those that
// follow it.
class TestMemberRules : public QObject
{
    Q_OBJECT

private slots:
    void recordFromServer();
    void shortened_data();
    void shortened();
    void balanceAndBirthday();
    void editChecks_data();
    void editChecks();
    void everyMonthHasADay31();
    void birthText_data();
    void birthText();
    void editBody();
    void rankRate_data();
    void rankRate();
    void rankColumns();
};

void TestMemberRules::recordFromServer()
{
    // The reply mixes whole numbers, fractions, a negative amount and a number sent as text,
    // because the copy must change the key names and leave the value types alone.
    const QJsonObject server{
        {QStringLiteral("birthtype"), 1},
        {QStringLiteral("clientaddress"), QStringLiteral("幸福路88号")},
        {QStringLiteral("clientbirth"), QStringLiteral("8-15")},
        {QStringLiteral("clientcode"), QStringLiteral("8003")},
        {QStringLiteral("clientemail"), QStringLiteral("a@b.c")},
        {QStringLiteral("clientid"), QStringLiteral("C0003")},
        {QStringLiteral("clientname"), QStringLiteral("王芳")},
        {QStringLiteral("clientstate"), QStringLiteral("1")}, // as text: kept as text
        {QStringLiteral("clientremark"), QStringLiteral("备注")},
        {QStringLiteral("clienttel"), QStringLiteral("13911112222")},
        {QStringLiteral("discountrate"), 88.5},
        {QStringLiteral("initpoints"), 0},
        {QStringLiteral("isopenmicro"), 1},
        {QStringLiteral("preamt"), -50.25},
        {QStringLiteral("rankid"), QStringLiteral("R03")},
        {QStringLiteral("rankname"), QStringLiteral("钻石会员")},
        {QStringLiteral("receamt"), 300},
        {QStringLiteral("receivablesamt"), 50.25},
        // totalpoints left out: it stays out
        {QStringLiteral("unknownkey"), QStringLiteral("dropped")},
    };
    const QJsonObject r = ClientRecord::fromServer(server);
    // QJsonObject::keys() is sorted, so this list must stay alphabetical. It has 19 names: the 19
    // server keys, less the unknown one, plus BalanceAmt, which the server does not send.
    const QStringList expectedKeys{"BalanceAmt",   "BirthType",   "ClientAddress", "ClientBirth",
                                   "ClientCode",   "ClientEmail", "ClientId",      "ClientName",
                                   "ClientRemark", "ClientState", "ClientTel",     "DiscountRate",
                                   "InitPoints",   "IsOpenMicro", "PreAmt",        "RankId",
                                   "RankName",     "ReceAmt",     "ReceivablesAmt"};
    // Comparing the whole list catches a key too many as well as a missing one; totalpoints,
    // absent from the reply, must not turn up with a default.
    QCOMPARE(r.keys(), expectedKeys);
    QCOMPARE(r.value(QStringLiteral("PreAmt")), QJsonValue(-50.25));
    // BalanceAmt repeats preamt with its sign. The reply's receivablesamt is +50.25, so taking the
    // balance from there would fail here.
    QCOMPARE(r.value(QStringLiteral("BalanceAmt")), QJsonValue(-50.25));
    // QJsonValue compares the type too: the text "1" does not equal the number 1, which BirthType
    // below must be.
    QCOMPARE(r.value(QStringLiteral("ClientState")), QJsonValue(QStringLiteral("1")));
    QCOMPARE(r.value(QStringLiteral("BirthType")), QJsonValue(1));
    QCOMPARE(r.value(QStringLiteral("DiscountRate")), QJsonValue(88.5));
    QCOMPARE(r.value(QStringLiteral("ClientAddress")), QJsonValue(QStringLiteral("幸福路88号")));
}

void TestMemberRules::shortened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("longest");
    QTest::addColumn<QString>("shown");
    QTest::newRow("card of 13") << "1234567890123" << 13 << "1234567890123";
    // The limit decides whether to cut, not how long the result is. 14 characters exceed 13, so 12
    // are kept and three dots added, 15 in all; a text of exactly 13 stays whole.
    QTest::newRow("card of 14") << "12345678901234" << 13 << "123456789012...";
    QTest::newRow("name of 9") << "一二三四五六七八九" << 9 << "一二三四五六七八九";
    // Chinese characters count one each, like digits: 10 exceed 9, so 8 are kept before the dots.
    QTest::newRow("name of 10") << "一二三四五六七八九十" << 9 << "一二三四五六七八...";
    QTest::newRow("empty") << "" << 13 << "";
}

void TestMemberRules::shortened()
{
    QFETCH(QString, text);
    QFETCH(int, longest);
    QFETCH(QString, shown);
    QCOMPARE(ClientRules::shortened(text, longest), shown);
}

void TestMemberRules::balanceAndBirthday()
{
    // The amount is in hundredths: -1250 is shown as 12.50 without a minus, and the title alone
    // tells that it is owed.
    ClientRules::BalanceText b = ClientRules::balanceText(Money::fromFen(-1250));
    QCOMPARE(b.title, QStringLiteral("欠款"));
    QCOMPARE(b.amount, QStringLiteral("￥12.50"));
    // Zero is not a debt: it takes the title of a stored balance.
    b = ClientRules::balanceText(Money());
    QCOMPARE(b.title, QStringLiteral("储值余额"));
    QCOMPARE(b.amount, QStringLiteral("￥0.00"));
    // Large amounts get no thousands separators.
    b = ClientRules::balanceText(Money::fromFen(234567850));
    QCOMPARE(b.amount, QStringLiteral("￥2345678.50"));

    // The two samples put a one-digit and a two-digit number on each side of the dash; neither is
    // padded with zeros.
    QCOMPARE(ClientRules::birthdayShown(QStringLiteral("3-15")), QStringLiteral("3月15日"));
    QCOMPARE(ClientRules::birthdayShown(QStringLiteral("12-1")), QStringLiteral("12月1日"));
}

void TestMemberRules::editChecks_data()
{
    // The field column selects a branch in editChecks(), and an empty refusal means the input is
    // accepted.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("focus");

    // The focus travels as an int, a type the test table can hold without registering the enum as
    // a metatype.
    const int none = int(ClientRules::EditField::None);
    const int discount = int(ClientRules::EditField::Discount);
    const int code = int(ClientRules::EditField::Code);
    // An empty field name matches no branch, so the unchanged good input is checked.
    QTest::newRow("accepted") << ""
                              << ""
                              << "" << none;
    QTest::newRow("month 0") << "month"
                             << "0"
                             << "请输入合法的生日日期" << none;
    QTest::newRow("month 13") << "month"
                              << "13"
                              << "请输入合法的生日日期" << none;
    QTest::newRow("month 1a") << "month"
                              << "1a"
                              << "请输入合法的生日日期" << none;
    // QString::toInt() would read "+5" as 5, so a check built on it alone would let this row
    // through.
    QTest::newRow("month +5") << "month"
                              << "+5"
                              << "请输入合法的生日日期" << none;
    QTest::newRow("day 0") << "day"
                           << "0"
                           << "请输入合法的生日日期" << none;
    QTest::newRow("day 32") << "day"
                            << "32"
                            << "请输入合法的生日日期" << none;
    // The month stays 3 while the day is emptied: half a birthday is refused, while the next row
    // leaves out both and passes.
    QTest::newRow("month only") << "day"
                                << ""
                                << "请输入合法的生日日期" << none;
    QTest::newRow("no birthday") << "birthday"
                                 << ""
                                 << "" << none;
    // 100 is still allowed; the limit lies between it and the 100.01 refused below.
    QTest::newRow("discount 100") << "discount"
                                  << "100"
                                  << "" << none;
    QTest::newRow("discount 99.5") << "discount"
                                   << "99.5"
                                   << "" << none;
    QTest::newRow("discount 0") << "discount"
                                << "0"
                                << "折扣率不能为0" << none;
    // Zero is recognised by value, not by spelling: "0.00" gets the same message as "0".
    QTest::newRow("discount 0.00") << "discount"
                                   << "0.00"
                                   << "折扣率不能为0" << none;
    QTest::newRow("discount 100.01") << "discount"
                                     << "100.01"
                                     << "折扣格式不合法" << none;
    // An empty or unreadable rate sends the focus to the discount field, whereas a readable one
    // that is zero or above 100 names no field.
    QTest::newRow("discount empty") << "discount"
                                    << ""
                                    << "折扣率不能为空" << discount;
    QTest::newRow("discount text") << "discount"
                                   << "九五"
                                   << "折扣率必须为数字" << discount;
    // A minus sign makes the text count as no number, so this gets the message for text and not
    // the one for a wrong range.
    QTest::newRow("discount negative") << "discount"
                                       << "-5"
                                       << "折扣率必须为数字" << discount;
    QTest::newRow("name with a blank") << "name"
                                       << "张 伟"
                                       << "姓名不能含有非法字符" << none;
    QTest::newRow("name with a dot") << "name"
                                     << "Zhang.W"
                                     << "姓名不能含有非法字符" << none;
    QTest::newRow("ascii name") << "name"
                                << "Zhang-Wei_2"
                                << "" << none;
    QTest::newRow("empty name") << "name"
                                << ""
                                << "必填项不能为空" << none;
    // The empty name is only noticed after the discount.
    QTest::newRow("empty name, discount 0") << "name+discount"
                                            << "0"
                                            << "折扣率不能为0" << none;
    QTest::newRow("tel with a dash") << "tel"
                                     << "138-0013"
                                     << "请输入合法的位手机号" << none;
    // The phone number is optional, but one that is typed must pass the check above.
    QTest::newRow("empty tel") << "tel"
                               << ""
                               << "" << none;
    QTest::newRow("no level") << "rank"
                              << ""
                              << "请选择会员等级" << none;
    // The card number counts only while it may be edited.
    QTest::newRow("in use, odd card") << "code in use"
                                      << "80-01"
                                      << "" << none;
    // The "code" rows also mark the member as not in use, which is what brings the card number
    // into the checks.
    QTest::newRow("unused, empty card") << "code"
                                        << ""
                                        << "请输入会员卡号" << code;
    QTest::newRow("unused, odd card") << "code"
                                      << "80-01"
                                      << "请输入正确的会员卡号，正确的格式为字母数字组合" << code;
    QTest::newRow("unused, card A8001") << "code"
                                        << "A8001"
                                        << "" << none;
}

void TestMemberRules::editChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    QFETCH(int, focus);
    // A fresh input per row keeps one row's change out of the next.
    EditInput in = goodInput();
    // A new field name in the table needs a branch here; without one the row would check the
    // unchanged good input.
    if (field == QLatin1String("month"))
        in.month = value;
    else if (field == QLatin1String("day"))
        in.day = value;
    else if (field == QLatin1String("birthday"))
        in.month = in.day = value;
    else if (field == QLatin1String("discount"))
        in.discount = value;
    else if (field == QLatin1String("name"))
        in.name = value;
    else if (field == QLatin1String("name+discount"))
        in.name.clear(), in.discount = value;
    else if (field == QLatin1String("tel"))
        in.tel = value;
    else if (field == QLatin1String("rank"))
        in.rankId = value;
    else if (field == QLatin1String("code in use"))
        in.code = value;
    else if (field == QLatin1String("code"))
        in.code = value, in.inUse = false;
    const ClientRules::Refusal r = ClientRules::checkEdit(in);
    QCOMPARE(r.message, refusal);
    QCOMPARE(int(r.focus), focus);
}

void TestMemberRules::everyMonthHasADay31()
{
    // The day is checked against 1 to 31 without regard to the month, so even 31 February, month 2
    // with day 31, is accepted.
    EditInput in = goodInput();
    in.day = QStringLiteral("31");
    for (int month = 1; month <= 12; ++month) {
        in.month = QString::number(month);
        QCOMPARE(ClientRules::checkEdit(in).message, QString());
    }
}

void TestMemberRules::birthText_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("birth");
    QTest::newRow("3-15") << "3"
                          << "15"
                          << "3-15";
    // Both parts lose their leading zeros: "03" and "05" give "3-5".
    QTest::newRow("leading zeros") << "03"
                                   << "05"
                                   << "3-5";
    // No birthday gives an empty text, not a lone dash.
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestMemberRules::birthText()
{
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, birth);
    QCOMPARE(ClientRules::birthText(month, day), birth);
}

void TestMemberRules::editBody()
{
    // The request takes the cashier's ContactId from the session and not from the record, so it
    // must be set before the body is built.
    Session::current().login().ContactId = QStringLiteral("M1");
    Session::current().login().SOBId = QStringLiteral("S1");
    EditInput in = goodInput();
    in.name = QStringLiteral(" 张伟"); // sent as typed
    // The typed card number differs from the stored 8001 passed below, so the body shows which of
    // the two was sent.
    in.code = QStringLiteral("9999");
    in.discount = QStringLiteral("92.5");
    // This path does not go through checkEdit(), so the leading blank in the name reaches the body
    // untouched.
    QJsonObject body = MemberApi::editRequest(ClientRules::editRecord(
        in, QStringLiteral("C0001"), QStringLiteral("8001"), 1, QStringLiteral("1280.00")));
    QStringList keys = body.keys();
    QStringList expected{"APPid",      "BirthType", "ClientBirth", "ClientCode", "ClientId",
                         "ClientName", "ClientTel", "ClientType",  "ContactId",  "InitPoints",
                         "RankId",     "Rate",      "SOBId"};
    QCOMPARE(keys, expected);
    QCOMPARE(body.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8001"));
    QCOMPARE(body.value(QStringLiteral("ClientName")).toString(), QStringLiteral(" 张伟"));
    // toString() gives an empty text for a JSON number, so this also requires the value to be sent
    // as text.
    QCOMPARE(body.value(QStringLiteral("ClientType")).toString(), QStringLiteral("2"));
    QCOMPARE(body.value(QStringLiteral("ClientBirth")).toString(), QStringLiteral("3-15"));
    QCOMPARE(body.value(QStringLiteral("BirthType")), QJsonValue(1));
    QCOMPARE(body.value(QStringLiteral("Rate")), QJsonValue(92.5));
    // The points come in as the text "1280.00" and must leave as the number 1280.
    QCOMPARE(body.value(QStringLiteral("InitPoints")), QJsonValue(1280));
    QCOMPARE(body.value(QStringLiteral("ContactId")).toString(), QStringLiteral("M1"));

    // A member never used sends the card number typed.
    in.inUse = false;
    body = MemberApi::editRequest(ClientRules::editRecord(
        in, QStringLiteral("C0001"), QStringLiteral("8001"), 0, QStringLiteral("35")));
    QCOMPARE(body.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("9999"));
    QCOMPARE(body.value(QStringLiteral("InitPoints")), QJsonValue(35));
}

void TestMemberRules::rankRate_data()
{
    QTest::addColumn<QJsonValue>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("95") << QJsonValue(95) << "95";
    QTest::newRow("95.5") << QJsonValue(95.5) << "95.5";
    QTest::newRow("text 90") << QJsonValue(QStringLiteral("90")) << "90";
    // Text is read as a number and written anew, which drops the trailing zero.
    QTest::newRow("text 92.50") << QJsonValue(QStringLiteral("92.50")) << "92.5";
    // Undefined is what QJsonObject::value() returns for an absent key; like null and unreadable
    // text it gives an empty text, not "0".
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("unreadable") << QJsonValue(QStringLiteral("九折")) << "";
}

void TestMemberRules::rankRate()
{
    QFETCH(QJsonValue, rate);
    QFETCH(QString, text);
    QCOMPARE(ClientRecord::rateText(rate), text);
}

void TestMemberRules::rankColumns()
{
    // With 7 the columns add up to 582 of 600, leaving 18 free; with 6 or 1 they fill all 600 (229
    // + 269 + 102). The braced lists need their outer parentheses, or the macro would split them
    // at the commas.
    QCOMPARE(ClientRules::rankColumnWidths(7, 600), (QVector<int>{246, 246, 90}));
    // The first two columns follow the width, 41% rounded down (246 of 600, 239 of 583), while the
    // third stays at 90.
    QCOMPARE(ClientRules::rankColumnWidths(20, 583), (QVector<int>{239, 239, 90}));
    QCOMPARE(ClientRules::rankColumnWidths(6, 600), (QVector<int>{229, 269, 102}));
    QCOMPARE(ClientRules::rankColumnWidths(1, 600), (QVector<int>{229, 269, 102}));
}

QTEST_GUILESS_MAIN(TestMemberRules)
#include "tst_memberrules.moc"
