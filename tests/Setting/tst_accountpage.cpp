// The account page of the settings window, reached from the merchant-name button: the
// names it shows in both editions and for the demo login, the logout (declined,
// confirmed, waiting for a synchronisation, refused with a bill on the screen), the
// shift hand-over over the settings window with the sale screen's checks, and the
// password change through to the lock screen.

#include "../Sale/salewindow.h"

#include "Sale/LockScreen.h"
#include "Setting/passwordchange.h"
#include "Setting/setupform.h"
#include "Setting/updatepasswordform.h"
#include "Setting/userinfoform.h"
#include "Shift/usershift.h"
#include "Widgets/keyboard.h"

#include "Session.h"
#include "SyncProgress.h"
#include "os/BrowserOpener.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace salewindow;

namespace {

// Both rows are marked as last login, so a logout that cleared just one of them would leave
// lastLoginRows() at 1 instead of 0. Whatever the login itself wrote is deleted first, which makes
// the starting count exactly 2.
void seedLoginRows()
{
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("delete from sys_local_user")));
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values ('C1', 'boss@shop', 1, 1)")));
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values ('C2', 'other@shop', 1, 1)")));
}

// The operation-log rows of a logout that reached the back office.
int logoutRows(BackOfficeFixture &fx)
{
    // Other entries may reach the same log call, so a request counts only when its body contains
    // the logout text.
    int n = 0;
    for (const auto &r : fx.office().requests(QStringLiteral("Common/InsertOperateLog")))
        n += r.body.contains("注销退出") ? 1 : 0;
    return n;
}

// Reads the database afresh at each call: 2 after seeding, 0 once a logout has cleared the marks.
int lastLoginRows()
{
    SysDataDBHelper db;
    return db.query(QStringLiteral("select * from sys_local_user where is_last_login=1")).size();
}

} // namespace

// Drives the page through the real sale and settings windows, with Window supplying the sale
// window, the prompter and the local back office. Much of the state touched is shared by the whole
// process (session, shop settings, synchronisation flag), so init() and cleanup() put it back
// around each test.
class TestAccountPage : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void names_data();
    void names();
    void logoutDeclinedChangesNothing();
    void logoutRestartsAtTheMerchantLogin();
    void logoutWaitsForTheSynchronisation();
    void logoutRefusedWithLines();
    void shiftOverTheSettings_data();
    void shiftOverTheSettings();

    void passwordChecks_data();
    void passwordChecks();
    void passwordEyesStartHidden_data();
    void passwordEyesStartHidden();
    void passwordChangeReachesTheLockScreen();
    void passwordRefusedKeepsTheEntries();
    void passwordTransportFailureOnlyAlerts();
    void passwordUnreadableAnswerExplained_data();
    void passwordUnreadableAnswerExplained();
    void enterOnCancelSendsNothing();
    void noPasswordOrTokenLogged_data();
    void noPasswordOrTokenLogged();

private:
    UserInfoForm *openAccountPage();
    UpdatePasswordForm *openPasswordDialog();
    void typePasswords(UpdatePasswordForm *dialog, const QString &oldPwd, const QString &newPwd);

    // Restarts asked for since init(); the handler counts them and the process runs on.
    int m_restarts = 0;
    // The shared on-screen keyboard, owned here. The windows reach it through
    // KeyBoard::setShared(), so it has to outlive them.
    std::unique_ptr<KeyBoard> keyboard;
};

// Without this handler a confirmed logout would restart the test program itself.
void TestAccountPage::initTestCase()
{
    Restart::setHandler([this](const QStringList &) { ++m_restarts; });
}

void TestAccountPage::init()
{
    setUp();
    logIn();
    // Comes after the login, so that the two seeded rows are the only ones in the table when a
    // test starts.
    seedLoginRows();
    m_restarts = 0;
    // A logout restarts at once only while no synchronisation runs; tests that want the wait raise
    // the flag themselves.
    SyncProgress::current().setRunning(false);
    keyboard = std::make_unique<KeyBoard>();
    KeyBoard::setShared(keyboard.get());
}

// A failed check leaves its test early, so nothing here relies on the test having tidied up.
void TestAccountPage::cleanup()
{
    // Lowered before the windows go, in case a test stopped in the middle of waiting for the
    // synchronisation.
    SyncProgress::current().setRunning(false);
    tearDown();
    // Only after tearDown(), so that the keyboard is still there while the windows are taken down.
    keyboard.reset();
    Session::current().isDemoUser = false;
    ShopSettings::current().setEdition(QStringLiteral("0"));
    Session::current().setPassword(QString());
}

