// The sale screen's session: the shift start, the shop's configuration codes, the
// account-book state check with the stock-taking lock and the server's reset, the
// machine date, the no-code product check, the timers, and the rules for closing.

#include "salewindow.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "LogicDataDBHelper.h"
#include "Sale/SobStateAlert.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/LoginForm.h"
#include "Shift/usershift.h"
#include "SysDataDBHelper.h"
#include "Wizard/newwizardform.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"
#include "systemdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// The tests compare these texts whole, so a change of wording on the screen must be made here too.
// kOpened and kCountEnded both announce state 1; which one appears depends on the state before it:
// 0 to 1 gives the first, 3 to 1 the second.
const QString kOpened = QStringLiteral("后台已开帐,您可以使用前台进行销售。");
const QString kCountEnded = QStringLiteral("盘点已结束,您可以使用前台进行销售。");
const QString kOffline = QStringLiteral("网络异常,请检查您的网络");
const QString kResetQuestion = QStringLiteral("当前系统已重置，请重新登录");
// Belongs to a reset announced through checkUpdateDataResult1 and asked by slot_checkIsReset. A
// reset found by the account-book check, from a changed version, asks kResetQuestion instead.
const QString kResetPending = QStringLiteral("当前系统正在重置，请稍后再试");
const QString kBillOpen = QStringLiteral("当前交易未结束，不能退出系统！");
const QString kDateWrong =
    QStringLiteral("系统检测到您的机器日期与北京时间不符，可能会影响系统同步，请调整系统时间。");

// Gives null when the window has no timer of that name. Some tests rely on that: a demo user's
// window has no sobStateTimer, and a chain shop's has no otherScreenTimer.
ClockTimer *timer(QWidget *w, const char *name)
{
    return w->findChild<ClockTimer *>(QLatin1String(name));
}

// The shop's account data as the synchronisation leaves them; `config` replaces the
// codes, a null product means the shop has none.
void giveAccountData(const QJsonObject &config, bool withNoCodeProduct = true)
{
    QJsonObject data{{QStringLiteral("SysConfig"), config}};
    if (withNoCodeProduct)
        data.insert(QStringLiteral("NoCodeProduct"),
                    QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("NC-1")}});
    AccountData::setFromSyncData(data);
}

// An employee of the demo shop (or the demo user) with the shop's data in place.
void logIn(const QString &sobState = QStringLiteral("1"), bool demo = false,
           const QStringList &perms = {QStringLiteral("Sale")},
           const QJsonObject &config = {
               {QStringLiteral("PriceDecimalDigits"), QStringLiteral("2")}})
{
    // Has to run before open(), because the window takes the session and the configuration codes
    // over while it opens. A test that needs another loginType, edition or sync flag sets it
    // between the two calls.
    BackOfficeFixture::useDemoSession(demo);
    Session::current().login().SOBState = sobState;
    Session::current().isAdmin = false;
    Session::current().perms = perms;
    // Version 1 is also the default of state(), so state(1) reports no change while state(1, 2)
    // reads as a reset of the account book.
    Session::current().sobVersion = 1;
    giveAccountData(config);
}

// Wraps the data in a successful answer. Rows that need a field left out pass their own object
// here instead of going through state().
QJsonObject sobReply(const QJsonObject &data)
{
    return {{QStringLiteral("IsSuccess"), true},
            {QStringLiteral("Message"), QString()},
            {QStringLiteral("Data"), data}};
}

// Ext1 carries the version of the account book, which the check holds against the session's
// sobVersion.
QJsonObject state(int sobState, int version = 1)
{
    return sobReply({{QStringLiteral("SOBState"), sobState}, {QStringLiteral("Ext1"), version}});
}

// The account-book check as its timer starts it, waited for until its answer is applied.
void checkSobState(Sale *w)
{
    // The answer arrives through the event loop, which the wait below keeps running. When the
    // check ends at once, as it does offline, the flag is already down and the wait passes
    // immediately. A time-out here leaves only this helper: the calling test is marked failed but
    // runs on.
    SaleProbe::slot_checkSobState(w);
    QTRY_VERIFY(!SaleProbe::isCheckingSobState(w));
}

// A merchant who logged in on this till and is remembered as the last login.
void rememberLastLogin()
{
    // The file and its schema must be there before the insert. The row takes its contact from the
    // session, so logIn() has to come first.
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values (?, ?, 1, 1)"),
                      {Session::current().login().ContactId, QStringLiteral("demo@shop.local")}));
}

// Gives 1 after rememberLastLogin() and 0 once a restart has taken the mark away, which is how the
// tests see that the next start will ask for a login.
int lastLogins()
{
    SysDataDBHelper db;
    return db.query(QStringLiteral("select * from sys_local_user where is_last_login=1")).size();
}

// Answers like the scripted prompter, and lets a test act while a modal question is
// open, as the timers do behind a real one.
class ReentrantPrompter : public ScriptedPrompter
{
public:
    // Runs once, inside the next alert and before its answer is given; a test sets it again for
    // another question.
    std::function<void()> duringAlert;
    int alert(const QString &text, QWidget *parent) override
    {
        // The action is moved out and the member emptied before the call, because the action may
        // itself raise an alert. With the member still set, that inner alert would run the action
        // again, without end.
        if (duringAlert) {
            auto act = std::move(duringAlert);
            duringAlert = nullptr;
            act();
        }
        // The question is passed on only after the action has run, so an alert raised by the
        // action would be handled before this one.
        return ScriptedPrompter::alert(text, parent);
    }
};

} // namespace

using salewindow::child;

