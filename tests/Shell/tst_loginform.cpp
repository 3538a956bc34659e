// The login window on its own: the two pages, the input checks and their tips, keys,
// dragging, the keyboard hooks, the remembered account name, logout and quitting.

#include "CoveredWindowFixture.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "Shell/loginpictures.h"
#include "SysDataDBHelper.h"
#include "Widgets/keyboard.h"
#include "os/BrowserOpener.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {

// The same id goes into the login row and, through the JSON, into the login data, so pages() can
// check that the window reads it back.
const QString kContactId = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
// Counts calls of the quit handler set in initTestCase. It is not set back to zero between tests,
// so a test notes the value first and compares the difference.
int quits = 0;

// The merchant who logged in last and did not log out: the next window is the
// employee login.
void seedLastMerchant(bool withData = true)
{
    // The file and its tables have to be there before the first insert, so this runs ahead of
    // opening the helper.
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
    SysDataDBHelper db;
    // The is_last_login mark on this row is what turns the next window into the employee login;
    // the login data below only supplies the merchant's name.
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values (?, ?, 1, 1)"),
                      {kContactId, QStringLiteral("demo@shop.local")}));
    // Without this row the window is still the employee login, but its merchant label stays empty.
    // That is case 2 in pages_data().
    if (withData)
        QVERIFY(db.exeSQL(
            QStringLiteral("insert into sys_local_data (login_name, login_data) values (?, ?)"),
            {QStringLiteral("demo@shop.local"),
             QStringLiteral("{\"ContactName\":\"云杉数码\",\"ContactId\":\"%1\"}")
                 .arg(kContactId)}));
}

// Sends one hand-made mouse event straight to the widget. For a press or release, button is the
// one that changed; for a move it is Qt::NoButton and buttons tells what is held down.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position is worked out from where the window stands at this moment, so a move
    // sent after the window has shifted starts from the new place. sendEvent returns after
    // delivery, so the caller can check the result on its next line.
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. init() and cleanup() run around each row, so a
// row starts with a fresh back office and prompter and has to seed its own merchant or remembered
// name before it makes a window, because the window picks its page when it is built.
class TestLoginForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pages_data();
    void pages();
    void inputChecks_data();
    void inputChecks();
    void accountEditClearsPassword();
    void rememberedNameIsGbk();
    void returnKey_data();
    void returnKey();
    void dragOnlyFromTitleBar_data();
    void dragOnlyFromTitleBar();
    void keyboardHooks();
    void syncFailureMessage();
    void merchantLogout_data();
    void merchantLogout();
    void quitAsksFirst_data();
    void quitAsksFirst();
    void missingStyleSheetEnds();
    void statisticsAtStart_data();
    void statisticsAtStart();
    void versionCheckAtStart_data();
    void versionCheckAtStart();
    void workWaitsForTheFirstPicture();
    void workOfAWindowNeverShownStillRuns();
    void backgroundPictures_data();
    void backgroundPictures();

private:
    // Makes, registers and shows a login window; syncFailed other than 0 stands for a data load
    // that failed before the window opened. The window is deleted in cleanup(), not by the test.
    LoginForm *makeWindow(int syncFailed = 0);

    // Rebuilt for each test row. It answers the window's requests and records them, which is how
    // tests see what was sent and what was not.
    std::unique_ptr<BackOfficeFixture> m_office;
    // Takes the place of the person at the till: it records tips, alerts and questions and gives
    // the answers a test has lined up, so no dialog waits for a click.
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // Guarded pointers, because a window may delete itself, as it does after closeForHandOver().
    // The entry then turns null and cleanup() deletes nothing.
    QList<QPointer<QWidget>> m_windows;
};

void TestLoginForm::initTestCase()
{
    installFontSubstitutions();
    // Quitting and restarting are replaced for the whole run; otherwise the first confirmed quit
    // or logout would act on the test program itself.
    Restart::setQuitHandler([] { ++quits; });
    Restart::setHandler([](const QStringList &) {});
}

void TestLoginForm::init()
{
    // The edition is a shared setting that some tests switch to "1", so each row begins from "0".
    ShopSettings::current().setEdition(QStringLiteral("0"));
    m_office = std::make_unique<BackOfficeFixture>();
    m_prompter = std::make_unique<ScriptedPrompter>();
    // Fixes the connection state to online whatever the machine's network is. Tests that need the
    // offline case set it to 0, and this line puts it back for the next row.
    HttpClient::setForcedConnection(1);
}