// The merchant-name button leads straight to the account page, with no tab pressed in between. The
// result is null when the settings window is missing or shows another page. A sale window that the
// test has already opened, perhaps with lines on its bill, is kept.
UserInfoForm *TestAccountPage::openAccountPage()
{
    if (!sale)
        open();
    QTest::mouseClick(child<QPushButton>(sale.get(), "pbCompanyName"), Qt::LeftButton);
    auto *settings = sale->findChild<SetUpForm *>();
    if (!settings)
        return nullptr;
    return qobject_cast<UserInfoForm *>(settings->currentPageWidget());
}

// Returns once the old password entry has the focus, so that later focus checks do not race with
// the dialog's opening. A focus that does not come is only warned about; the dialog is returned
// all the same, and null means that it did not open.
UpdatePasswordForm *TestAccountPage::openPasswordDialog()
{
    UserInfoForm *page = openAccountPage();
    if (!page)
        return nullptr;
    QTest::mouseClick(child<QPushButton>(page, "pb_updatepwd"), Qt::LeftButton);
    auto *dialog = sale->findChild<UpdatePasswordForm *>();
    if (dialog && !QTest::qWaitFor([dialog] {
            return QApplication::focusWidget() == dialog->findChild<QLineEdit *>("lineE_oldpwd");
        }))
        qWarning("the old password did not take the focus");
    return dialog;
}

// Sends real key presses, so the entries' length limit applies as it does for a cashier. The keys
// add to what an entry already holds.
void TestAccountPage::typePasswords(UpdatePasswordForm *dialog, const QString &oldPwd,
                                    const QString &newPwd)
{
    QTest::keyClicks(child<QLineEdit>(dialog, "lineE_oldpwd"), oldPwd);
    QTest::keyClicks(child<QLineEdit>(dialog, "lineE_newpwd"), newPwd);
}

// The last two columns are the expected labels. The main account comes from the seeded login rows
// and the employee from the login name, except that a demo login shows a fixed label as its main
// account.
void TestAccountPage::names_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("sobState");
    QTest::addColumn<QString>("mainAccount");
    QTest::addColumn<QString>("employee");

    QTest::newRow("main and employee") << "0" << false << "main:1001"
                                       << "1"
                                       << "boss@shop"
                                       << "1001";
    // Of three parts the second is the employee: "a:b:c" gives "b", so taking the text after the
    // last colon would fail here.
    QTest::newRow("three parts") << "1" << false << "a:b:c"
                                 << "1"
                                 << "boss@shop"
                                 << "b";
    // Our login window keeps the employee account as typed.
    QTest::newRow("employee only") << "0" << false << "0001"
                                   << "1"
                                   << "boss@shop"
                                   << "0001";
    // Any state but "1" must grey the shift button; the names are shown as usual.
    QTest::newRow("book not open") << "1" << false << "main:1001"
                                   << "2"
                                   << "boss@shop"
                                   << "1001";
    QTest::newRow("demo") << "0" << true << "1001"
                          << "1"
                          << "演示帐号"
                          << "1001";
    QTest::newRow("demo chain") << "1" << true << "1001"
                                << "1"
                                << "演示帐号"
                                << "1001";
}