// The tests share one pattern: logIn() prepares the session, the back office is given its replies,
// open() builds the window, and SaleProbe calls the slots that the timers would call. The outcome
// is read from the prompter's records, the session, the requests the back office received and the
// restart and quit counters. Steps that change the session or the shop settings come before open()
// unless the test is about a change made while the window is up.
class TestSaleSession : public QObject, public salewindow::Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shiftStart_data();
    void shiftStart();
    void priceDecimals_data();
    void priceDecimals();
    void priceDecimalsRefresh();
    void keypadSwitch_data();
    void keypadSwitch();
    void otherConfigurationCodes();
    void accountBookState_data();
    void accountBookState();
    void stockTakingThenOpen();
    void accountBookCheckFailures();
    void resetAskedOnceAndRestarts();
    void resetDeclinedAsksAgainLater();
    void resetAnnouncedByTheLayer();
    void demoUserRunsNoStateChecks();
    void stalledServerFreezesNothing();
    void timers_data();
    void timers();
    void machineDate_data();
    void machineDate();
    void noCodeProduct_data();
    void noCodeProduct();
    void closing_data();
    void closing();
    void closeEventKeepsAnOpenBook();
    void firstLoginWindows_data();
    void firstLoginWindows();

private:
    Sale *open();

    // Borrowed: setUp() takes the prompter over, so this pointer is good only from init() until
    // tearDown().
    ReentrantPrompter *reentrant = nullptr;
    // Counted by the quit handler, which takes the place of really ending the program.
    int quits = 0;
};

void TestSaleSession::initTestCase()
{
    // An empty handler lets the test process live through a restart. Restart::count() still goes
    // up, and that is what the tests compare.
    Restart::setHandler([](const QStringList &) {});
    Restart::setQuitHandler([this] { ++quits; });
}

void TestSaleSession::init()
{
    auto own = std::make_unique<ReentrantPrompter>();
    // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
    reentrant = own.get();
    setUp(std::move(own));
    quits = 0;
}

void TestSaleSession::cleanup()
{
    tearDown();
    reentrant = nullptr;
    // These settings are shared by the whole process and outlive the window. Without putting them
    // back, the chain row of timers() or the three decimals of priceDecimals() would leak into the
    // tests that follow.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setPriceDigits(2);
    Session::current().isSynced = false;
    Session::current().isFirstLogin = false;
}

// The window belongs to the inherited member and the caller only borrows the pointer. It is shown
// without waiting for it to become active, so the tests here ask w->focusWidget(), which needs no
// active window, rather than QApplication::focusWidget().
Sale *TestSaleSession::open()
{
    sale = std::make_unique<Sale>();
    sale->show();
    return sale.get();
}

void TestSaleSession::shiftStart_data()
{
    // The login type decides: 2 sends one shift start, for the demo user as well, and 1 sends
    // none.
    QTest::addColumn<int>("loginType");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<int>("requests");
    QTest::newRow("employee") << 2 << false << 1;
    QTest::newRow("demo user") << 2 << true << 1;
    QTest::newRow("merchant session") << 1 << false << 0;
}

void TestSaleSession::shiftStart()
{
    QFETCH(int, loginType);
    QFETCH(bool, demo);
    QFETCH(int, requests);
    logIn(QStringLiteral("1"), demo);
    // Set before open(), since the shift start goes out as the window opens.
    Session::current().loginType = loginType;
    Sale *w = open();
    QTRY_VERIFY(!SaleProbe::isShiftStarting(w));
    const auto sent = fx->office().requests(QStringLiteral("Sale/StartUserShiftInfo"));
    QCOMPARE(sent.size(), requests);
    // With no request expected the list is empty, and first() below must not be called on it.
    if (!requests)
        return;
    const QJsonObject body = sent.first().json;
    const UserLoginInfo &user = Session::current().login();
    QCOMPARE(body.value(QStringLiteral("UserId")).toString(), user.UserId);
    QCOMPARE(body.value(QStringLiteral("DeviceId")).toString(), user.DeviceId);
    QCOMPARE(body.value(QStringLiteral("ContactId")).toString(), user.ContactId);
    QCOMPARE(body.value(QStringLiteral("SOBId")).toString(), user.SOBId);
    // Type and ClientType must travel as JSON numbers. toInt() reads a string as 0, so this check
    // tells a wrong type from a wrong value.
    QVERIFY(body.value(QStringLiteral("Type")).isDouble());
    QCOMPARE(body.value(QStringLiteral("Type")).toInt(), 2);
    QVERIFY(body.value(QStringLiteral("ClientType")).isDouble());
    QCOMPARE(body.value(QStringLiteral("ClientType")).toInt(), 2);
}

void TestSaleSession::priceDecimals_data()
{
    QTest::addColumn<QJsonValue>("code"); // null: the code is missing
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("receivable");
    QTest::newRow("3") << QJsonValue(QStringLiteral("3")) << 3 << "0.000";
    // A plain conversion to a number would give 0 for a missing code, for "0" and for text alike.
    // These three rows keep them apart: only the explicit "0" may lead to no decimals.
    QTest::newRow("missing keeps 2") << QJsonValue() << 2 << "0.00";
    QTest::newRow("explicit 0") << QJsonValue(QStringLiteral("0")) << 0 << "0";
    QTest::newRow("not a number keeps 2") << QJsonValue(QStringLiteral("两位")) << 2 << "0.00";
}