void TestLoginForm::cleanup()
{
    // Windows go first, while the prompter and the back office they talk to still exist; those two
    // are released at the end.
    for (const QPointer<QWidget> &w : qAsConst(m_windows))
        delete w.data();
    m_windows.clear();
    // A test may have opened the main window, as the demo login does. Deleting a null pointer does
    // nothing, so tests that opened none need no check here.
    delete Windows::main();
    delete Windows::login();
    // The keyboard can outlive its login window, since handing over takes it out of the window, so
    // it is deleted separately.
    delete KeyBoard::shared();
    m_prompter.reset();
    m_office.reset();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

LoginForm *TestLoginForm::makeWindow(int syncFailed)
{
    auto *w = new LoginForm(syncFailed);
    m_windows << w;
    // Registered before it is shown, so code that asks for the current login window while this one
    // opens finds it.
    Windows::setLogin(w);
    w->show();
    return w;
}

void TestLoginForm::pages_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("lastLogin"); // 0 none, 1 with merchant data, 2 without
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("merchantName");

    // Two editions times three login states give six rows. The expected texts do not depend on the
    // edition: both must offer the same two pages.
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        const QByteArray e = edition == QLatin1String("1") ? "chain" : "single";
        QTest::newRow(e + " merchant") << edition << 0 << QStringLiteral("帐号登录") << QString();
        QTest::newRow(e + " employee")
            << edition << 1 << QStringLiteral("员工登录") << QStringLiteral("云杉数码");
        QTest::newRow(e + " employee, no login data")
            << edition << 2 << QStringLiteral("员工登录") << QString();
    }
}

void TestLoginForm::pages()
{
    QFETCH(QString, edition);
    QFETCH(int, lastLogin);
    QFETCH(QString, title);
    QFETCH(QString, merchantName);

    // Edition, database and name file must all be in place before makeWindow(), which reads them
    // while building the page.
    ShopSettings::current().setEdition(edition);
    if (lastLogin)
        seedLastMerchant(lastLogin == 1);
    else
        LoginForm::writeBossNameToFile(QStringLiteral("demo@shop.local"));
    LoginForm *w = makeWindow();
    const bool employee = lastLogin != 0;

    // 768 is the top bar's 100 plus the 668 of the background picture checked in
    // backgroundPictures().
    QCOMPARE(w->size(), QSize(1024, 768));
    QCOMPARE(w->windowTitle(), AppProperty::AppTitle);
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child<QWidget>(w, "topwidget")->geometry(), QRect(0, 0, 1024, 100));
    // Login type 1 is the merchant's page, 2 the employee's. The buttons below split along the
    // same line: demo, reset and register for the merchant, first login and logout for the
    // employee.
    QCOMPARE(w->loginType(), employee ? 2 : 1);
    QCOMPARE(child<QLabel>(w, "lbllogintitle")->text(), title);
    QCOMPARE(child<QPushButton>(w, "demo_btn")->isVisible(), !employee);
    QCOMPARE(child<QPushButton>(w, "resetPwd")->isVisible(), !employee);
    QCOMPARE(child<QPushButton>(w, "reg_btn")->isVisible(), !employee);
    QCOMPARE(child<QPushButton>(w, "pbFirstLogin")->isVisible(), employee);
    QCOMPARE(child<QPushButton>(w, "btnLoginOut")->isVisible(), employee);
    QCOMPARE(child<QLabel>(w, "lblcontactname")->isVisible(), employee);
    // The button that brings the keyboard back appears only once the keyboard has been hidden, so
    // a new window does not show it.
    QVERIFY(!child<QPushButton>(w, "showKeyBoard")->isVisible());

    auto *account = child<QLineEdit>(w, "userName");
    auto *login = child<QPushButton>(w, "login_btn");
    QCOMPARE(child<QLineEdit>(w, "password")->placeholderText(), QStringLiteral("填写密码"));
    QCOMPARE(child<QLineEdit>(w, "password")->echoMode(), QLineEdit::Password);
    if (employee) {
        QCOMPARE(child<QLabel>(w, "lblcontactname")->text(), merchantName);
        QCOMPARE(w->rememberedContactId(), kContactId);
        QCOMPARE(w->rememberedLoginName(), QStringLiteral("demo@shop.local"));
        // Here the login button fills the whole row, from x 340 to 701. The merchant page shares
        // that row: demo takes 340 to 440, then a gap of 20, then login from 460 to 460 + 241 =
        // 701.
        QCOMPARE(login->geometry(), QRect(340, 350, 361, 41));
        QCOMPARE(account->placeholderText(), QStringLiteral("填写工号"));
        QVERIFY(account->text().isEmpty());
        account->setFocus();
        // Typed key by key because the length limit is the point: the fifth digit is dropped and
        // 1234 remains.
        QTest::keyClicks(account, QStringLiteral("12345"));
        QCOMPARE(account->text(), QStringLiteral("1234"));
    } else {
        QCOMPARE(login->geometry(), QRect(460, 350, 241, 41));
        QCOMPARE(child<QPushButton>(w, "demo_btn")->geometry(), QRect(340, 350, 100, 41));
        QCOMPARE(account->placeholderText(), QStringLiteral("填写帐号"));
        // The name written to the file above comes back as the prefilled account.
        QCOMPARE(account->text(), QStringLiteral("demo@shop.local"));
        // A merchant account may be up to 100 characters long, against the four of an employee
        // number.
        QCOMPARE(account->maxLength(), 100);
    }
    QCOMPARE(login->text(), QStringLiteral("登   录"));
    QVERIFY(!w->styleSheet().isEmpty());

    // Pictures of the look, for a person to compare with the design.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    // Runs only when the variable names a folder. The last number in the file name is the login
    // state, so the chain employee page with data becomes login_chain_1.png.
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        const QString name = QStringLiteral("%1/login_%2_%3.png")
                                 .arg(shots, edition == QLatin1String("1") ? "chain" : "single",
                                      QString::number(lastLogin));
        QVERIFY(w->grab().save(name));
    }
}