void TestAccountPage::names()
{
    QFETCH(QString, edition);
    QFETCH(bool, demo);
    QFETCH(QString, loginName);
    QFETCH(QString, sobState);
    QFETCH(QString, mainAccount);
    QFETCH(QString, employee);

    // The whole login is set up before the page is opened, because the labels are compared right
    // after it has been built.
    ShopSettings::current().setEdition(edition);
    Session::current().isDemoUser = demo;
    Session::current().login().UserLoginName = loginName;
    Session::current().login().SOBState = sobState;
    Session::current().login().ContactName = QStringLiteral("云杉数码");
    UserInfoForm *page = openAccountPage();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(textOf(page, "lblContactName"), QStringLiteral("云杉数码"));
    QCOMPARE(textOf(page, "lblUserLoginName"), mainAccount);
    QCOMPARE(textOf(page, "lblgonghao"), employee);
    // isVisibleTo() asks whether the button would show within its page. A demo login may not
    // change its password, so that button alone is hidden.
    QCOMPARE(child<QPushButton>(page, "pb_updatepwd")->isVisibleTo(page), !demo);
    QVERIFY(child<QPushButton>(page, "pbLoginOut")->isVisibleTo(page));
    QVERIFY(child<QPushButton>(page, "pbjiaoban")->isVisibleTo(page));

    // The two editions have different accent colours; the buttons carry theirs in their own style
    // sheets.
    const QString colour = edition == QLatin1String("1") ? QStringLiteral("color:#5bd5f2;")
                                                         : QStringLiteral("color:#2d9aed;");
    QVERIFY(child<QPushButton>(page, "pbLoginOut")->styleSheet().contains(colour));
    QVERIFY(child<QPushButton>(page, "pb_updatepwd")->styleSheet().contains(colour));
    auto *shift = child<QPushButton>(page, "pbjiaoban");
    QCOMPARE(shift->isEnabled(), sobState == QLatin1String("1"));
    // An enabled shift button has the edition's colour, a disabled one the grey.
    QVERIFY(shift->styleSheet().contains(
        sobState == QLatin1String("1") ? colour : QStringLiteral("color:#d7d7d7;")));
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    // The row's name becomes part of the file name with its blanks replaced: "three parts" is
    // saved as account_three_parts.png.
    if (!shots.isEmpty())
        QVERIFY(
            sale->grab().save(shots + QStringLiteral("/account_%1.png")
                                          .arg(QString::fromLatin1(QTest::currentDataTag())
                                                   .replace(QLatin1Char(' '), QLatin1Char('_')))));

    // A grey shift button does nothing.
    QTest::mouseClick(shift, Qt::LeftButton);
    // With state "1" the press may open the hand-over, which shiftOverTheSettings() covers.
    if (sobState != QLatin1String("1"))
        QVERIFY(!sale->findChild<UserShift *>());
}

void TestAccountPage::logoutDeclinedChangesNothing()
{
    UserInfoForm *page = openAccountPage();
    QVERIFY(page);
    // Set to a known value beforehand, so that a declined logout touching the preference would
    // show below.
    TillPreferences::current().setMainWindowMaximised(true);
    // 0 declines the question; it must be set before the press, which asks it.
    prompter->answer(0);
    QTest::mouseClick(child<QPushButton>(page, "pbLoginOut"), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Confirm),
             QStringList{QStringLiteral("您确认要注销当前账户吗?")});
    // Both login marks, the preference, the restart count, the log and the button are checked in
    // turn, as a confirmed logout could leave a trace in any of them.
    QCOMPARE(lastLoginRows(), 2);
    QVERIFY(TillPreferences::current().mainWindowMaximised());
    QCOMPARE(m_restarts, 0);
    QCOMPARE(logoutRows(*fx), 0);
    QVERIFY(child<QPushButton>(page, "pbLoginOut")->isEnabled());
}

// The question is accepted here. The restart and the cleared login marks are there as soon as the
// press returns, while the log entry travels to the office and is waited for.
void TestAccountPage::logoutRestartsAtTheMerchantLogin()
{
    UserInfoForm *page = openAccountPage();
    QVERIFY(page);
    QTest::mouseClick(child<QPushButton>(page, "pbLoginOut"), Qt::LeftButton);
    QCOMPARE(m_restarts, 1);
    QCOMPARE(lastLoginRows(), 0);
    QTRY_COMPARE(logoutRows(*fx), 1);
    // A second press after the restart was asked for starts nothing more.
    QTest::mouseClick(child<QPushButton>(page, "pbLoginOut"), Qt::LeftButton);
    QCOMPARE(m_restarts, 1);
}