void TestSaleSession::priceDecimals()
{
    QFETCH(QJsonValue, code);
    QFETCH(int, digits);
    QFETCH(QString, receivable);
    QJsonObject config;
    // Inserting a null value would leave the key in the object. The row is about a code that is
    // not there, so nothing is inserted.
    if (!code.isNull())
        config.insert(QStringLiteral("PriceDecimalDigits"), code);
    logIn(QStringLiteral("1"), false, {QStringLiteral("Sale")}, config);
    ShopSettings::current().setPriceDigits(4); // left over from an earlier session
    Sale *w = open();
    // No row expects the 4 set above, so a right value here can only come from the opening of the
    // window.
    QCOMPARE(ShopSettings::current().priceDigits(), digits);
    QCOMPARE(child<QLineEdit>(w, "fareceAmt")->text(), receivable);
}

void TestSaleSession::priceDecimalsRefresh()
{
    logIn();
    Sale *w = open();
    QCOMPARE(ShopSettings::current().priceDigits(), 2);

    // Changed behind the open window, which keeps its two decimals until timerDown() runs with a
    // connection.
    AccountData::setConfig(QStringLiteral("PriceDecimalDigits"), QStringLiteral("3"));
    HttpClient::setForcedConnection(0);
    SaleProbe::timerDown(w);
    QCOMPARE(ShopSettings::current().priceDigits(), 2); // offline: not refreshed
    HttpClient::setForcedConnection(1);
    SaleProbe::timerDown(w);
    QCOMPARE(ShopSettings::current().priceDigits(), 3);

    // a code that disappears falls back to two decimals, not to none
    AccountData::setConfig(QStringLiteral("PriceDecimalDigits"), QString());
    SaleProbe::timerDown(w);
    QCOMPARE(ShopSettings::current().priceDigits(), 2);
    // The employee has only the Sale permission, so the passes above must leave no notice query
    // under way.
    QVERIFY(!SaleProbe::isQueryingNoticeTip(w));
}

void TestSaleSession::keypadSwitch_data()
{
    QTest::addColumn<QJsonValue>("code");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // In the first two rows the value before is the opposite of the expected one, so a code that
    // was ignored would show. The last row starts at 1, so a missing code read as 0 would show.
    QTest::newRow("0 switches it off") << QJsonValue(QStringLiteral("0")) << 1 << 0;
    QTest::newRow("1 switches it on") << QJsonValue(QStringLiteral("1")) << 0 << 1;
    QTest::newRow("missing leaves it") << QJsonValue() << 1 << 1;
}

void TestSaleSession::keypadSwitch()
{
    QFETCH(QJsonValue, code);
    QFETCH(int, before);
    QFETCH(int, after);
    QJsonObject config{{QStringLiteral("PriceDecimalDigits"), QStringLiteral("2")}};
    if (!code.isNull())
        config.insert(QStringLiteral("OpenKeyboard"), code);
    logIn(QStringLiteral("1"), false, {QStringLiteral("Sale")}, config);
    // Has to be in place before open(), which applies the code on top of the preference kept on
    // the till.
    TillPreferences::current().setKeypadSwitch(before);
    open();
    QCOMPARE(TillPreferences::current().keypadSwitch(), after);
}

void TestSaleSession::otherConfigurationCodes()
{
    // The flags are given differing values, IsAlipay "1" beside IsWXpay "0" and AlipayType "2", so
    // that two codes taken for each other would be noticed.
    logIn(QStringLiteral("1"), false, {QStringLiteral("Sale")},
          {{QStringLiteral("PointRule"), QStringLiteral("12.5")},
           {QStringLiteral("IsAllowMemberFold"), QStringLiteral("1")},
           {QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("1")},
           {QStringLiteral("IsAlipay"), QStringLiteral("1")},
           {QStringLiteral("IsWXpay"), QStringLiteral("0")},
           {QStringLiteral("AlipayType"), QStringLiteral("2")}});
    Sale *w = open();
    QCOMPARE(w->saleController().order().pointRule, 12.5);
    QCOMPARE(w->saleController().order().isAllowMemberFold, 1);
    QCOMPARE(w->saleController().order().isAllowNegativeInventory, 1);
    QCOMPARE(ShopSettings::current().alipay(), 1);
    QCOMPARE(ShopSettings::current().weChatPay(), 0);
    QCOMPARE(ShopSettings::current().alipayType(), 2);
    // From here on the values do not come from the codes: a new sale starts at the full price of
    // 100 percent, with no bill discount and no rows.
    QCOMPARE(w->saleController().order().clientDiscountRate, Rate::fromPercent(100.0));
    QCOMPARE(w->saleController().order().billDiscountType, 0);
    QCOMPARE(w->saleController().order().bill().rows(), 0);
}

void TestSaleSession::accountBookState_data()
{
    // The remembered state is the session's before the check, and it also decides whether the
    // controls are enabled when the window opens. The row then tells what one answer changes: the
    // state kept, the banner, the controls and the stock-taking lock.
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("rememberedAfter");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("lock");
    QTest::newRow("unchanged") << "1" << state(1) << "1"
                               << "" << true << false;
    // The only change in this table that raises a banner is 0 to 1; it also enables the controls
    // that the closed book had disabled.
    QTest::newRow("opened in the back office")
        << "0" << state(1) << "1" << kOpened << true << false;
    QTest::newRow("stock-taking starts") << "1" << state(3) << "3"
                                         << "" << true << true;
    // The lock depends on the new state alone, while the controls keep what the old one gave them:
    // from 0 they stay disabled under the lock, from 1 they stay enabled.
    QTest::newRow("stock-taking on a closed book") << "0" << state(3) << "3"
                                                   << "" << false << true;
    // Closing the book does not disable the controls of a window that is already open; only the
    // remembered state goes to 0.
    QTest::newRow("closed again leaves the controls") << "1" << state(0) << "0"
                                                      << "" << true << false;
    QTest::newRow("state missing reads as 0")
        << "1" << sobReply({{QStringLiteral("Ext1"), 1}}) << "0"
        << "" << true << false;
    // Ext1 is left out and the session holds version 1. Reading the gap as version 0 would look
    // like a change and raise the reset question. The state comes as the string "1" here, so both
    // forms must be understood.
    QTest::newRow("version missing is no reset")
        << "0" << sobReply({{QStringLiteral("SOBState"), QStringLiteral("1")}}) << "1" << kOpened
        << true << false;
}