void TestLoginForm::inputChecks_data()
{
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("tip"); // empty: the input may be sent
    QTest::addColumn<QString>("wrongInput");

    const QString acc = QStringLiteral("userName");
    const QString pwd = QStringLiteral("password");
    // Spaces alone count as blank, here and in the password row further down.
    QTest::newRow("blank account") << false << "   "
                                   << "123456"
                                   << "帐号不允许为空" << acc;
    QTest::newRow("blank employee number") << true << "  "
                                           << "123456"
                                           << "员工工号不允许为空" << acc;
    // The password is empty too, yet the tip is about the account: the checks stop at the first
    // failure, account before password, so one call gives one tip.
    QTest::newRow("colon, password not looked at") << false << "a:b"
                                                   << ""
                                                   << "帐号格式不正确" << acc;
    // The full-width colon, which a Chinese input method types, is refused like the plain one.
    QTest::newRow("full-width colon") << false << "a：b"
                                      << "123456"
                                      << "帐号格式不正确" << acc;
    QTest::newRow("employee colon") << true << "1:2"
                                    << "123456"
                                    << "员工工号格式不正确" << acc;
    QTest::newRow("blank password") << false << "demo"
                                    << "   "
                                    << "密码不允许为空！" << pwd;
    // 5 and 21 lie just outside the allowed 6 to 20; the rows with 6 and 20 characters further
    // down sit on the limits and must pass.
    QTest::newRow("5 characters") << false << "demo"
                                  << "12345"
                                  << "密码必须为6-20位字符！" << pwd;
    QTest::newRow("21 characters")
        << false << "demo" << QString(21, QLatin1Char('a')) << "密码必须为6-20位字符！" << pwd;
    QTest::newRow("employee short password") << true << "0001"
                                             << "1234"
                                             << "密码必须为6-20位字符！" << pwd;
    // Spaces, punctuation and letters may be mixed inside a password; only the length and being
    // blank are checked.
    QTest::newRow("6 characters") << false << "demo"
                                  << "a b!c."
                                  << ""
                                  << "";
    // The limit counts characters, not bytes: these 20 would take 60 bytes in UTF-8 and must still
    // pass.
    QTest::newRow("20 Chinese characters") << false << "demo" << QString(20, QChar(0x5BC6)) << ""
                                           << "";
    QTest::newRow("employee") << true << "0001"
                              << "123456"
                              << ""
                              << "";
}