// With a synchronisation running, a confirmed logout does its writing at once but holds back the
// restart. A poll timer looks at the flag, and until it drops the page must stay in place with its
// buttons off.
void TestAccountPage::logoutWaitsForTheSynchronisation()
{
    UserInfoForm *page = openAccountPage();
    QVERIFY(page);
    // Raised only after the page is open, so the press is the first thing to meet it.
    SyncProgress::current().setRunning(true);
    QTest::mouseClick(child<QPushButton>(page, "pbLoginOut"), Qt::LeftButton);
    // Written before the wait.
    QCOMPARE(lastLoginRows(), 0);
    QTRY_COMPARE(logoutRows(*fx), 1);
    // The restart is still owed at this point, although the login marks are cleared and the log
    // entry has been sent.
    QVERIFY(page->isWaitingToRestart());
    for (const char *name : {"pbLoginOut", "pbjiaoban", "pb_updatepwd"})
        QVERIFY(!child<QPushButton>(page, name)->isEnabled());
    // A second press while waiting (the button is off; the slot itself refuses too).
    QTest::mouseClick(child<QPushButton>(page, "pbLoginOut"), Qt::LeftButton);
    page->on_pbLoginOut_clicked();
    QCOMPARE(prompter->texts(Prompter::Confirm).size(), 1);
    // Found by its object name, which the page must therefore keep.
    auto *poll = page->findChild<ClockTimer *>(QStringLiteral("syncPoll"));
    QVERIFY(poll && poll->isActive());
    QCOMPARE(poll->interval(), 500);
    // The poll runs every half second by itself; the test has it come now instead.
    QSignalSpy ticks(poll, &ClockTimer::timeout);
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    // The synchronisation flag is still up, so this tick must leave everything waiting.
    QCOMPARE(m_restarts, 0);

    // Nothing takes the waiting page away: neither Escape, nor the back button, nor
    // another tab, nor the bottom button.
    auto *settings = sale->findChild<SetUpForm *>();
    QVERIFY(settings);
    // Counts attempts to close from here on; each way out tried below must leave it at 0.
    QSignalSpy closed(settings, &SetUpForm::signal_close);
    QTest::keyClick(child<QPushButton>(settings, "pbAccountMan"), Qt::Key_Escape);
    QTest::keyClick(settings, Qt::Key_Escape);
    QTest::keyClick(child<QPushButton>(settings, "pbAccountMan"), Qt::Key_Down);
    QTest::mouseClick(child<QPushButton>(settings, "btnback"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(settings, "pbClearData"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(child<QWidget>(settings, "widget_3"), "pushButton"),
                      Qt::LeftButton);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(settings->currentPageWidget(), page);
    // Both the page widget and the page number are compared, so that a tab press cannot move one
    // without the other.
    QCOMPARE(settings->page(), int(SetUpForm::AccountPage));
    QVERIFY(poll->isActive());
    // The presses must not have reached the sale window behind or opened anything in a browser
    // either.
    QVERIFY(sale->isVisible() && !sale->isMinimized());
    QVERIFY(BrowserOpener::opened().isEmpty());

    SyncProgress::current().setRunning(false);
    // The timer also runs by itself and may have ticked during the checks above, so the count is
    // taken relative to this moment.
    const int before = ticks.count();
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QTRY_COMPARE(m_restarts, 1);
    QCOMPARE(ticks.count(), before + 1); // the first tick after the flag dropped
    // After the restart was asked for the poll stops and the waiting state ends; otherwise each
    // further tick could ask again.
    QVERIFY(!poll->isActive());
    QVERIFY(!page->isWaitingToRestart());
    // Still the one entry written before the wait: the delayed restart does not log the logout a
    // second time.
    QCOMPARE(logoutRows(*fx), 1);
}

// The bill is checked before the question is put: a banner appears, no confirmation is asked, and
// the login marks, the log and the bill's one line stay as they were.
void TestAccountPage::logoutRefusedWithLines()
{
    open();
    putLines(sale.get(),
             {{QStringLiteral("P1"), QStringLiteral("691"), QStringLiteral("可乐"), 3}});
    UserInfoForm *page = openAccountPage();
    QVERIFY(page);
    QTest::mouseClick(child<QPushButton>(page, "pbLoginOut"), Qt::LeftButton);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().text, QStringLiteral("当前交易未结束，不能退出系统！"));
    QVERIFY(prompter->texts(Prompter::Confirm).isEmpty());
    QCOMPARE(lastLoginRows(), 2);
    QCOMPARE(m_restarts, 0);
    QCOMPARE(logoutRows(*fx), 0);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
}

// The three flags are the conditions for a hand-over: an empty bill, the right to sell and a
// connection. Each row after the first breaks exactly one of them, so a refusal can be put down to
// that condition.
void TestAccountPage::shiftOverTheSettings_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("refusal"); // empty: the hand-over opens
    QTest::newRow("opens") << false << true << true << "";
    QTest::newRow("lines on the bill") << true << true << true << "还有商品未结算，不能交班！";
    QTest::newRow("no sale right") << false << false << true << "对不起，您无权进行该操作";
    // Offline the hand-over cannot reach the server: it does not open, as on the sale screen.
    QTest::newRow("offline") << false << true << false << "";
}