void TestSaleSession::accountBookState()
{
    QFETCH(QString, remembered);
    QFETCH(QJsonObject, reply);
    QFETCH(QString, rememberedAfter);
    QFETCH(QString, banner);
    QFETCH(bool, enabled);
    QFETCH(bool, lock);
    logIn(remembered);
    Sale *w = open();
    fx->office().setReply(QStringLiteral("Common/GetSobState"), reply);
    // Drops what the opening itself may have shown, so that the banners compared below come from
    // the check alone.
    prompter->clear();

    checkSobState(w);
    QCOMPARE(Session::current().login().SOBState, rememberedAfter);
    QCOMPARE(prompter->texts(Prompter::Banner),
             banner.isEmpty() ? QStringList() : QStringList{banner});
    QCOMPARE(child<QLineEdit>(w, "scanBarcode")->isEnabled(), enabled);
    QCOMPARE(child<QPushButton>(w, "userShift")->isEnabled(), enabled);
    auto *alert = w->findChild<SobStateAlert *>();
    QCOMPARE(alert != nullptr, lock);
    if (lock) {
        QVERIFY(alert->isVisible());
        // The periodic data update stops during stock-taking, but the state check must keep
        // running, or the screen would never learn that the count has ended.
        QVERIFY(!timer(w, "updateDateTimer")->isActive());
        QVERIFY(timer(w, "sobStateTimer")->isActive()); // the check goes on underneath
    }
    // No row has a version that differs from the session's, so no reset question may appear.
    QVERIFY(prompter->texts(Prompter::Alert).isEmpty());
    const auto sent = fx->office().requests(QStringLiteral("Common/GetSobState"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().json.value(QStringLiteral("APPid")).toString(), AppProperty::APPid);
    QCOMPARE(sent.first().json.value(QStringLiteral("SOBId")).toString(),
             Session::current().login().SOBId);
}

void TestSaleSession::stockTakingThenOpen()
{
    // Starts on a closed book, so that the controls are disabled first and it is the opening after
    // the count that has to enable them.
    logIn(QStringLiteral("0"));
    Sale *w = open();
    QVERIFY(!child<QLineEdit>(w, "scanBarcode")->isEnabled());

    fx->office().setReply(QStringLiteral("Common/GetSobState"), state(3));
    checkSobState(w);
    auto *alert = w->findChild<SobStateAlert *>();
    QVERIFY(alert && alert->isVisible());
    QVERIFY(!child<QLineEdit>(w, "scanBarcode")->isEnabled());

    fx->office().setReply(QStringLiteral("Common/GetSobState"), state(1));
    checkSobState(w);
    // The state goes from 3 to 1, so the banner must speak of the count that ended and not of a
    // book that was opened.
    QVERIFY(prompter->saw(kCountEnded));
    QCOMPARE(prompter->last().severity, 1);
    QVERIFY(!prompter->saw(kOpened));
    QCOMPARE(Session::current().login().SOBState, QStringLiteral("1"));
    for (const char *name : {"scanBarcode", "noCodeCash", "scanClient", "discountRateOrAmt"})
        QVERIFY2(child<QLineEdit>(w, name)->isEnabled(), name);
    for (const char *name : {"saleReturn", "guaDan", "quDan", "userShift", "printLast"})
        QVERIFY2(child<QPushButton>(w, name)->isEnabled(), name);
    // the lock stays over them: only a new login takes it away
    QVERIFY(alert->isVisible());

    // stock-taking again does not stack a second lock
    fx->office().setReply(QStringLiteral("Common/GetSobState"), state(0));
    // The state goes from 1 by way of 0 back to 3, so the last answer is a new start of
    // stock-taking and not a repeated 3. The first lock is still there and must be used again.
    checkSobState(w);
    fx->office().setReply(QStringLiteral("Common/GetSobState"), state(3));
    checkSobState(w);
    QCOMPARE(w->findChildren<SobStateAlert *>().size(), 1);
}

void TestSaleSession::accountBookCheckFailures()
{
    logIn(QStringLiteral("1"));
    Sale *w = open();
    prompter->clear();
    // Clears the log of what the opening sent, so the count of 0 below speaks of the two offline
    // checks only.
    fx->office().clearLog();

    HttpClient::setForcedConnection(0);
    checkSobState(w);
    checkSobState(w);
    // Two checks without a connection give two banners: the notice is not held back because it was
    // shown before.
    QCOMPARE(prompter->texts(Prompter::Banner), (QStringList{kOffline, kOffline}));
    QCOMPARE(prompter->records().first().severity, 3);
    QCOMPARE(fx->office().requests(QStringLiteral("Common/GetSobState")).size(), 0);
    HttpClient::setForcedConnection(1);

    // a failed or refused check is only logged and changes nothing
    prompter->clear();
    fx->office().setRefusal(QStringLiteral("Common/GetSobState"));
    checkSobState(w);
    // The refused answer still carries state 3 and version 9. If the data were read in spite of
    // IsSuccess being false, the stock-taking lock and the reset question would both appear.
    fx->office().setReply(
        QStringLiteral("Common/GetSobState"),
        QJsonObject{{QStringLiteral("IsSuccess"), false},
                    {QStringLiteral("Message"), QStringLiteral("账套不存在")},
                    {QStringLiteral("Data"),
                     QJsonObject{{QStringLiteral("SOBState"), 3}, {QStringLiteral("Ext1"), 9}}}});
    checkSobState(w);
    fx->office().setGarbage(QStringLiteral("Common/GetSobState"));
    checkSobState(w);
    QVERIFY(prompter->records().isEmpty());
    QCOMPARE(Session::current().login().SOBState, QStringLiteral("1"));
    QVERIFY(!w->findChild<SobStateAlert *>());
}

void TestSaleSession::resetAskedOnceAndRestarts()
{
    logIn(QStringLiteral("1"));
    rememberLastLogin();
    Sale *w = open();
    // The state stays 1 and only the version differs, 2 against the session's 1, so the alert can
    // come from nothing but the reset.
    fx->office().setReply(QStringLiteral("Common/GetSobState"), state(1, 2));
    // The counter runs for the whole process, so the tests compare the difference and not the
    // value itself.
    const int restarts = Restart::count();

    // the next tick comes while the question is still open
    reentrant->duringAlert = [w] { SaleProbe::slot_checkSobState(w); };
    prompter->answer(1);
    checkSobState(w);

    // Two checks ran, the second from inside the alert of the first, and still there is one
    // question. The check must therefore know that it is already asking, or questions would pile
    // up over each other with every tick.
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList{kResetQuestion});
    QCOMPARE(Restart::count(), restarts + 1);
    QCOMPARE(lastLogins(), 0);
    // Once the restart is accepted these timers must be off, or their slots would go on working on
    // a session that is being given up.
    for (const char *name : {"sobStateTimer", "resetCheckTimer", "updateDateTimer"})
        QVERIFY2(!timer(w, name)->isActive(), name);
    // the restart is on its way: no further question
    checkSobState(w);
    QCOMPARE(prompter->texts(Prompter::Alert).size(), 1);
    QCOMPARE(Restart::count(), restarts + 1);
}