void TestLoginForm::inputChecks()
{
    QFETCH(bool, employee);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, tip);
    QFETCH(QString, wrongInput);

    if (employee)
        seedLastMerchant();
    LoginForm *w = makeWindow();
    QCOMPARE(w->loginType(), employee ? 2 : 1);
    child<QLineEdit>(w, "userName")->setText(account);
    child<QLineEdit>(w, "password")->setText(password);
    // Drops whatever was recorded while the window opened, so the count of tips below covers
    // validateInput() alone.
    m_prompter->clear();

    QCOMPARE(w->validateInput(), tip.isEmpty());
    if (tip.isEmpty()) {
        QVERIFY(m_prompter->tips().isEmpty());
        return;
    }
    QCOMPARE(m_prompter->tips().size(), 1);
    QCOMPARE(m_prompter->tips().first().text, tip);
    QCOMPARE(m_prompter->tips().first().widgetName, wrongInput);
    // The field at fault is marked by a red in its own style sheet, and the tip is tied to the
    // same widget.
    QVERIFY(
        child<QLineEdit>(w, qPrintable(wrongInput))->styleSheet().contains(QLatin1String("#F00")));
    // The field that was not at fault must stay unmarked, or the cashier would look in the wrong
    // place.
    const char *other = wrongInput == QLatin1String("userName") ? "password" : "userName";
    QVERIFY(!child<QLineEdit>(w, other)->styleSheet().contains(QLatin1String("#F00")));

    // A check that fails sends nothing.
    w->login();
    // Checked twice over: the window is not waiting for a reply, and the back office has seen no
    // login request.
    QVERIFY(!w->isLoginPending());
    QVERIFY(m_office->office().requests(QStringLiteral("Common/UserLogin")).isEmpty());
}

void TestLoginForm::accountEditClearsPassword()
{
    LoginForm *w = makeWindow();
    auto *account = child<QLineEdit>(w, "userName");
    auto *password = child<QLineEdit>(w, "password");
    // An empty account makes the check fail and leaves the red mark that the next step has to
    // clear.
    account->setText(QString());
    QVERIFY(!w->validateInput());
    QVERIFY(account->styleSheet().contains(QLatin1String("#F00")));

    // New text takes the mark away at once, without another check.
    account->setText(QStringLiteral("demo@shop.local"));
    QVERIFY(!account->styleSheet().contains(QLatin1String("#F00")));
    password->setText(QStringLiteral("123456"));
    account->setFocus();
    account->end(false);
    // Removing one character is enough: a password entered for one account must not stay behind
    // for another.
    QTest::keyClick(account, Qt::Key_Backspace);
    QCOMPARE(account->text(), QStringLiteral("demo@shop.loca"));
    QVERIFY(password->text().isEmpty());
}

void TestLoginForm::rememberedNameIsGbk()
{
    // With no name written yet, reading gives an empty string and not an error.
    QCOMPARE(LoginForm::readBossNameFromFile(), QString());

    const QString name = QStringLiteral("演示商户");
    LoginForm::writeBossNameToFile(name);
    QFile f(LoginForm::bossNameFile());
    QVERIFY(f.open(QFile::ReadOnly));
    // The file holds the name in GBK and one line feed. The bytes are compared directly, since a
    // round trip alone would also pass with another encoding. Reading has to take the line feed
    // off again.
    QCOMPARE(f.readAll(), QTextCodec::codecForName("GBK")->fromUnicode(name) + '\n');
    f.close();
    QCOMPARE(LoginForm::readBossNameFromFile(), name);

    LoginForm *w = makeWindow();
    QCOMPARE(child<QLineEdit>(w, "userName")->text(), name);
    // The account is already filled in, so the cursor starts where the cashier has to type next.
    QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "password"));
}

void TestLoginForm::returnKey_data()
{
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("outcome");

    // An outcome is a kind, a colon and the expected text. The account field is emptied before the
    // key is pressed, so the blank account tip proves that the login was tried.
    QTest::newRow("password: login") << false << "password"
                                     << "tip:帐号不允许为空";
    QTest::newRow("login button: login") << false << "login_btn"
                                         << "tip:帐号不允许为空";
    QTest::newRow("demo button: demo login") << false << "demo_btn"
                                             << "main";
    QTest::newRow("forgot password") << false << "resetPwd"
                                     << "web::201/UCenter-webapp/userbehavior/forgotPassword.htm";
    QTest::newRow("register") << false << "reg_btn"
                              << "web::201/UCenter-webapp/Register/Init.htm";
    // Without a browser the cashier is told so, on the login window that stays.
    QTest::newRow("forgot password, no browser")
        << false << "resetPwd"
        << "noweb::201/UCenter-webapp/userbehavior/forgotPassword.htm";
    QTest::newRow("register, no browser") << false << "reg_btn"
                                          << "noweb::201/UCenter-webapp/Register/Init.htm";
    QTest::newRow("logout") << true << "btnLoginOut"
                            << "confirm:您确认要注销当前账户吗?";
}