void TestAccountPage::shiftOverTheSettings()
{
    QFETCH(bool, lines);
    QFETCH(bool, right);
    QFETCH(bool, online);
    QFETCH(QString, refusal);
    open();
    if (lines)
        putLines(sale.get(),
                 {{QStringLiteral("P1"), QStringLiteral("691"), QStringLiteral("可乐"), 3}});
    UserInfoForm *page = openAccountPage();
    QVERIFY(page);
    // Both the administrator flag and the list of rights are changed, leaving a user who may only
    // query sales.
    if (!right) {
        Session::current().isAdmin = false;
        Session::current().perms = QStringList{QStringLiteral("QuerySale")};
    }
    // Cut only now, so that the login and the opening of the page still had their connection.
    if (!online)
        HttpClient::setForcedConnection(0);
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(page, "pbjiaoban"), Qt::LeftButton);
    // Restored directly after the press and before the first check, since a failing check or an
    // early return would otherwise leave later tests offline.
    HttpClient::setForcedConnection(1);
    auto *shift = sale->findChild<UserShift *>();
    // Offline just the missing window is checked; the row's empty text does not mean that the
    // hand-over opens.
    if (!online) {
        QVERIFY(!shift);
        return;
    }
    if (!refusal.isEmpty()) {
        QVERIFY(!shift);
        QCOMPARE(prompter->last().text, refusal);
        return;
    }
    QVERIFY(shift);
    QVERIFY(shift->isVisible());
    // Over the settings window, on its cover.
    QCOMPARE(shift->parentWidget()->objectName(), QStringLiteral("setWidget"));
    QSignalSpy closed(shift, &UserShift::sign_closeEvent);
    QTest::mouseClick(child<QPushButton>(shift, "btnback"), Qt::LeftButton);
    // Closing the hand-over must bring the focus back to the account page beneath it, without a
    // restart.
    QTRY_COMPARE(closed.count(), 1);
    QTRY_VERIFY(page->hasFocus());
    QCOMPARE(m_restarts, 0);
}

// The check numbers follow the order of testing: 1 to 3 concern the old password, 4 to 7 the new
// one, and 0 means that both pass. The last column tells which entry gets the focus.
void TestAccountPage::passwordChecks_data()
{
    QTest::addColumn<QString>("oldPwd");
    QTest::addColumn<QString>("newPwd");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onOld");

    // Three blanks count as nothing entered, so this is check 1 and not the length check.
    QTest::newRow("no old") << "   "
                            << "abc123" << 1 << "请填写原密码" << true;
    QTest::newRow("old short") << "abc12"
                               << "abc123" << 2 << "原密码长度必须为6~20个字符" << true;
    // This text has 21 characters, one more than allowed.
    QTest::newRow("old long") << "abcdefghij0123456789x"
                              << "abc123" << 2 << "原密码长度必须为6~20个字符" << true;
    // With eight characters it passes the length check, so the Chinese ones are what stops it.
    QTest::newRow("old Chinese") << "密码abc123"
                                 << "abc123" << 3 << "原密码不允许包含中文格式字符" << true;
    QTest::newRow("no new") << "abc123"
                            << "" << 4 << "请填写新密码" << false;
    // Measured without the blanks around it: three characters remain, whereas the seven typed
    // would have passed.
    QTest::newRow("new short") << "abc123"
                               << "  ab1  " << 5 << "新密码长度必须为6~20个字符" << false;
    // Blanks at the ends are dropped but one in the middle is an error. The seven characters are
    // within the length limits, so check 6 is reached.
    QTest::newRow("blank inside") << "abc123"
                                  << "abc 123" << 6 << "密码中间不允许有空格" << false;
    QTest::newRow("new Chinese") << "abc123"
                                 << "新密码abc1" << 7 << "新密码不允许包含中文格式字符" << false;
    QTest::newRow("blanks around pass") << "  abc123  "
                                        << "  xyz789  " << 0 << "" << true;
}