void TestSaleSession::resetDeclinedAsksAgainLater()
{
    logIn(QStringLiteral("1"));
    rememberLastLogin();
    Sale *w = open();
    fx->office().setReply(QStringLiteral("Common/GetSobState"), state(1, 2));
    const int restarts = Restart::count();

    // Declining changes nothing: no restart, and the last login stays marked. The version still
    // differs from the session's, so the next check asks the same question again, and this time
    // the answer is yes.
    prompter->answer(0);
    checkSobState(w);
    QCOMPARE(Restart::count(), restarts);
    QCOMPARE(lastLogins(), 1);
    prompter->answer(1);
    checkSobState(w);
    QCOMPARE(prompter->texts(Prompter::Alert), (QStringList{kResetQuestion, kResetQuestion}));
    QCOMPARE(Restart::count(), restarts + 1);
    QCOMPARE(lastLogins(), 0);
}

void TestSaleSession::resetAnnouncedByTheLayer()
{
    logIn(QStringLiteral("1"));
    rememberLastLogin();
    Sale *w = open();
    const int restarts = Restart::count();

    // the layer calls the slot by name; only a success counts
    const QJsonObject refused{{QStringLiteral("IsSuccess"), false},
                              {QStringLiteral("Message"), QStringLiteral("4")}};
    // Both objects carry the same Message and differ only in IsSuccess, so the flag alone decides
    // whether the reset is taken as announced.
    const QJsonObject announced{{QStringLiteral("IsSuccess"), true},
                                {QStringLiteral("Message"), QStringLiteral("4")}};
    // invokeMethod() returns false when the slot's name or parameter type does not match, so this
    // also holds the signature that a call by name depends on. Both sides live in one thread, so
    // the slot has finished when the call returns.
    QVERIFY(QMetaObject::invokeMethod(w, "checkUpdateDataResult1", Q_ARG(QJsonObject, refused)));
    QVERIFY(!SaleProbe::isResetPending(w));
    QVERIFY(QMetaObject::invokeMethod(w, "checkUpdateDataResult1", Q_ARG(QJsonObject, announced)));
    QVERIFY(SaleProbe::isResetPending(w));
    // The announcement itself stops the data update; the question only comes with
    // slot_checkIsReset().
    QVERIFY(!timer(w, "updateDateTimer")->isActive());

    prompter->answer(0);
    SaleProbe::slot_checkIsReset(w);
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList{kResetPending});
    QVERIFY(!timer(w, "resetCheckTimer")->isActive());
    QCOMPARE(Restart::count(), restarts);
    QCOMPARE(lastLogins(), 1);

    prompter->answer(1);
    // resetCheckTimer is off by now, so the test calls the slot itself. The pending reset has
    // outlived the refusal, and a yes still leads to the restart.
    SaleProbe::slot_checkIsReset(w);
    QCOMPARE(Restart::count(), restarts + 1);
    QCOMPARE(lastLogins(), 0);
}