void TestLoginForm::returnKey()
{
    QFETCH(bool, employee);
    QFETCH(QString, focus);
    QFETCH(QString, outcome);

    if (employee)
        seedLastMerchant();
    LoginForm *w = makeWindow();
    child<QLineEdit>(w, "userName")->clear();
    // Questions are answered with no, so the logout row sees its question and goes no further.
    m_prompter->setDefaultConfirm(0);
    const QString kind = outcome.section(QLatin1Char(':'), 0, 0);
    // Only the first colon separates. "web::201/UCenter-webapp/Register/Init.htm" gives the kind
    // "web" and the text ":201/UCenter-webapp/Register/Init.htm", whose colon then introduces the
    // port after BS_URL.
    const QString what = outcome.section(QLatin1Char(':'), 1);
    BrowserOpener::setFailing(kind == QLatin1String("noweb"));
    auto *target = child<QWidget>(w, qPrintable(focus));
    target->setFocus();
    // Makes sure the focus really moved; a hidden button could not take it and the key would prove
    // nothing.
    QCOMPARE(w->focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);

    if (kind == QLatin1String("tip")) {
        QVERIFY(m_prompter->saw(what));
    } else if (kind == QLatin1String("main")) {
        QVERIFY(Windows::main());
        QCOMPARE(Windows::main()->objectName(), QStringLiteral("Sale"));
        QVERIFY(Session::current().isDemoUser);
    } else if (kind == QLatin1String("web") || kind == QLatin1String("noweb")) {
        // The address is recorded even when the opener is set to fail, so both kinds share this
        // check and differ only in the message below.
        QCOMPARE(BrowserOpener::opened().size(), 1);
        QCOMPARE(BrowserOpener::opened().first().toString(), ActionURL::BS_URL + what);
        QCOMPARE(m_prompter->saw(QStringLiteral("无法打开网页，请检查本机浏览器")),
                 kind == QLatin1String("noweb"));
        QVERIFY(w->isVisible());
    } else {
        QCOMPARE(m_prompter->texts(Prompter::Confirm), QStringList{what});
    }
    // Of all the outcomes only the demo login may open the main window.
    if (kind != QLatin1String("main"))
        QVERIFY(!Windows::main());
}

void TestLoginForm::dragOnlyFromTitleBar_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    // The top bar covers y 0 to 99, so 99 is the last line that drags and 120 lies below it.
    QTest::newRow("99 below the top") << 99 << int(Qt::LeftButton) << true;
    QTest::newRow("120 below the top") << 120 << int(Qt::LeftButton) << false;
    QTest::newRow("right button") << 50 << int(Qt::RightButton) << false;
}

void TestLoginForm::dragOnlyFromTitleBar()
{
    QFETCH(int, pressY);
    QFETCH(int, button);
    QFETCH(bool, moves);

    LoginForm *w = makeWindow();
    w->move(40, 30);
    const QPoint start = w->pos();
    const auto b = Qt::MouseButton(button);
    sendMouse(w, QEvent::MouseButtonPress, QPoint(500, pressY), b, b);
    sendMouse(w, QEvent::MouseMove, QPoint(560, pressY + 25), Qt::NoButton, b);
    // The pointer went from x 500 to 560 and 25 down, so a dragging window moves by exactly (60,
    // 25).
    QCOMPARE(w->pos(), moves ? start + QPoint(60, 25) : start);
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(560, pressY + 25), b, Qt::NoButton);
    const QPoint after = w->pos();
    // After the release the window must have forgotten the press: a far move with no button held
    // leaves it in place.
    sendMouse(w, QEvent::MouseMove, QPoint(700, pressY + 80), Qt::NoButton, Qt::NoButton);
    QCOMPARE(w->pos(), after);
}