// Each row runs twice: first against PasswordChange::check() alone, then through the dialog, which
// must show the same text and send nothing.
void TestAccountPage::passwordChecks()
{
    QFETCH(QString, oldPwd);
    QFETCH(QString, newPwd);
    QFETCH(int, check);
    QFETCH(QString, text);
    QFETCH(bool, onOld);

    const PasswordChange::Problem p = PasswordChange::check(oldPwd, newPwd);
    QCOMPARE(p.check, check);
    QCOMPARE(p.text, text);
    // A pair that passes would be sent to the office by the dialog; the tests further down cover
    // that.
    if (check == 0)
        return;
    QCOMPARE(p.onOldEntry, onOld);
    // The entries take at most 20 characters: a longer text cannot be typed.
    if (oldPwd.size() > 20)
        return;

    // The same through the dialog: the banner on the sale screen, the focus, nothing sent.
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    // Set directly rather than typed, which puts the Chinese characters and the blanks in as they
    // stand.
    child<QLineEdit>(dialog, "lineE_oldpwd")->setText(oldPwd);
    child<QLineEdit>(dialog, "lineE_newpwd")->setText(newPwd);
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(dialog, "pb_OK"), Qt::LeftButton);
    // Exactly one message: the first problem found is reported and the later ones are not.
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(prompter->last().text, text);
    // The focus goes to the entry at fault, so the cashier can correct it at once.
    QCOMPARE(QApplication::focusWidget()->objectName(),
             onOld ? QStringLiteral("lineE_oldpwd") : QStringLiteral("lineE_newpwd"));
    QVERIFY(fx->office().requests(QStringLiteral("Common/EditPassword")).isEmpty());
}

void TestAccountPage::passwordEyesStartHidden_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

// Each eye button switches its own entry between dots and plain text, and its picture follows.
// Both entries start hidden, in either edition.
void TestAccountPage::passwordEyesStartHidden()
{
    QFETCH(QString, edition);
    ShopSettings::current().setEdition(edition);
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    // Inside the settings panel, over its middle.
    QCOMPARE(dialog->parentWidget()->objectName(), QStringLiteral("UI"));
    QCOMPARE(child<QWidget>(dialog, "content_area")->geometry(), QRect(152, 124, 371, 251));
    for (const char *entry : {"lineE_oldpwd", "lineE_newpwd"}) {
        QCOMPARE(child<QLineEdit>(dialog, entry)->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(dialog, entry)->maxLength(), 20);
    }
    auto *oldEye = child<QPushButton>(dialog, "pb_hideoldpwd");
    // "view.png" is not contained in "view2.png", so this check cannot pass with the picture of a
    // shown password.
    QVERIFY(oldEye->styleSheet().contains(QStringLiteral("view.png")));
    QTest::mouseClick(oldEye, Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(dialog, "lineE_oldpwd")->echoMode(), QLineEdit::Normal);
    QVERIFY(oldEye->styleSheet().contains(QStringLiteral("view2.png")));
    // Showing the old password must leave the new one hidden.
    QCOMPARE(child<QLineEdit>(dialog, "lineE_newpwd")->echoMode(), QLineEdit::Password);
    QTest::mouseClick(oldEye, Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(dialog, "lineE_oldpwd")->echoMode(), QLineEdit::Password);
    QTest::mouseClick(child<QPushButton>(dialog, "pb_hidenewpwd"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(dialog, "lineE_newpwd")->echoMode(), QLineEdit::Normal);

    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty()) {
        // Typed for the picture alone, so that it shows one hidden and one readable entry.
        typePasswords(dialog, QStringLiteral("907180"), QStringLiteral("abc123"));
        QVERIFY(sale->grab().save(
            shots + QStringLiteral("/password_%1.png").arg(ShopSettings::current().edition())));
    }
}