void TestSaleSession::demoUserRunsNoStateChecks()
{
    logIn(QStringLiteral("1"), true);
    // Sixty days is well past the five that already raise the date alert for an employee, so the
    // silence below is due to the demo user and not to a small difference.
    fx->office().setServerTime(QDateTime::currentDateTimeUtc().addDays(-60));
    Clock::Timers timers;
    Sale *w = open();
    for (const char *name : {"sobStateTimer", "resetCheckTimer", "updateDateTimer", "spareTimer"})
        QVERIFY2(!timer(w, name), name);
    QVERIFY(timer(w, "showKeyFormTimer"));
    QVERIFY(prompter->texts(Prompter::Alert).isEmpty()); // no date check either
    // A minute of the screen's life starts no account-book check.
    timers.advance(60000);
    QVERIFY(!SaleProbe::isCheckingSobState(w));
    // Both slots run here in a window without the timers checked above. They have to cope with
    // missing ones and must not start an account-book check for the demo user.
    SaleProbe::slot_closeTimer(w);
    SaleProbe::slot_ShiftSuccess(w);
    timers.advance(60000);
    QVERIFY(!SaleProbe::isCheckingSobState(w));
    QCOMPARE(fx->office().requests(QStringLiteral("Common/GetSobState")).size(), 0);
}

void TestSaleSession::stalledServerFreezesNothing()
{
    // A server that takes every request in and answers only long after the time-out.
    auto sobChecks = std::make_shared<std::atomic<int>>(0);
    // The handler shares ownership of the counter, so a call that comes late, after this method
    // has returned, still finds it. Being atomic, it can also be counted from another thread.
    fx->office().setHandler(QStringLiteral("Common/GetSobState"),
                            [sobChecks](backoffice::Context &) {
                                ++*sobChecks;
                                return state(1);
                            });
    for (const char *action : {"Common/GetSobState", "Sale/StartUserShiftInfo"})
        fx->office().setLateReply(QLatin1String(action), 4000);
    // The client gives up after 1500 ms and the answers come after 4000, so both requests end by
    // time-out.
    HttpClient::setTimeoutMs(1500);
    logIn();
    // Only login type 2 sends a shift start, and the test needs one that is left waiting.
    Session::current().loginType = 2;
    Sale *w = open();
    // The window is up while its shift start still waits for the server.
    QVERIFY(SaleProbe::isShiftStarting(w));

    // The event loop's beat: a 50 ms timer, and the longest gap between two of its ticks.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    int beats = 0;
    QTimer beat;
    connect(&beat, &QTimer::timeout, this, [&] {
        // A blocked event loop delays the tick and so widens the gap: a tick at 100 ms followed by
        // one at 900 gives 800, which is over the limit of 750 checked below.
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
        ++beats;
    });
    beat.start(50);
    // The account-book check ticks fast, as many ticks as a long wait would see.
    ClockTimer *check = timer(w, "sobStateTimer");
    // At 100 ms about fifteen ticks would fit into one wait of 1500 ms; the handler must still
    // count a single request.
    check->start(100);
    QTRY_VERIFY(SaleProbe::isCheckingSobState(w));
    QTRY_VERIFY_WITH_TIMEOUT(beats >= 20, 5000); // a second of beats with the check waiting
    // Stopped after about a second of beats, while the first check is still waiting. If it ticked
    // on, a new check would begin as soon as the first had timed out, and the count below would be
    // 2.
    check->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!SaleProbe::isCheckingSobState(w) && !SaleProbe::isShiftStarting(w),
                             8000);
    beat.stop();

    QVERIFY2(longest < 750,
             qPrintable(QStringLiteral("the screen stood still %1 ms").arg(longest)));
    // One check at a time: the ticks while it waited started none.
    QCOMPARE(sobChecks->load(), 1);
    // A check that got no answer is only logged.
    QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
    QCOMPARE(Session::current().login().SOBState, QStringLiteral("1"));
}

void TestSaleSession::timers_data()
{
    // The second-screen check depends on the edition: "0" has the timer, "1" does not. The notice
    // poll needs both the GoodsConfirm permission and synchronised data; lacking either one, it
    // stays off.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("goodsConfirm");
    QTest::addColumn<bool>("synchronised");
    QTest::addColumn<bool>("secondScreenCheck");
    QTest::addColumn<bool>("noticePoll");
    QTest::newRow("single store, cashier") << "0" << false << true << true << false;
    QTest::newRow("single store, goods confirm, data synchronised")
        << "0" << true << true << true << true;
    QTest::newRow("goods confirm, data not synchronised") << "0" << true << false << true << false;
    QTest::newRow("chain") << "1" << true << true << false << true;
}

void TestSaleSession::timers()
{
    QFETCH(QString, edition);
    QFETCH(bool, goodsConfirm);
    QFETCH(bool, synchronised);
    QFETCH(bool, secondScreenCheck);
    QFETCH(bool, noticePoll);
    QStringList perms{QStringLiteral("Sale")};
    if (goodsConfirm)
        perms << QStringLiteral("GoodsConfirm");
    logIn(QStringLiteral("1"), false, perms);
    ShopSettings::current().setEdition(edition);
    Session::current().isSynced = synchronised;
    Clock::Delays real(Clock::Delays::Real); // the intervals the till runs with
    Sale *w = open();

    const struct
    {
        const char *name;
        int interval;
    } checks[] = {{"resetCheckTimer", 2000}, {"updateDateTimer", 10000}, {"sobStateTimer", 10000}};
    for (const auto &c : checks) {
        ClockTimer *t = timer(w, c.name);
        QVERIFY2(t && t->isActive(), c.name);
        QCOMPARE(t->interval(), c.interval);
        QVERIFY(!t->isSingleShot());
    }
    QVERIFY(!timer(w, "spareTimer")->isActive());
    // A missing timer is a valid result here: a chain shop's window does not create it at all,
    // whereas noticeTipTimer exists in each row and is only left inactive.
    ClockTimer *screen = timer(w, "otherScreenTimer");
    QCOMPARE(screen != nullptr, secondScreenCheck);
    if (screen)
        QCOMPARE(screen->interval(), 5000);
    ClockTimer *notice = timer(w, "noticeTipTimer");
    QVERIFY(notice);
    QCOMPARE(notice->isActive(), noticePoll);
    if (noticePoll)
        QCOMPARE(notice->interval(), 10000);
    ClockTimer *firstUse = timer(w, "showKeyFormTimer");
    // The first-use step must happen once per window, hence a single shot; the three timers
    // checked above have to repeat.
    QVERIFY(firstUse->isSingleShot());
    QCOMPARE(firstUse->interval(), 500);

    SaleProbe::slot_closeTimer(w);
    for (ClockTimer *t : w->findChildren<ClockTimer *>()) {
        // The search also finds timers deeper in the window; only those whose parent is the window
        // itself are the slot's to stop. The first-use timer is left out because slot_closeTimer()
        // is not held to stopping it.
        if (t != firstUse && t->parent() == w)
            QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
    }
}