void TestLoginForm::keyboardHooks()
{
    LoginForm *w = makeWindow();
    // Made as a child of the window. That matters at the end of the test, because a Qt parent
    // deletes its children.
    auto *keyboard = new KeyBoard(w);
    keyboard->setObjectName(QStringLiteral("keyboard"));
    KeyBoard::setShared(keyboard);
    keyboard->hide();
    auto *button = child<QPushButton>(w, "showKeyBoard");
    // Shown by hand to stand for a keyboard hidden earlier, so the click on the password field has
    // something to undo: it shows the keyboard and hides this button, and the focus stays in the
    // field.
    button->show();

    QTest::mouseClick(child<QLineEdit>(w, "password"), Qt::LeftButton);
    QVERIFY(keyboard->isVisible());
    QVERIFY(!button->isVisible());
    QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "password"));

    // What the keyboard's hide key does.
    keyboard->hide();
    button->show();
    // Offline the click changes nothing: the keyboard stays hidden and the button stays, ready for
    // another try once the connection is back.
    HttpClient::setForcedConnection(0);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!keyboard->isVisible());
    QVERIFY(button->isVisible());
    HttpClient::setForcedConnection(1);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(keyboard->isVisible());
    QVERIFY(!button->isVisible());

    // Handing over keeps the keyboard alive.
    QPointer<QWidget> alive(keyboard);
    w->closeForHandOver();
    // The window deletes itself a little later, from the event loop, hence the polling. The
    // keyboard must have left it by then or it would be deleted with it.
    QTRY_VERIFY(m_windows.first().isNull());
    QVERIFY(alive);
    QVERIFY(!alive->parent());
}

void TestLoginForm::syncFailureMessage()
{
    const QString message =
        QStringLiteral("网络异常，数据同步失败，请于联网状态下重新登录同步数据。");
    // The window gives the message a moment after it opens, and only after a failed load:
    // the test moves the clock past that moment instead of waiting it out.
    Clock::Timers timers;
    // The counter-case: after a good load even 2000 ms, far more than the 300 a failed one needs,
    // bring no message.
    makeWindow(0);
    timers.advance(2000);
    QVERIFY(!m_prompter->saw(message));
    makeWindow(1);
    // Right after opening it is still too early; the message comes with the 300 ms added below.
    QVERIFY(!m_prompter->saw(message));
    timers.advance(300);
    QVERIFY(m_prompter->saw(message));
}

void TestLoginForm::merchantLogout_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("loggedOut");
    QTest::newRow("confirmed") << true << 1 << true;
    QTest::newRow("cancelled") << true << 0 << false;
    // Offline the logout is refused before the question, so the yes lined up here is not used and
    // the merchant stays remembered.
    QTest::newRow("offline") << false << 1 << false;
}

void TestLoginForm::merchantLogout()
{
    QFETCH(bool, online);
    QFETCH(int, answer);
    QFETCH(bool, loggedOut);

    seedLastMerchant();
    LoginForm *w = makeWindow();
    // The count is compared with its earlier value, since other rows may have restarted too.
    const int restarts = Restart::count();
    HttpClient::setForcedConnection(online ? 1 : 0);
    m_prompter->clear();
    m_prompter->answer(answer);
    QTest::mouseClick(child<QPushButton>(w, "btnLoginOut"), Qt::LeftButton);

    QCOMPARE(m_prompter->texts(Prompter::Confirm).size(), online ? 1 : 0);
    QCOMPARE(Restart::count(), restarts + (loggedOut ? 1 : 0));
    // Read from the database and not from the window: after a logout the next start shows the
    // merchant page (1), otherwise the employee page (2).
    QCOMPARE(SystemDatabase::detectLastLogin().loginType, loggedOut ? 1 : 2);
}

void TestLoginForm::quitAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << 0;
    QTest::newRow("ok") << 1;
}

void TestLoginForm::quitAsksFirst()
{
    QFETCH(int, answer);
    LoginForm *w = makeWindow();
    const int before = quits;
    m_prompter->answer(answer);
    QTest::mouseClick(child<QPushButton>(w, "closebtn"), Qt::LeftButton);
    QCOMPARE(m_prompter->texts(Prompter::Confirm),
             QStringList{QStringLiteral("确定要退出系统吗？")});
    // The answer doubles as the expected increase: 0 for cancel adds nothing, 1 for ok adds one
    // quit.
    QCOMPARE(quits, before + answer);
    // The window is still there even after ok, because the quit handler of this test only counts.
    QVERIFY(w->isVisible());
}

