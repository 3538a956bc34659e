// Members on the sale screen against the local back office: the member query and its
// keys, binding by card number or phone (one, several, none, a stopped member, a failed
// query), the member panel in both layouts, the lines priced for the member and back for
// the guest, the rate edited in the member card, dropping the member with an emptied
// bill, and the member's name button.

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Client/ClientPayForm.h"
#include "Client/clientinfo.h"
#include "Client/selectclient.h"
#include "HttpClient.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "StringUtil.h"
#include "Widgets/tablemodelfactory.h"
#include "clock.h"
#include "os/Restart.h"
#include "sale/salepricing.h"
#include "salewindow.h"
#include "settings/shopsettings.h"

#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUuid>
#include <QtTest>

#include <memory>

using salewindow::child;
using salewindow::product;
using salewindow::storedBalance;
using Col = TableModelFactory::SaleCol;

namespace {

// Builds the shop configuration from two text switches and logs in with it. By default stored
// value is on and the member rate does not stack on a time-limited discount; stackedMemberRate()
// and panelLayouts() pass the other values. Each test calls this before open(), so the window
// starts with these settings in place.
void logIn(const QString &edition, const QString &memberStore = QStringLiteral("1"),
           const QString &fold = QStringLiteral("0"))
{
    salewindow::logInWith(edition,
                          salewindow::shopConfig({{QStringLiteral("IsMemberStore"), memberStore},
                                                  {QStringLiteral("IsAllowMemberFold"), fold}}));
}

// The kinds of line a member changes, in this order on the bill.
enum Line
{
    // The values double as row numbers for cell(), so their order has to match the order in which
    // addBill() adds the lines. A kind inserted in one place and not the other makes the checks
    // read a neighbouring row.
    Ordinary,
    NoDiscount,
    MemberPrice,
    Special,
    TimeLimited
};

// One member as the back office sends it (lower-case keys).
QJsonObject serverMember(double rate, double preAmt, const QString &code = QStringLiteral("9001"))
{
    // The id is the code with a T in front, so 9001 binds as T9001 and cannot be mistaken for a
    // fixture member such as C0001. A negative preAmt is a debt: -35.5 is shown as 35.50 under
    // "欠款". The state is the number 1 here, an active member; stoppedMemberIsRefused() replaces it
    // with text.
    return QJsonObject{{QStringLiteral("clientid"), QStringLiteral("T") + code},
                       {QStringLiteral("clientcode"), code},
                       {QStringLiteral("clientname"), QStringLiteral("测试会员")},
                       {QStringLiteral("clienttel"), QStringLiteral("13900000000")},
                       {QStringLiteral("clientbirth"), QStringLiteral("1-1")},
                       {QStringLiteral("birthtype"), 0},
                       {QStringLiteral("clientstate"), 1},
                       {QStringLiteral("discountrate"), rate},
                       {QStringLiteral("preamt"), preAmt},
                       {QStringLiteral("totalpoints"), 42},
                       {QStringLiteral("isopenmicro"), 0},
                       {QStringLiteral("rankname"), QStringLiteral("测试卡")}};
}

// Puts the members into the envelope of a successful query, where the list sits under
// Data.ClientInfoList. Passed to setReply() it answers the query by its action name, not by the
// key typed, and it stays in force until another reply is set or clearOverrides() is called.
QJsonObject listReply(const QJsonArray &members)
{
    return QJsonObject{
        {QStringLiteral("IsSuccess"), true},
        {QStringLiteral("Message"), QString()},
        {QStringLiteral("Data"), QJsonObject{{QStringLiteral("ClientInfoList"), members}}}};
}

} // namespace

// The tests share one road: logIn() sets up the shop, open() creates the window, and most then
// type a key with bindByEnter(). Results are read in three places that have to agree: the
// controller's order, the widgets found by object name, and the cells of the bill. The private
// base holds the window, the back office fixture and the prompter that records messages and
// supplies answers. SaleProbe calls slots and reads state of the window directly where no key or
// click is used.
class TestSaleMember : public QObject, private salewindow::Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void queryCopiesTheKeys();
    void queryFailure();
    void bindPricesTheLinesAndUnbindRestores_data();
    void bindPricesTheLinesAndUnbindRestores();
    void stackedMemberRate_data();
    void stackedMemberRate();
    void stoppedMemberIsRefused();
    void noMatchAndFailedQuery();
    void severalHitsOpenThePicker();
    void birthdayWeChatAndBalance();
    void panelLayouts_data();
    void panelLayouts();
    void rateEditedInTheCard();
    void droppingTheMemberAfterTheBillWasEmptied_data();
    void droppingTheMemberAfterTheBillWasEmptied();
    void pointsGoWithTheEmptiedBill_data();
    void pointsGoWithTheEmptiedBill();
    void nameButton();
    void topUpResult();
    void unsureTopUpSentAgainStoresOnce();

private:
    void addBill();
    void bindByEnter(const QString &key);
};

// Runs once before the first test. The empty handler takes the place of a real restart, so a
// restart asked for while a test runs does nothing to the test process.
void TestSaleMember::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

// Runs before each test and again before each data row, so no row sees the window or the bill of
// the row before it. The settings follow setUp() and give every test the same start: two count
// places and WeChat members off.
void TestSaleMember::init()
{
    setUp();
    ShopSettings::current().setCountPlaces(2);
    ShopSettings::current().setMicroPayOn(false);
}