void TestSaleSession::machineDate_data()
{
    // The tolerance is not the same on both sides. A machine ahead passes at one day and alerts at
    // five; a machine behind still passes at ten and alerts at forty.
    QTest::addColumn<int>("serverDays"); // the server's date less the machine's
    QTest::addColumn<bool>("alert");
    QTest::newRow("same day") << 0 << false;
    QTest::newRow("machine a day ahead") << -1 << false;
    QTest::newRow("machine five days ahead") << -5 << true;
    QTest::newRow("machine ten days behind") << 10 << false;
    QTest::newRow("machine forty days behind") << 40 << true;
}

void TestSaleSession::machineDate()
{
    QFETCH(int, serverDays);
    QFETCH(bool, alert);
    logIn();
    fx->office().setServerTime(QDateTime::currentDateTimeUtc().addDays(serverDays));
    Sale *w = open();
    // By the end of the shift start the server's time has been seen, so an alert that is due has
    // been raised by now.
    QTRY_VERIFY(!SaleProbe::isShiftStarting(w));
    QCOMPARE(prompter->saw(kDateWrong), alert);
    // With or without the alert, the cashier must be able to scan at once.
    QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "scanBarcode"));
}

void TestSaleSession::noCodeProduct_data()
{
    // A missing product means damaged local data: the tag is set to 1 and the till restarts. Data
    // that could not be read at all prove nothing about the product, so the last row expects
    // neither a restart nor a tag.
    QTest::addColumn<bool>("dataLoaded");
    QTest::addColumn<bool>("hasProduct");
    QTest::addColumn<int>("tagBefore"); // -1 no row, else its value
    QTest::addColumn<bool>("restarts");
    QTest::addColumn<int>("tagAfter");
    QTest::newRow("product present") << true << true << -1 << false << -1;
    QTest::newRow("product missing, no tag yet") << true << false << -1 << true << 1;
    QTest::newRow("product missing, tag at 0") << true << false << 0 << true << 1;
    QTest::newRow("product missing, tag already set") << true << false << 1 << true << 1;
    QTest::newRow("account data unreadable") << false << false << -1 << false << -1;
}