void TestLoginForm::missingStyleSheetEnds()
{
    LoginForm *w = makeWindow();
    // An ordinary window loads its own style sheet without an alert, so the alert below comes from
    // the missing one.
    QCOMPARE(m_prompter->texts(Prompter::Alert), QStringList());
    const int before = quits;
    QVERIFY(!w->loadStyleSheet(QStringLiteral(":/free/resource/freeres/F_missing.qss")));
    QCOMPARE(m_prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("登录界面样式表载入失败，软件关闭")});
    QCOMPARE(quits, before + 1);
    // The real path is checked for both editions, as it is looked up from the current edition at
    // each call.
    QVERIFY(QFile::exists(LoginForm::styleSheetPath()));
    ShopSettings::current().setEdition(QStringLiteral("1"));
    QVERIFY(QFile::exists(LoginForm::styleSheetPath()));
}

void TestLoginForm::statisticsAtStart_data()
{
    QTest::addColumn<bool>("taken");
    QTest::newRow("the server takes the rows") << true;
    QTest::newRow("the upload is refused") << false;
}

void TestLoginForm::statisticsAtStart()
{
    QFETCH(bool, taken);
    const QString action = QStringLiteral("Common/UploadDataStatisLog");
    // Must be set before the window is made, because the upload starts with it.
    if (!taken)
        m_office->office().setRefusal(action);
    makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!m_office->office().requests(action).isEmpty(), 10000);
    // The request has arrived, but its reply still has to be handled. The pause gives a wrong
    // deletion of refused rows time to happen before they are read.
    QTest::qWait(300);

    SysDataDBHelper db;
    const auto rows =
        db.query(QStringLiteral("select BehaviorType, ContactId from DataStatisticsLog"));
    if (taken) {
        // Rows are removed only after the server has taken them, so this is polled until the table
        // is empty.
        QTRY_VERIFY(db.query(QStringLiteral("select ID from DataStatisticsLog")).isEmpty());
        const QJsonArray sent = m_office->office()
                                    .requests(action)
                                    .first()
                                    .json.value(QStringLiteral("List"))
                                    .toArray();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.first().toObject().value(QStringLiteral("BehaviorType")).toString(),
                 QStringLiteral("1"));
        return;
    }
    // Kept for the next start.
    QVERIFY(!rows.isEmpty());
    for (const auto &row : rows) {
        QCOMPARE(row.value(QStringLiteral("BehaviorType")), QStringLiteral("1"));
        QCOMPARE(row.value(QStringLiteral("ContactId")),
                 QStringLiteral("00000000-0000-0000-0000-000000000000"));
    }
}

void TestLoginForm::versionCheckAtStart_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("asked");
    QTest::newRow("optional update") << 2 << true;
    QTest::newRow("up to date") << 1 << false;
}

void TestLoginForm::versionCheckAtStart()
{
    QFETCH(int, state);
    QFETCH(bool, asked);
    // The shop entry is copied out, changed and put back; without setObject the store would keep
    // its old version. This has to happen before the window opens and asks for it.
    m_office->office().withStore([state](backoffice::Store &s) {
        QJsonObject shop = s.object(QStringLiteral("shop"));
        shop.insert(
            QStringLiteral("AppVersion"),
            QJsonObject{{QStringLiteral("AppState"), state},
                        {QStringLiteral("AppDes"), QStringLiteral("发现新版本 1.3.0")},
                        {QStringLiteral("AppUrl"), QStringLiteral("http://127.0.0.1:1/x.deb")},
                        {QStringLiteral("AppVers"), QStringLiteral("1.3.0")}});
        s.setObject(QStringLiteral("shop"), shop);
    });
    // The no is lined up in advance, since the question comes up by itself while the test waits.
    m_prompter->answer(0);
    LoginForm *w = makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_office->office().requests(QStringLiteral("Common/GetVersion")).isEmpty(), 5000);
    // Time for the reply to be handled. For the up-to-date row it also gives an unwanted question
    // the chance to show itself.
    QTest::qWait(200);
    QCOMPARE(m_prompter->texts(Prompter::Confirm),
             asked ? QStringList{QStringLiteral("发现新版本 1.3.0")} : QStringList());
    QVERIFY(QDir(AppProperty::HomeDir + QStringLiteral("/temp")).exists());
    // Declining an optional update leaves the login usable.
    QVERIFY(w->isVisible());
}