// Follows a successful change through everything that depends on it: the request, the message, the
// closing dialog, the session's password as the lock screen uses it, and the office's own record
// at the next login.
void TestAccountPage::passwordChangeReachesTheLockScreen()
{
    Session::current().setPassword(QStringLiteral("907180"));
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    // Becomes null when the dialog is deleted; the plain pointer would dangle and could not be
    // tested.
    QPointer<UpdatePasswordForm> alive = dialog;
    // The blanks around the new password must not be sent: the request below has to carry
    // "abc123".
    typePasswords(dialog, QStringLiteral("907180"), QStringLiteral("  abc123  "));
    QTest::keyClick(child<QLineEdit>(dialog, "lineE_newpwd"), Qt::Key_Return);

    // Read without waiting, as the key press returns only after the office has answered.
    const auto sent = fx->office().requests(QStringLiteral("Common/EditPassword"));
    QCOMPARE(sent.size(), 1);
    const backoffice::RecordedRequest &r = sent.first();
    QCOMPARE(r.json.value(QStringLiteral("UserId")).toString(), Session::current().login().UserId);
    QCOMPARE(r.json.value(QStringLiteral("UserPassword")).toString(), QStringLiteral("907180"));
    QCOMPARE(r.json.value(QStringLiteral("NewUserPassword")).toString(), QStringLiteral("abc123"));
    // The three entries compared above and nothing else go out.
    QCOMPARE(r.json.size(), 3);
    QCOMPARE(r.headers.value(QStringLiteral("token")), Session::current().login().getToken());
    // The header counts bytes, not characters, so it is compared with the size of the raw body.
    QCOMPARE(r.headers.value(QStringLiteral("content-length")), QString::number(r.body.size()));
    QVERIFY(r.headers.value(QStringLiteral("content-type"))
                .startsWith(QStringLiteral("application/json")));
    QCOMPARE(prompter->last().severity, 1);
    QCOMPARE(prompter->last().text, QStringLiteral("密码更改成功"));
    // The dialog goes away a little after the message, once the event loop runs again.
    QTRY_VERIFY(alive.isNull());

    // The lock screen takes the new password and no longer the old one.
    SaleProbe::on_lockScreen_clicked(sale);
    auto *cover = sale->findChild<LockScreen *>();
    QVERIFY(cover);
    QPointer<LockScreen> lock = cover;
    auto *field = child<QLineEdit>(cover, "lockPassword");
    // The old password goes first, to show that the lock screen no longer accepts it.
    QTest::keyClicks(field, QStringLiteral("907180"));
    QTest::mouseClick(child<QPushButton>(cover, "unlock"), Qt::LeftButton);
    QCOMPARE(prompter->last().text, QStringLiteral("密码错误"));
    QVERIFY(cover->isVisible());
    // The entry is not cleared here. The password can only match if the refused text no longer
    // stands in front of it, as "907180abc123" would be wrong.
    QTest::keyClicks(field, QStringLiteral("abc123"));
    QTest::mouseClick(child<QPushButton>(cover, "unlock"), Qt::LeftButton);
    // Either way of leaving counts, whether the lock screen is deleted or just hidden.
    QTRY_VERIFY(lock.isNull() || !lock->isVisible());

    // The back office took it: the next login uses the new password.
    QVERIFY(BackOfficeFixture::logIn(2, QStringLiteral("1001"), QStringLiteral("abc123")));
}

// "000000" is long enough to pass the dialog's own checks, so the request is sent and the office
// is the one to refuse. Its message is shown, and the dialog stays open with both entries as
// typed.
void TestAccountPage::passwordRefusedKeepsTheEntries()
{
    Session::current().setPassword(QStringLiteral("907180"));
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    typePasswords(dialog, QStringLiteral("000000"), QStringLiteral("abc123"));
    QTest::mouseClick(child<QPushButton>(dialog, "pb_OK"), Qt::LeftButton);
    QCOMPARE(fx->office().requests(QStringLiteral("Common/EditPassword")).size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    // Severity 3 marks the server's refusal, against 2 for an entry the dialog rejects itself and
    // 1 for success.
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, QStringLiteral("原密码错误"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(textOf(dialog, "lineE_oldpwd"), QStringLiteral("000000"));
    QCOMPARE(textOf(dialog, "lineE_newpwd"), QStringLiteral("abc123"));
    // The session takes a new password only after the office has accepted it; otherwise the lock
    // screen would ask for one that is not valid.
    QVERIFY(Session::current().checkPassword(QStringLiteral("907180")));
}

// No answer at all is told apart from a refusal: an alert about the network instead of a banner,
// and no second message after it. The dialog stays open and the session keeps its password.
void TestAccountPage::passwordTransportFailureOnlyAlerts()
{
    Session::current().setPassword(QStringLiteral("907180"));
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    fx->office().setRefusal(QStringLiteral("Common/EditPassword"));
    typePasswords(dialog, QStringLiteral("907180"), QStringLiteral("abc123"));
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(dialog, "pb_OK"), Qt::LeftButton);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Alert);
    QCOMPARE(prompter->last().text,
             QStringLiteral("网络异常！无法执行密码修改操作，请确认联网状态稍后重试！"));
    QVERIFY(dialog->isVisible());
    QVERIFY(Session::current().checkPassword(QStringLiteral("907180")));
}

void TestAccountPage::passwordUnreadableAnswerExplained_data()
{
    QTest::addColumn<int>("how"); // 0 not JSON, 1 refused without a message
    QTest::newRow("not json") << 0;
    QTest::newRow("refused, no message") << 1;
}