// ShopSettings::current() is shared by the whole process, so what init(), a login or
// birthdayWeChatAndBalance() changed has to be put back here. This also runs after a failed check,
// which a reset at the end of a test function would not.
void TestSaleMember::cleanup()
{
    tearDown();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setCountPlaces(3);
    ShopSettings::current().setMicroPayOn(false);
}

// Adds one line of each kind in the order of Line. For a guest they come to 10 + 10 + 10 + 7 + 8 =
// 45.00. The bill must be empty beforehand, or the rows no longer match the enum.
void TestSaleMember::addBill()
{
    addLine(product(QStringLiteral("01")));
    addLine(product(QStringLiteral("02"), {{QStringLiteral("IsAllowDiscount"), false}}));
    // The member price of 8 travels with the goods but counts only while a member is bound; a
    // guest pays 10.00 for this line.
    addLine(product(QStringLiteral("03"), {{QStringLiteral("FavType"), 6},
                                           {QStringLiteral("isHaveClientPrice"), 1},
                                           {QStringLiteral("ClientPrice"), 8}}));
    addLine(product(QStringLiteral("04"),
                    {{QStringLiteral("FavType"), 1},
                     {QStringLiteral("AfterDicountPrice"), 7},
                     {QStringLiteral("DiscountRate"), 70},
                     {QStringLiteral("ProductRemark"), QStringLiteral("【特价】")}}));
    // At 80 percent this line costs 8.00 for guest and member alike, unless folding is switched
    // on. It is the line stackedMemberRate() looks at.
    addLine(product(QStringLiteral("05"),
                    {{QStringLiteral("FavType"), 3},
                     {QStringLiteral("DiscountRate"), 80},
                     {QStringLiteral("ActivityDiscountRate"), 80},
                     {QStringLiteral("ActivityIsEffect"), 1},
                     {QStringLiteral("ProductRemark"), QStringLiteral("【限时折扣】")}}));
}

// Needs open() first, since the field belongs to the window. QLineEdit::setText() does not emit
// textEdited, so filling in the key neither lets the bound member go nor starts anything by
// itself; only the Return key does. Text already in the field is replaced, so a second call needs
// no clearing.
void TestSaleMember::bindByEnter(const QString &key)
{
    auto *scan = child<QLineEdit>(sale.get(), "scanClient");
    scan->setText(key);
    QTest::keyClick(scan, Qt::Key_Return);
}

// Calls the controller without the screen, to pin down the form in which the other code receives a
// member: keys starting with a capital, whatever the server sends. Member 8003 is used because the
// negative balance shows that the sign survives the query; it is the panel that later turns -50
// into a debt of 50.00.
void TestSaleMember::queryCopiesTheKeys()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    const MemberApi::Members answer =
        w->saleController().queryClient(QStringLiteral("8003"), QString());
    QVERIFY(answer.ok);
    const QJsonArray data = answer.records;
    QCOMPARE(data.size(), 1);
    const QJsonObject m = data.first().toObject();
    QCOMPARE(m.value(QStringLiteral("PreAmt")).toDouble(), -50.0);
    // The one balance is present under two names, and both have to carry the same signed figure.
    QCOMPARE(m.value(QStringLiteral("BalanceAmt")).toDouble(), -50.0);
    QCOMPARE(m.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8003"));
    QCOMPARE(m.value(QStringLiteral("DiscountRate")).toDouble(), 88.0);
    QCOMPARE(m.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0003"));
    for (const QString &key : m.keys())
        QVERIFY2(key.at(0).isUpper(), qPrintable(key)); // server keys are not kept

    // The reply alone would not show how the search was sent. The typed key goes out as ClientKey
    // with ClientId left empty, and three further keys have to be present, whatever their values.
    const QJsonObject request =
        fx->office().lastRequest(QStringLiteral("ClientInfo/QueryClientInfo")).json;
    QCOMPARE(request.value(QStringLiteral("ClientKey")).toString(), QStringLiteral("8003"));
    QCOMPARE(request.value(QStringLiteral("ClientId")).toString(), QString());
    for (const char *key : {"ContactId", "SOBId", "APPid"})
        QVERIFY2(request.contains(QLatin1String(key)), key);

    // An empty key and an id find that member; an empty key and no id list them all.
    const MemberApi::Members byId =
        w->saleController().queryClient(QString(), QStringLiteral("C0005"));
    QCOMPARE(byId.records.size(), 1);
    const MemberApi::Members all = w->saleController().queryClient(QString(), QString());
    QCOMPARE(all.records.size(), 8);
}

// Two ways for a query to fail: the server answers with a refusal and a reason, or with something
// that is not a usable reply. In both ok is false and the list is empty, so a caller has to look
// at ok to tell a failure from a search without hits.
void TestSaleMember::queryFailure()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("账套已锁定")}});
    MemberApi::Members answer = w->saleController().queryClient(QStringLiteral("8001"), QString());
    QVERIFY(!answer.ok);
    QCOMPARE(answer.message, QStringLiteral("账套已锁定"));
    QVERIFY(answer.records.isEmpty());

    // Only ok and the records are checked this time, as such a reply holds no server message to
    // compare with.
    fx->office().setGarbage(QStringLiteral("ClientInfo/QueryClientInfo"));
    answer = w->saleController().queryClient(QStringLiteral("8001"), QString());
    QVERIFY(!answer.ok);
    QVERIFY(answer.records.isEmpty());
}