void TestSaleSession::noCodeProduct()
{
    QFETCH(bool, dataLoaded);
    QFETCH(bool, hasProduct);
    QFETCH(int, tagBefore);
    QFETCH(bool, restarts);
    QFETCH(int, tagAfter);
    logIn();
    rememberLastLogin();
    const QString contactId = Session::current().login().ContactId;
    // the account's database file that a restart would delete
    const QString dbPath = LogicDataDBHelper::databasePath();
    // Opening a file for writing creates the file but not its directories.
    QVERIFY(QDir().mkpath(QFileInfo(dbPath).absolutePath()));
    QFile file(dbPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    SysDataDBHelper db;
    // The remark 'earlier' is no real path, so the last check can tell a row that was brought up
    // to date from one left as it was.
    if (tagBefore >= 0)
        QVERIFY(
            db.exeSQL(QStringLiteral("insert into kzr_CacheTag (contactid, name, value, remark) "
                                     "values (?, 'ISCLEARLOCALDATA', ?, 'earlier')"),
                      {contactId, tagBefore}));
    // logIn() has already given complete data. They are taken away or replaced here, before the
    // window opens and reads them.
    if (!dataLoaded)
        AccountData::clear();
    else if (!hasProduct)
        giveAccountData({{QStringLiteral("PriceDecimalDigits"), QStringLiteral("2")}}, false);
    const int before = Restart::count();
    Sale *w = open();
    prompter->clear();

    SaleProbe::slot_FunCheckNocash(w);
    QCOMPARE(Restart::count(), before + (restarts ? 1 : 0));
    QCOMPARE(lastLogins(), restarts ? 0 : 1);
    if (restarts)
        QCOMPARE(prompter->texts(Prompter::Alert).size(), 1); // told before the restart
    // Unreadable data are reported with a banner, and the last login stays marked since nothing
    // restarts.
    if (!dataLoaded) {
        QCOMPARE(prompter->last().kind, Prompter::Banner);
        QCOMPARE(prompter->last().severity, 3);
    }
    if (hasProduct)
        QCOMPARE(w->saleController().order().noCodeProductId, QStringLiteral("NC-1"));
    const auto tags =
        db.query(QStringLiteral("select value, remark from kzr_CacheTag where contactid = ? "
                                "and name = 'ISCLEARLOCALDATA'"),
                 {contactId});
    // A negative value stands for no row at all, as in the tagBefore column.
    if (tagAfter < 0) {
        QVERIFY(tags.isEmpty());
        return;
    }
    // A tag that was already there must be updated in place; a second row for the same account and
    // name would make the size 2.
    QCOMPARE(tags.size(), 1);
    QCOMPARE(tags.first().value(QStringLiteral("value")).toInt(), tagAfter);
    // An earlier mark is pointed at this account's file: a stale path would leave the
    // damaged data in place after the restart.
    QCOMPARE(tags.first().value(QStringLiteral("remark")), dbPath);
}

void TestSaleSession::closing_data()
{
    // Lines hold the till back only with an open book and the sale permission. With either one
    // missing, the same three lines do not matter and the program quits. An open book with an
    // empty bill leads to the shift hand-over instead of quitting.
    QTest::addColumn<QString>("sobState");
    QTest::addColumn<bool>("salePermission");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<bool>("handOver"); // the shift hand-over opens
    QTest::addColumn<bool>("quits");
    QTest::newRow("open book, lines on the bill")
        << "1" << true << 3 << kBillOpen << false << false;
    QTest::newRow("open book, empty bill") << "1" << true << 0 << "" << true << false;
    QTest::newRow("no sale permission") << "1" << false << 3 << "" << false << true;
    QTest::newRow("book not open") << "0" << true << 3 << "" << false << true;
}

void TestSaleSession::closing()
{
    QFETCH(QString, sobState);
    QFETCH(bool, salePermission);
    QFETCH(int, lines);
    QFETCH(QString, banner);
    QFETCH(bool, handOver);
    QFETCH(bool, quits);
    logIn(sobState, false, salePermission ? QStringList{QStringLiteral("Sale")} : QStringList());
    Sale *w = open();
    for (int k = 0; k < lines; ++k)
        w->saleController().addNoCodeAmount(Money::fromFen(100), false);
    // Equal amounts must not be merged: three calls with 100 fen give three rows. The check makes
    // sure the bill is really in the state the row describes.
    QCOMPARE(w->saleController().order().bill().rows(), lines);
    prompter->clear();

    QTest::mouseClick(child<QPushButton>(w, "close"), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Banner),
             banner.isEmpty() ? QStringList() : QStringList{banner});
    if (!banner.isEmpty())
        QCOMPARE(prompter->last().severity, 2);
    // The fetched local variable hides the member of the same name, hence this->.
    QCOMPARE(this->quits, quits ? 1 : 0);
    auto *shift = w->findChild<UserShift *>();
    QCOMPARE(shift != nullptr, handOver);
    // The hand-over has to cover the whole window, so that no control of the sale can be reached
    // beside it.
    if (shift)
        QCOMPARE(shift->geometry(), w->rect());
}

void TestSaleSession::closeEventKeepsAnOpenBook()
{
    logIn(QStringLiteral("1"));
    Sale *w = open();
    for (int k = 0; k < 2; ++k)
        w->saleController().addNoCodeAmount(Money::fromFen(100), false);
    QCOMPARE(w->saleController().order().bill().rows(), 2);
    // close() returns false when the window refuses the close event. This way past the button, as
    // taken by the window frame, must obey the same rule: two rows on an open book keep the window
    // up and the quit handler unused.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(prompter->saw(kBillOpen));
    QCOMPARE(quits, 0);
}

void TestSaleSession::firstLoginWindows_data()
{
    // The shortcut list depends on the first login alone, while the wizard needs a connection as
    // well. Offline, the list must therefore still open without it.
    QTest::addColumn<bool>("firstLogin");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<bool>("shortcuts"); // the shortcut list opens
    QTest::newRow("first login") << true << true << true << true;
    QTest::newRow("first login offline") << true << false << false << true;
    QTest::newRow("later login") << false << true << false << false;
}

void TestSaleSession::firstLoginWindows()
{
    QFETCH(bool, firstLogin);
    QFETCH(bool, online);
    QFETCH(bool, wizard);
    QFETCH(bool, shortcuts);
    logIn();
    Session::current().isFirstLogin = firstLogin;
    // The connection changes within the half second before the first-login step.
    Clock::Delays real(Clock::Delays::Real);
    Sale *w = open();
    // Changed after open(), so the step has to look at the connection when it runs and not use
    // what was true while the window was built.
    HttpClient::setForcedConnection(online ? 1 : 0);
    // The step's half second is up (told at once rather than waited for).
    ClockTimer *step = timer(w, "showKeyFormTimer");
    // Makes sure the window really armed the step; calling the signal on an idle timer would prove
    // nothing.
    QVERIFY(step->isActive());
    // Stopped first, so that the timer cannot also expire by itself and run the step a second
    // time.
    step->stop();
    QVERIFY(QMetaObject::invokeMethod(step, "timeout"));
    // Being offline is no reason for a message here: the wizard is left out silently.
    QVERIFY(prompter->records().isEmpty());
    QCOMPARE(w->findChild<QWidget *>(QStringLiteral("ShortCutsForm")) != nullptr, shortcuts);
    QCOMPARE(SaleProbe::isShortCutsFormOpen(w), shortcuts);
    auto *shown = w->findChild<NewWizardForm *>();
    QCOMPARE(shown != nullptr, wizard);
    if (wizard) {
        // Over the whole sale window, with the focus.
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->geometry(), w->rect());
        QWidget *focus = w->focusWidget();
        QVERIFY(focus == shown || shown->isAncestorOf(focus));
    }
    // With no first-login window in the way, the focus belongs to the barcode input.
    if (!firstLogin)
        QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "scanBarcode"));
}

QTEST_MAIN(TestSaleSession)
#include "tst_salesession.moc"