// Neither answer contains a text that could be shown, so a fixed one has to take its place instead
// of an empty banner.
void TestAccountPage::passwordUnreadableAnswerExplained()
{
    QFETCH(int, how);
    Session::current().setPassword(QStringLiteral("907180"));
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    // Both replace the answer of the password call alone, after the login and the dialog have had
    // theirs.
    if (how == 0)
        fx->office().setGarbage(QStringLiteral("Common/EditPassword"));
    else
        fx->office().setReply(QStringLiteral("Common/EditPassword"),
                              QJsonObject{{QStringLiteral("IsSuccess"), false}});
    typePasswords(dialog, QStringLiteral("907180"), QStringLiteral("abc123"));
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(dialog, "pb_OK"), Qt::LeftButton);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, QStringLiteral("密码修改失败，请稍后重试"));
    QVERIFY(dialog->isVisible());
    QVERIFY(Session::current().checkPassword(QStringLiteral("907180")));
}

// Both entries hold valid passwords, so Return would send them if it were taken as the dialog's
// confirmation. On the cancel button it must close the dialog instead.
void TestAccountPage::enterOnCancelSendsNothing()
{
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    QPointer<UpdatePasswordForm> alive = dialog;
    typePasswords(dialog, QStringLiteral("907180"), QStringLiteral("abc123"));
    auto *cancel = child<QPushButton>(dialog, "pb_Cancel");
    cancel->setFocus();
    // Tab from the cancel button stays in the dialog.
    QTest::keyClick(cancel, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lineE_oldpwd"));
    // The Tab above moved the focus to the first entry, so it is brought back before Return is
    // pressed.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QTRY_VERIFY(alive.isNull());
    QVERIFY(fx->office().requests(QStringLiteral("Common/EditPassword")).isEmpty());
    // The settings window is still there.
    QVERIFY(sale->findChild<SetUpForm *>());
}

namespace {
// Where keepLogLine() puts the messages; null while nothing is being collected.
QStringList *g_logged = nullptr;
QtMessageHandler g_previous = nullptr;

// Qt takes a plain function as message handler, so the list and the former handler are reached
// through the globals above. Each message is also passed on, which keeps it in the test's normal
// output.
void keepLogLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_logged)
        g_logged->append(text);
    if (g_previous)
        g_previous(type, context, text);
}
} // namespace

void TestAccountPage::noPasswordOrTokenLogged_data()
{
    QTest::addColumn<int>("how"); // 0 taken, 1 refused by the server, 2 no answer
    QTest::newRow("taken") << 0;
    QTest::newRow("refused") << 1;
    QTest::newRow("no answer") << 2;
}

// Collects what is logged while the password request is sent and answered, and looks for both
// passwords and the session token in each line. The three rows take the paths of success, refusal
// and transport failure, which may log differently.
void TestAccountPage::noPasswordOrTokenLogged()
{
    QFETCH(int, how);
    Session::current().setPassword(QStringLiteral("907180"));
    UpdatePasswordForm *dialog = openPasswordDialog();
    QVERIFY(dialog);
    if (how == 2)
        fx->office().setRefusal(QStringLiteral("Common/EditPassword"));
    // The refused row needs a wrong old password. It is an unusual text, so finding it in a log
    // line cannot be a coincidence.
    const QString oldPwd = how == 1 ? QStringLiteral("Old9x7q") : QStringLiteral("907180");
    const QString newPwd = QStringLiteral("New4k2z");
    typePasswords(dialog, oldPwd, newPwd);

    QStringList logged;
    // The list is set before the handler is installed and taken away after it is removed, so the
    // handler does not write to the local list once it has gone.
    g_logged = &logged;
    g_previous = qInstallMessageHandler(keepLogLine);
    QTest::mouseClick(child<QPushButton>(dialog, "pb_OK"), Qt::LeftButton);
    qInstallMessageHandler(g_previous);
    g_logged = nullptr;

    if (how != 2)
        QCOMPARE(fx->office().requests(QStringLiteral("Common/EditPassword")).size(), 1);
    const QString token = Session::current().login().getToken();
    // An empty token would be found in any text and make each line below fail for the wrong
    // reason.
    QVERIFY(!token.isEmpty());
    for (const QString &line : qAsConst(logged)) {
        QVERIFY2(!line.contains(oldPwd) && !line.contains(newPwd) && !line.contains(token),
                 qPrintable(line));
    }
    // The failure is logged, so this row also proves that messages were really collected and that
    // the loop above had lines to examine.
    if (how == 2)
        QVERIFY(logged.join(QLatin1Char('\n')).contains(QStringLiteral("密码修改中网络异常")));
}

QTEST_MAIN(TestAccountPage)
#include "tst_accountpage.moc"