// The totals are the sums of the five lines of addBill(). At rate 90 the ordinary line falls to
// 9.00 and the member price applies: 9 + 10 + 8 + 7 + 8 = 42.00. At rate 100 only the member price
// makes a difference: 10 + 10 + 8 + 7 + 8 = 43.00.
void TestSaleMember::bindPricesTheLinesAndUnbindRestores_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("rateText");
    QTest::addColumn<QString>("ordinaryRemark");
    QTest::addColumn<QString>("ordinaryAfter");
    QTest::addColumn<QString>("memberTotal");
    QTest::newRow("rate 90") << 90.0 << "90.00"
                             << "【会员折扣】"
                             << "9.00"
                             << "42.00";
    // A member without a discount still has member prices, and they must go again.
    QTest::newRow("rate 100") << 100.0 << "100.00" << QString() << "10.00"
                              << "43.00";
}

// Binds a member to a full bill, checks order, panel and every kind of line, then lets the member
// go and checks the same places again. The lines are added before the binding, so this covers
// repricing of goods already on the bill, not the pricing of goods added later.
void TestSaleMember::bindPricesTheLinesAndUnbindRestores()
{
    QFETCH(double, rate);
    QFETCH(QString, rateText);
    QFETCH(QString, ordinaryRemark);
    QFETCH(QString, ordinaryAfter);
    QFETCH(QString, memberTotal);

    logIn(QStringLiteral("0"));
    Sale *w = open();
    addBill();
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          listReply({serverMember(rate, -35.5)}));
    bindByEnter(QStringLiteral("9001"));

    // The order comes first, since it is what the sale is built on; the panel that follows only
    // shows it.
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("T9001"));
    QCOMPARE(w->saleController().order().clientDiscountRate, Rate::fromPercent(rate));
    QCOMPARE(child<QPushButton>(w, "clientName")->text(), QStringLiteral("测试会员"));
    QCOMPARE(child<QLineEdit>(w, "scanClient")->text(), QStringLiteral("9001"));
    QCOMPARE(child<QLabel>(w, "allIntegral")->text(), QStringLiteral("42"));
    QCOMPARE(child<QLabel>(w, "lbl_balance_title")->text(), QStringLiteral("欠款"));
    // The panel shows the debt without its sign. The title "欠款" and the balance type 2 carry the
    // direction, so the three always have to change together.
    QCOMPARE(child<QLabel>(w, "lbl_balance")->text(), QStringLiteral("35.50"));
    QCOMPARE(child<QLabel>(w, "lblBalanceType")->text(), QStringLiteral("2"));
    QCOMPARE(SaleProbe::balanceType(w), 2);
    // What the checkout is handed: the figures, not the labels.
    QCOMPARE(w->saleController().memberBalance(), Money::fromFen(3550));
    QVERIFY(w->saleController().memberOwes());

    // For the member: the rate on ordinary lines, the member price, the rest as it was.
    QCOMPARE(cell(Ordinary, Col::DiscountRate), rateText);
    QCOMPARE(cell(Ordinary, Col::AfterDiscountPrice), ordinaryAfter);
    QCOMPARE(cell(Ordinary, Col::Remark), ordinaryRemark);
    // Goods that may not be discounted keep the full rate and get no member remark, although the
    // order carries the member's rate.
    QCOMPARE(cell(NoDiscount, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(cell(NoDiscount, Col::Remark), QString());
    QCOMPARE(cell(MemberPrice, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    QCOMPARE(cell(MemberPrice, Col::Amount), QStringLiteral("8.00"));
    QCOMPARE(cell(MemberPrice, Col::Remark), QStringLiteral("【会员价】"));
    QCOMPARE(cell(Special, Col::AfterDiscountPrice), QStringLiteral("7.00"));
    QCOMPARE(cell(Special, Col::Remark), QStringLiteral("【特价】"));
    QCOMPARE(cell(TimeLimited, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(cell(TimeLimited, Col::Remark), QStringLiteral("【限时折扣】"));
    QCOMPARE(child<QLabel>(w, "totalAmt")->text(), memberTotal);
    // The sum the controller reports and the one in the editable field have to be the same, as
    // pointsGoWithTheEmptiedBill() takes what is to be paid from that field.
    QCOMPARE(w->saleController().amountDue(),
             UnitPrice::fromText(child<QLineEdit>(w, "fareceAmt")->text()));

    // Emptying the field lets the member go: guest prices in every case.
    auto *scan = child<QLineEdit>(w, "scanClient");
    // The text is removed with a real key because clearing it from code would not emit textEdited,
    // the signal that lets the member go.
    scan->selectAll();
    QTest::keyClick(scan, Qt::Key_Backspace);
    QVERIFY(w->saleController().order().clientId.isEmpty());
    QCOMPARE(w->saleController().order().clientDiscountRate, Rate::fromPercent(100.0));
    QCOMPARE(child<QPushButton>(w, "clientName")->text(), QStringLiteral("来宾"));
    QCOMPARE(child<QLabel>(w, "lbl_balance_title")->text(), QStringLiteral("余额"));
    // A guest has no balance, so the label is empty rather than 0.00, while the title and the type
    // go back to their values for a balance that is not owed.
    QCOMPARE(child<QLabel>(w, "lbl_balance")->text(), QString());
    QCOMPARE(child<QLabel>(w, "lblBalanceType")->text(), QStringLiteral("1"));
    QVERIFY(!child<QPushButton>(w, "pb_topup")->isEnabled());
    QCOMPARE(w->saleController().memberBalance(), Money());
    QVERIFY(!w->saleController().memberOwes());
    // These three lines cost a guest the plain 10.00. The remark is checked too: a price put back
    // with the member's remark left on it would still be wrong on the bill.
    for (int row : {Ordinary, NoDiscount, MemberPrice}) {
        QCOMPARE(cell(row, Col::DiscountRate), QStringLiteral("100.00"));
        QCOMPARE(cell(row, Col::AfterDiscountPrice), QStringLiteral("10.00"));
        QCOMPARE(cell(row, Col::Amount), QStringLiteral("10.00"));
        QCOMPARE(cell(row, Col::Remark), QString());
    }
    // The special price and the time-limited discount come from the goods, not from the member, so
    // dropping the member must not reset them to 10.00.
    QCOMPARE(cell(Special, Col::AfterDiscountPrice), QStringLiteral("7.00"));
    QCOMPARE(cell(Special, Col::Remark), QStringLiteral("【特价】"));
    QCOMPARE(cell(TimeLimited, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(cell(TimeLimited, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    QCOMPARE(cell(TimeLimited, Col::Remark), QStringLiteral("【限时折扣】"));
    QCOMPARE(child<QLabel>(w, "totalAmt")->text(), QStringLiteral("45.00"));
}

// With folding on, the two rates multiply: 90 percent of 80 percent is 72.00, and the remark names
// both parts. With folding off, the time-limited rate stands alone at 80.00 and the member's 90
// does not touch the line.
void TestSaleMember::stackedMemberRate_data()
{
    QTest::addColumn<QString>("fold");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("remark");
    QTest::newRow("folding off") << "0"
                                 << "80.00"
                                 << "【限时折扣】";
    QTest::newRow("folding on") << "1"
                                << "72.00"
                                << "【会员折扣90.00%】【限时折扣80.00%】";
}

// Follows only the time-limited line, the one kind where folding changes the result. The member
// has rate 90 and a zero balance.
void TestSaleMember::stackedMemberRate()
{
    QFETCH(QString, fold);
    QFETCH(QString, rate);
    QFETCH(QString, remark);
    logIn(QStringLiteral("0"), QStringLiteral("1"), fold);
    open();
    addBill();
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          listReply({serverMember(90, 0)}));
    bindByEnter(QStringLiteral("9001"));
    QCOMPARE(cell(TimeLimited, Col::DiscountRate), rate);
    QCOMPARE(cell(TimeLimited, Col::Remark), remark);

    // Calls the slot with an empty text, as if the field had been emptied by hand. The line has to
    // return to 80.00 from 72.00 too, so the member's part must not stay multiplied into the rate.
    SaleProbe::on_scanClient_textEdited(sale, QString());
    QCOMPARE(cell(TimeLimited, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(cell(TimeLimited, Col::Remark), QStringLiteral("【限时折扣】"));
}

// A stopped member is found by the query and still must not be bound: the user gets a warning, and
// order, name button and prices stay those of a guest. The second half guards the opposite
// mistake, refusing an active member because of the type of the state value.
void TestSaleMember::stoppedMemberIsRefused()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    addBill();
    bindByEnter(QStringLiteral("8004"));
    QVERIFY(prompter->saw(QStringLiteral("会员8004已停用")));
    QCOMPARE(prompter->last().severity, 2);
    QVERIFY(w->saleController().order().clientId.isEmpty());
    QCOMPARE(w->saleController().order().clientDiscountRate, Rate::fromPercent(100.0));
    QCOMPARE(child<QPushButton>(w, "clientName")->text(), QStringLiteral("来宾"));
    QCOMPARE(cell(Ordinary, Col::DiscountRate), QStringLiteral("100.00"));

    // An active member whose state is sent as text binds.
    QJsonObject member = serverMember(95, 0);
    // serverMember() sends the state as a number; here the same 1 arrives as a string. A
    // QJsonValue holding a string gives 0 from toInt(), so reading it as a number only would make
    // this member look inactive.
    member.insert(QStringLiteral("clientstate"), QStringLiteral("1"));
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"), listReply({member}));
    bindByEnter(QStringLiteral("9001"));
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("T9001"));
}

// Binds a member first and then goes through three searches that lead nowhere: no hit, a failed
// query and no connection. None of them may touch the bound member, so the id is checked after
// each.
void TestSaleMember::noMatchAndFailedQuery()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    bindByEnter(QStringLiteral("8001"));
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0001"));

    auto *scan = child<QLineEdit>(w, "scanClient");
    {
        // The message leaves the field a moment later (the clock moved past it rather than
        // waited for).
        Clock::Timers timers;
        bindByEnter(QStringLiteral("nobody"));
        QCOMPARE(scan->text(), QStringLiteral("未找到匹配会员;"));
        timers.advance(500);
        QCOMPARE(scan->text(), QString());
    }
    QCOMPARE(w->saleController().order().clientId,
             QStringLiteral("C0001")); // the bound member stays

    // Unlike an empty result, which is only written into the field, a failed query is reported
    // through the prompter, with severity 3 against the 2 of a stopped member.
    fx->office().setRefusal(QStringLiteral("ClientInfo/QueryClientInfo"));
    bindByEnter(QStringLiteral("8005"));
    QVERIFY(prompter->saw(QStringLiteral("获取会员信息失败")));
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0001"));
    QCOMPARE(child<QPushButton>(w, "clientName")->text(), QStringLiteral("张伟"));

    // Offline, Enter does nothing at all.
    fx->office().clearOverrides();
    // The log still holds the earlier searches. Without emptying it, the check that no request was
    // sent could not pass.
    fx->office().clearLog();
    HttpClient::setForcedConnection(0);
    bindByEnter(QStringLiteral("8005"));
    QVERIFY(fx->office().requests(QStringLiteral("ClientInfo/QueryClientInfo")).isEmpty());
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0001"));
}

// When several members match, nothing is bound until the user picks one: the order is still
// without a client while the picker is open. The chosen row then takes the same road as a single
// hit, so the lines are repriced, here to the 95 of member 8005.
void TestSaleMember::severalHitsOpenThePicker()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    addBill();
    bindByEnter(QStringLiteral("张"));
    auto *picker = w->findChild<SelectClient *>();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    auto *table = child<QTableView>(picker, "clientTableView");
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->index(1, TableModelFactory::ClientCol::ClientCode).data().toString(),
             QStringLiteral("8005"));
    QVERIFY(w->saleController().order().clientId.isEmpty());

    // The second row is chosen on purpose. With the first, a picker that ignored the current row
    // would go unnoticed.
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0005"));
    QCOMPARE(cell(Ordinary, Col::DiscountRate), QStringLiteral("95.00"));
    // The picker is looked for repeatedly, as a closed window may be destroyed only when events
    // are next processed.
    QTRY_VERIFY(!w->findChild<SelectClient *>());
}

// Binds four times in one window, so each step also shows that marks left by the previous member
// are taken away again. The WeChat switch is turned on after the login and before the window
// opens.
void TestSaleMember::birthdayWeChatAndBalance()
{
    logIn(QStringLiteral("0"));
    ShopSettings::current().setMicroPayOn(true);
    Sale *w = open();
    bindByEnter(QStringLiteral("13800138001")); // 张伟's phone: birthday today, WeChat
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0001"));
    QVERIFY(child<QLabel>(w, "clientWarn")->isVisible());
    QVERIFY(child<QLabel>(w, "lbl_weixin")->isVisible());
    QCOMPARE(child<QLabel>(w, "lbl_balance_title")->text(), QStringLiteral("余额"));
    QCOMPARE(child<QLabel>(w, "lbl_balance")->text(), QStringLiteral("500.00"));
    QCOMPARE(child<QLabel>(w, "allIntegral")->text(), QStringLiteral("1280"));
    QCOMPARE(SaleProbe::balanceType(w), 1);

    // A solar birthday matches today's "M-d" exactly, without leading zeros.
    QJsonObject member = serverMember(100, 0);
    const QDate today = QDate::currentDate();
    // The date is written with leading zeros on purpose. On 5 March it reads "03-05" and does not
    // equal "3-5", so no birthday is shown; on 12 November both forms are "11-12" and it is. Hence
    // the expected value below depends on today's month and day both being at least 10.
    member.insert(QStringLiteral("clientbirth"), today.toString(QStringLiteral("MM-dd")));
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"), listReply({member}));
    bindByEnter(QStringLiteral("9001"));
    QCOMPARE(child<QLabel>(w, "clientWarn")->isVisible(), today.month() >= 10 && today.day() >= 10);
    QVERIFY(!child<QLabel>(w, "lbl_weixin")->isVisible());

    // WeChat marks only while the shop has WeChat members switched on.
    ShopSettings::current().setMicroPayOn(false);
    // Without this the reply set above would still answer, and the search for 8001 would bring
    // back the test member.
    fx->office().clearOverrides();
    bindByEnter(QStringLiteral("8001"));
    QVERIFY(!child<QLabel>(w, "lbl_weixin")->isVisible());
    QVERIFY(child<QLabel>(w, "clientWarn")->isVisible());

    SaleProbe::on_scanClient_textEdited(w, QString());
    QVERIFY(!child<QLabel>(w, "clientWarn")->isVisible());
}

// The layout with a balance needs both a single store and stored value switched on; each of the
// other two rows takes one of these away. The colour is read only for that layout, so the others
// leave it empty.
void TestSaleMember::panelLayouts_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<bool>("storeLayout");
    QTest::addColumn<QString>("topUpColour");
    QTest::newRow("single store, stored value") << "0"
                                                << "1" << true << "#FF9900";
    QTest::newRow("single store, no stored value") << "0"
                                                   << "0" << false << QString();
    QTest::newRow("chain") << "1"
                           << "1" << false << QString();
}

// Checks the layout after the first binding and then changes the configuration under the open
// window. The widgets are shown, hidden and moved, not created anew, which is why topUp can still
// be used after the second binding.
void TestSaleMember::panelLayouts()
{
    QFETCH(QString, edition);
    QFETCH(QString, memberStore);
    QFETCH(bool, storeLayout);
    QFETCH(QString, topUpColour);
    logIn(edition, memberStore);
    Sale *w = open();
    bindByEnter(QStringLiteral("8003"));
    QCOMPARE(SaleProbe::isMemberStoreMode(w), storeLayout);
    auto *topUp = child<QPushButton>(w, "pb_topup");
    QCOMPARE(topUp->isVisible(), storeLayout);
    QCOMPARE(child<QLabel>(w, "lbl_balance")->isVisible(), storeLayout);
    QCOMPARE(child<QPushButton>(w, "clientName")->pos(),
             storeLayout ? QPoint(159, 10) : QPoint(100, 10));
    QCOMPARE(child<QLabel>(w, "allIntegral")->pos(), storeLayout ? QPoint(85, 67) : QPoint(10, 70));
    if (storeLayout) {
        QVERIFY(topUp->isEnabled());
        QVERIFY(topUp->styleSheet().contains(topUpColour));
    }

    // The shop switches stored value off: the next binding lays the panel out plainly.
    AccountData::setConfig(QStringLiteral("IsMemberStore"), QStringLiteral("0"));
    bindByEnter(QStringLiteral("8001"));
    QVERIFY(!SaleProbe::isMemberStoreMode(w));
    QVERIFY(!topUp->isVisible());
    QCOMPARE(child<QPushButton>(w, "clientName")->pos(), QPoint(100, 10));
}

// Hands the result of the member card straight to the window's slot, without opening the card.
// Three edits follow one another on the same bill: the same rate, a new rate and no rate at all.
void TestSaleMember::rateEditedInTheCard()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    addBill();
    bindByEnter(QStringLiteral("8005")); // rate 95
    QCOMPARE(cell(Ordinary, Col::DiscountRate), QStringLiteral("95.00"));

    // The same rate: only the name and the code follow.
    SaleProbe::slot_editClient(w, {{QStringLiteral("ClientName"), QStringLiteral("张敏敏")},
                                   {QStringLiteral("ClientCode"), QStringLiteral("8005A")},
                                   {QStringLiteral("Rate"), 95}});
    QCOMPARE(child<QPushButton>(w, "clientName")->text(), QStringLiteral("张敏敏"));
    QCOMPARE(child<QLineEdit>(w, "scanClient")->text(), QStringLiteral("8005A"));
    QCOMPARE(cell(Ordinary, Col::DiscountRate), QStringLiteral("95.00"));

    // A new rate: discountable lines follow, goods that may not be discounted do not.
    SaleProbe::slot_editClient(w, {{QStringLiteral("ClientName"), QStringLiteral("张敏敏")},
                                   {QStringLiteral("ClientCode"), QStringLiteral("8005A")},
                                   {QStringLiteral("Rate"), 80}});
    QCOMPARE(w->saleController().order().clientDiscountRate, Rate::fromPercent(80.0));
    QCOMPARE(cell(Ordinary, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(cell(Ordinary, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    QCOMPARE(cell(Ordinary, Col::Remark), QStringLiteral("【会员折扣】"));
    QCOMPARE(cell(NoDiscount, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(cell(NoDiscount, Col::Remark), QString());

    // An edit without a rate changes no price.
    SaleProbe::slot_editClient(w, {{QStringLiteral("ClientName"), QStringLiteral("张敏")},
                                   {QStringLiteral("ClientCode"), QStringLiteral("8005")}});
    QCOMPARE(w->saleController().order().clientDiscountRate, Rate::fromPercent(80.0));
    QCOMPARE(cell(Ordinary, Col::DiscountRate), QStringLiteral("80.00"));
}

// Answer 1 lets the member go and 0 keeps the member; the rows are named after the choice they
// stand for.
void TestSaleMember::droppingTheMemberAfterTheBillWasEmptied_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("memberStays");
    QTest::newRow("退出会员") << 1 << false;
    QTest::newRow("继续消费") << 0 << true;
}

// Asks the question directly, with a member bound and no line on the bill. Whichever answer is
// given, the points of the bill are cleared; the answer decides only about the member.
void TestSaleMember::droppingTheMemberAfterTheBillWasEmptied()
{
    QFETCH(int, answer);
    QFETCH(bool, memberStays);
    logIn(QStringLiteral("0"));
    Sale *w = open();
    bindByEnter(QStringLiteral("8001"));
    // An empty bill earns no points, so a number is put into the label by hand to give the
    // clearing something to remove.
    child<QLabel>(w, "integral")->setText(QStringLiteral("3"));
    // The answer has to be queued before the question is asked, as confirmEmptyClient() waits for
    // it.
    prompter->answer(answer);
    w->confirmEmptyClient();
    QCOMPARE(prompter->texts(Prompter::Confirm),
             QStringList{QStringLiteral("您清空了商品列表，是否退出会员")});
    QCOMPARE(!w->saleController().order().clientId.isEmpty(), memberStays);
    QCOMPARE(child<QPushButton>(w, "clientName")->text(),
             memberStays ? QStringLiteral("张伟") : QStringLiteral("来宾"));
    QCOMPARE(child<QLineEdit>(w, "scanClient")->text(),
             memberStays ? QStringLiteral("8001") : QString());
    QCOMPARE(child<QLabel>(w, "integral")->text(), QString());
}

// Each row is a way in which a bill becomes empty. The text also steers the test: both sale rows
// start with "saved", and the ending "offline" adds the lost connection.
void TestSaleMember::pointsGoWithTheEmptiedBill_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("sale saved") << "saved";
    QTest::newRow("sale saved as the link check fails") << "saved offline";
    QTest::newRow("bill cleared, member kept") << "cleared";
    QTest::newRow("last line removed, member kept") << "removed";
    QTest::newRow("bill held") << "held";
}

// "本次积分" belongs to the bill on screen: once the bill is emptied it shows nothing,
// whether the member stays or goes.
void TestSaleMember::pointsGoWithTheEmptiedBill()
{
    QFETCH(QString, road);
    logIn(QStringLiteral("0"));
    Sale *w = open();
    bindByEnter(QStringLiteral("8001"));
    QVERIFY(!w->saleController().order().clientId.isEmpty());
    // Two lines of 10.00: a point for every 10 yuan.
    addLine(product(QStringLiteral("A")));
    addLine(product(QStringLiteral("B")));
    w->calTotalAmt();
    QCOMPARE(child<QLabel>(w, "integral")->text(), QStringLiteral("2"));

    if (road.startsWith(QLatin1String("saved"))) {
        // The back office sells only goods it knows.
        fx->office().withStore([](backoffice::Store &s) {
            for (const QString &id : {QStringLiteral("A"), QStringLiteral("B")})
                s.append(QStringLiteral("products"), product(id));
        });
        // The link check may fail just after the server stored the sale.
        if (road.endsWith(QLatin1String("offline")))
            HttpClient::setForcedConnection(0);
        // Paid in cash to the exact sum: due, paid and received are all the 20.00 from the field,
        // so there is no change to give.
        CheckoutRules::Settlement cash;
        cash.due = Money::fromText(child<QLineEdit>(w, "fareceAmt")->text());
        cash.cash = cash.due;
        cash.received = cash.due;
        cash.tenders = {CheckoutRules::Cash};
        SaleProbe::saveBill(w, cash);
        // The message may come only after events have been processed, so the test waits for it.
        // The connection is switched back on afterwards, not before, so that it stays off during
        // the whole sale.
        QTRY_VERIFY(prompter->saw(QStringLiteral("销售成功")));
        HttpClient::setForcedConnection(1);
    } else if (road == QLatin1String("cleared")) {
        // Emptying the bill asks whether the member should go, so the answer is set first. Any
        // sale road needs no such answer.
        prompter->answer(2); // 继续消费
        w->runShortcutAction(ShortcutAction::ClearBill);
        QVERIFY(!w->saleController().order().clientId.isEmpty());
    } else if (road == QLatin1String("removed")) {
        prompter->answer(2);
        // The higher row goes first; the remaining line then is still row 0. Removing it empties
        // the bill and brings up the question answered above.
        SaleProbe::removeSelectedRow(w, QStringLiteral("1"));
        QCOMPARE(child<QLabel>(w, "integral")->text(), QStringLiteral("1"));
        SaleProbe::removeSelectedRow(w, QStringLiteral("0"));
        QVERIFY(!w->saleController().order().clientId.isEmpty());
    } else {
        QVERIFY(w->holdCurrentBill());
    }
    QCOMPARE(w->saleController().order().bill().rows(), 0);
    QCOMPARE(child<QLabel>(w, "integral")->text(), QString());

    // The next bill starts from nothing too.
    if (!w->saleController().order().clientId.isEmpty()) {
        w->calTotalAmt();
        QCOMPARE(child<QLabel>(w, "integral")->text(), QString());
    }
}

// The same button does different things: for a guest it opens the picker, for a bound member the
// card, and without a connection neither. Each window has to be gone before the next step, or
// findChild() would return the old one.
void TestSaleMember::nameButton()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();

    // A guest: the picker over every member.
    QTest::mouseClick(child<QPushButton>(w, "clientName"), Qt::LeftButton);
    auto *picker = w->findChild<SelectClient *>();
    QVERIFY(picker);
    // The picker lists 7 members, while queryClient() with neither key nor id returns 8 records in
    // queryCopiesTheKeys(). The two counts are not interchangeable.
    QCOMPARE(child<QTableView>(picker, "clientTableView")->model()->rowCount(), 7);
    QTest::keyClick(child<QTableView>(picker, "clientTableView"), Qt::Key_Escape);
    QTRY_VERIFY(!w->findChild<SelectClient *>());
    QVERIFY(w->saleController().order().clientId.isEmpty());

    // A member: the card; choosing again lets the member go and lists every member.
    bindByEnter(QStringLiteral("8001"));
    QTest::mouseClick(child<QPushButton>(w, "clientName"), Qt::LeftButton);
    auto *card = w->findChild<ClientInfo *>();
    QVERIFY(card);
    QTest::mouseClick(child<QPushButton>(card, "btn_rechose"), Qt::LeftButton);
    // The member is dropped as soon as the button is pressed, before a new one is chosen. Closing
    // the picker at this point would therefore leave a guest.
    QVERIFY(w->saleController().order().clientId.isEmpty());
    QTRY_VERIFY(!w->findChild<ClientInfo *>());
    picker = w->findChild<SelectClient *>();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    QCOMPARE(table->model()->rowCount(), 7);
    // Row 2 is member C0003. This time the choice is confirmed with the picker's button, where
    // severalHitsOpenThePicker() uses the Return key.
    table->setCurrentIndex(table->model()->index(2, 0));
    QTest::mouseClick(child<QPushButton>(picker, "addClient"), Qt::LeftButton);
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0003"));

    // Offline the button does nothing.
    HttpClient::setForcedConnection(0);
    QTest::mouseClick(child<QPushButton>(w, "clientName"), Qt::LeftButton);
    // The wait also covers the picker used just above, which may still be waiting for its
    // destruction.
    QTRY_VERIFY(!w->findChild<SelectClient *>());
    QVERIFY(!w->findChild<ClientInfo *>());
}

// Hands three outcomes of the top-up form to the window. A debt of 50 and a top-up of 200.00 give
// 150.00, and the panel turns from "欠款" to "余额". Amounts are in fen, so 15000 is 150.00.
void TestSaleMember::topUpResult()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    bindByEnter(QStringLiteral("8003")); // arrears 50
    ClientPayRules::TopUpOutcome saved;
    saved.kind = ClientPayRules::TopUpOutcome::Kind::Saved;
    saved.amount = Money::fromFen(20000);
    saved.balance = Money::fromFen(15000);
    SaleProbe::slot_PayOver(w, saved);
    QCOMPARE(child<QLabel>(w, "lbl_balance_title")->text(), QStringLiteral("余额"));
    QCOMPARE(child<QLabel>(w, "lbl_balance")->text(), QStringLiteral("150.00"));
    QCOMPARE(SaleProbe::balanceType(w), 1);
    QCOMPARE(w->saleController().memberBalance(), Money::fromFen(15000));
    QVERIFY(!w->saleController().memberOwes());
    // A form closed without a balance leaves the panel alone.
    SaleProbe::slot_PayOver(w, ClientPayRules::TopUpOutcome());
    QCOMPARE(child<QLabel>(w, "lbl_balance")->text(), QStringLiteral("150.00"));
    ClientPayRules::TopUpOutcome closed;
    // Only the balance is set, and the panel still follows it: -2000 fen becomes a debt of 20.00.
    // The controller gives the size without the sign and reports the debt through memberOwes().
    closed.balance = Money::fromFen(-2000);
    SaleProbe::slot_PayOver(w, closed);
    QCOMPARE(child<QLabel>(w, "lbl_balance_title")->text(), QStringLiteral("欠款"));
    QCOMPARE(child<QLabel>(w, "lbl_balance")->text(), QStringLiteral("20.00"));
    QCOMPARE(child<QLabel>(w, "lblBalanceType")->text(), QStringLiteral("2"));
    QCOMPARE(w->saleController().memberBalance(), Money::fromFen(2000));
    QVERIFY(w->saleController().memberOwes());
}

// A top-up can be stored although its answer never arrives, so the till cannot know whether to
// send it again. The test presses confirm twice in the same form and expects one credit: 500 + 100
// = 600, not 700. What ties the two requests together is the TillBillId.
void TestSaleMember::unsureTopUpSentAgainStoresOnce()
{
    logIn(QStringLiteral("0"));
    Sale *w = open();
    bindByEnter(QStringLiteral("8001")); // balance 500
    // Reads the stored figure from the back office, not from the label, since after the lost
    // answer the window cannot know the new balance.
    const auto balance = [this] { return storedBalance(*fx, QStringLiteral("C0001")); };
    QCOMPARE(balance(), 500.0);
    const QString action = QStringLiteral("ClientInfo/AddClientReceive");
    fx->office().setLostReply(action); // stored, and the answer lost

    QTest::mouseClick(child<QPushButton>(w, "pb_topup"), Qt::LeftButton);
    auto *form = w->findChild<ClientPayForm *>();
    QVERIFY(form);
    auto *amount = child<QLineEdit>(form, "tx_balance");
    QTest::keyClicks(amount, QStringLiteral("100"));
    QTest::mouseClick(child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text,
             QStringLiteral("网络异常，充值可能已成功，再次充值不会重复充值"));
    QCOMPARE(w->findChild<ClientPayForm *>(), form); // the form stays for the retry
    QCOMPARE(balance(), 600.0);

    // Lets the back office answer again. The form and the amount typed into it are left as they
    // are, so the second press repeats the same top-up.
    fx->office().clearOverrides();
    QTest::mouseClick(child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
    QTRY_VERIFY(!w->findChild<ClientPayForm *>());
    QCOMPARE(balance(), 600.0); // topped up once
    QCOMPARE(child<QLabel>(w, "lbl_balance")->text(), QStringLiteral("600.00"));
    const auto sent = fx->office().requests(action);
    QCOMPARE(sent.size(), 2);
    const QString id = sent.at(0).json.value(QStringLiteral("TillBillId")).toString();
    // The id has to be a real UUID: two empty strings would also be equal, and the comparison
    // below would prove nothing.
    QVERIFY(!QUuid::fromString(id).isNull());
    QCOMPARE(sent.at(1).json.value(QStringLiteral("TillBillId")).toString(), id);

    // The next top-up is another one.
    QTest::mouseClick(child<QPushButton>(w, "pb_topup"), Qt::LeftButton);
    form = w->findChild<ClientPayForm *>();
    QVERIFY(form);
    QTest::keyClicks(child<QLineEdit>(form, "tx_balance"), QStringLiteral("50"));
    QTest::mouseClick(child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
    QTRY_VERIFY(!w->findChild<ClientPayForm *>());
    QCOMPARE(balance(), 650.0);
    QVERIFY(fx->office().lastRequest(action).json.value(QStringLiteral("TillBillId")).toString() !=
            id);
}

QTEST_MAIN(TestSaleMember)
#include "tst_salemember.moc"