// What the start does beside the window runs after its first picture, each piece once;
// work asked for later runs at once.
void TestLoginForm::workWaitsForTheFirstPicture()
{
    // Built by hand, not with makeWindow(), which would show the window before the work could be
    // handed over.
    auto *w = new LoginForm(0);
    m_windows << w;
    Windows::setLogin(w);
    QStringList done;
    bool painted = false;
    // The flag is read when the work runs, so "early" in the list means that it ran before any
    // paint event.
    w->afterFirstPicture(
        [&] { done << (painted ? QStringLiteral("tidy") : QStringLiteral("early")); });
    // Events that are already queued must not set the work off while the window is still hidden.
    QCoreApplication::processEvents();
    QCOMPARE(done, QStringList());

    // The filter sees a paint event before the window does, so the flag is set by the time work
    // started by that picture runs. Returning false lets the event go on to the window.
    struct PaintSeen : QObject
    {
        bool *seen;
        explicit PaintSeen(bool *s) : seen(s) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *seen = true;
            return false;
        }
    } watch(&painted);
    w->installEventFilter(&watch);
    w->show();
    QTRY_COMPARE(done, QStringList{QStringLiteral("tidy")});
    w->update();
    QTRY_VERIFY(painted);
    // The first picture is past, so this piece needs no new one.
    w->afterFirstPicture([&] { done << QStringLiteral("tray"); });
    QTRY_COMPARE(done, (QStringList{QStringLiteral("tidy"), QStringLiteral("tray")}));
    // repaint() paints at once. The list must stay as it is: a further picture does not run
    // finished work again.
    w->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(done, (QStringList{QStringLiteral("tidy"), QStringLiteral("tray")}));
    // The filter writes to a local variable while the window lives on until cleanup(), so it is
    // taken off before the test returns.
    w->removeEventFilter(&watch);
}

// A login window that is never painted (hidden, minimised) does not hold the work back
// for good: it runs two seconds after the window was made.
void TestLoginForm::workOfAWindowNeverShownStillRuns()
{
    Clock::Timers timers;
    auto *w = new LoginForm(0);
    m_windows << w;
    Windows::setLogin(w);
    int runs = 0;
    w->afterFirstPicture([&runs] { ++runs; });
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    // Two seconds on, the work runs even though no picture was ever painted.
    timers.advance(1999);
    QCOMPARE(runs, 0);
    timers.advance(1);
    QCOMPARE(runs, 1);
}

// The main function needs only the class declaration, so the slots defined below it are still part
// of the run.
QTEST_MAIN(TestLoginForm)
void TestLoginForm::backgroundPictures_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("picture");
    QTest::newRow("single store") << QStringLiteral("0")
                                  << QStringLiteral(":/images/resource/images/loginbg.jpg");
    QTest::newRow("chain") << QStringLiteral("1")
                           << QStringLiteral(":/images/resource/images/chain/loginAccount.jpg");
}

void TestLoginForm::backgroundPictures()
{
    QFETCH(QString, edition);
    QFETCH(QString, picture);
    // The pixels the build took into the program are the picture's, decoded here.
    const QImage decoded = QImage(picture).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!decoded.isNull());
    // Each edition has its own picture. Both sides are RGB32 because comparing images of different
    // formats would fail even for equal pixels.
    const QImage kept = edition == QLatin1String("1") ? LoginPictures::chainBackground()
                                                      : LoginPictures::background();
    QCOMPARE(kept.size(), QSize(1024, 668));
    QVERIFY(kept == decoded);

    // The window shows it under its form, from the top bar down.
    ShopSettings::current().setEdition(edition);
    LoginForm *w = makeWindow();
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The points keep clear of the form in the middle, which covers the picture. They are shifted
    // down by the top bar's 100, so picture point (1023, 340) is looked up at (1023, 440) in the
    // window.
    for (const QPoint &at : {QPoint(0, 0), QPoint(100, 200), QPoint(1023, 340), QPoint(150, 340)})
        QCOMPARE(shown.pixel(at + QPoint(0, 100)), decoded.pixel(at));
}

#include "tst_loginform.moc"
