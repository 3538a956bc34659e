// The login against the local back office, as a person would go through it: merchant
// then employee, the demo login, refusals, the account of the other edition, a reset of
// the account book on the server, and ids that must not become file names.

#include "CoveredWindowFixture.h"

#include "APPConstants.h"
#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "LoginRoadFixture.h"
#include "Print/printsettingform.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "Sqlite.h"
#include "SysDataDBHelper.h"
#include "os/BrowserOpener.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {

// References, so nothing is copied while static objects are being set up, when a string defined in
// another source file may not be constructed yet.
const QString &kContactId = LoginRoadFixture::ContactId;
const QString &kSobId = LoginRoadFixture::SobId;
const QString &kMerchant = LoginRoadFixture::Merchant;
// Milliseconds, and an upper limit: the QTRY macros go on as soon as their condition holds, so a
// generous value costs time only when a test fails.
const int kWait = 15000;

// Local data of the demo shop from an earlier session.
void makeAccountDb()
{
    // The statements can be repeated on an existing database: the tables are created only if
    // absent, and the rows replace those with the same key.
    const QString path = LoginRoadFixture::accountDb();
    QVERIFY(Sqlite::exec(path, QStringLiteral("create table if not exists marker (x)")));
    // Such data hold the shop's settings: without them they would be no account data.
    QVERIFY(Sqlite::exec(path, QStringLiteral("create table if not exists account_config "
                                              "(code TEXT PRIMARY KEY, value TEXT)")));
    QVERIFY(Sqlite::exec(
        path,
        QStringLiteral("insert or replace into account_config values ('IsMemberStore', '1')")));
    // With its no-code product, or the sale screen's start-up check logs the till out.
    QVERIFY(Sqlite::exec(path, QStringLiteral("create table if not exists account_object "
                                              "(name TEXT PRIMARY KEY, json TEXT)")));
    QVERIFY(Sqlite::exec(path, QStringLiteral("insert or replace into account_object values "
                                              "('NoCodeProduct', '{\"ProductId\":\"NC-1\"}')")));
    // Closed so that this helper's connection is not still open when the login under test works
    // with the file, for instance to back it up.
    Sqlite::close(path);
    QVERIFY(QFile::exists(path));
}

// For tests that start without a remembered merchant but need the system database before the
// window opens, for instance to store a version in it. The file has to exist before its schema can
// be upgraded.
void prepareSystemDb()
{
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
}

// A missing folder gives an empty list too, so an empty result means that no backup was made,
// whether or not the folder exists.
QStringList backups()
{
    return QDir(AppProperty::HomeDir + QStringLiteral("/dbBackup")).entryList(QDir::Files);
}

} // namespace

// The tests share one pattern: prepare the shop on the local back office and the local databases,
// open a login window, press login, wait, then check the requests received, the prompts shown and
// what was stored. Waiting is needed because login() returns before the server has answered. The
// session, the window registry, the forced connection and the edition are reached through static
// calls and so are shared by the whole process.
class TestLogin : public QObject, private LoginRoadFixture
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around every test function and around every data row, so
    // each row gets its own startRoad() and endRoad().
    void init();
    void cleanup();

    void merchantThenEmployee();
    void employeePrintsWithThePaperItsPageShows();
    void demoLogin_data();
    void demoLogin();
    void otherEdition_data();
    void otherEdition();
    void refusal_data();
    void refusal();
    void unusableIds_data();
    void unusableIds();
    void resetOfTheAccountBook_data();
    void resetOfTheAccountBook();
    void failedResetBackupStopsTheLogin();
    void merchantSeenFirstTimeIsNoReset();
    void accountBookState_data();
    void accountBookState();
    void firstLoginOffline();
    void merchantLogoOutlivesTheLoginWindow();

private:
    void setShop(const QString &key, const QJsonValue &value);
};

void TestLogin::init()
{
    startRoad();
}

void TestLogin::cleanup()
{
    endRoad();
}

// Reads the whole shop object, changes one field and writes it back, so the other fields keep
// their values. Call it before login(), as the reply is to carry the change. The value keeps its
// JSON type: the tests pass "1" as a string for IsManyStores but 4 as a number for SobVersion.
void TestLogin::setShop(const QString &key, const QJsonValue &value)
{
    m_office->office().withStore([&](backoffice::Store &s) {
        QJsonObject shop = s.object(QStringLiteral("shop"));
        shop.insert(key, value);
        s.setObject(QStringLiteral("shop"), shop);
    });
}

// The full road in two logins. The merchant's login loads the account data and ends in an employee
// window; the employee's login ends in the sale window. The login types checked on the way are 1
// for the merchant and 2 for the employee.
void TestLogin::merchantThenEmployee()
{
    QPointer<LoginForm> merchant = openLogin();
    QCOMPARE(merchant->loginType(), 1);
    fillIn(merchant, kMerchant, QStringLiteral("123456"));
    merchant->login();
    // Checked without waiting: the request is under way and the button is already locked when
    // login() returns.
    QVERIFY(merchant->isLoginPending());
    QVERIFY(!child<QPushButton>(merchant, "login_btn")->isEnabled());
    QCOMPARE(child<QPushButton>(merchant, "login_btn")->text(), QStringLiteral("正在登录..."));
    merchant->login(); // a second press while waiting sends nothing

    // The account data loads, then the employee login of this merchant opens.
    QVERIFY(loginReplacing(merchant, 2, kWait));
    // The tracked pointers turn null when their window is deleted, so this asks for more than a
    // hidden window.
    QTRY_VERIFY(windows().first().isNull());
    // Exactly one request, although login() was called twice above.
    QCOMPARE(m_office->office().requests(QStringLiteral("Common/UserLogin")).size(), 1);
    QCOMPARE(m_office->office().requests(QStringLiteral("Common/GetSyncData")).size(), 1);
    auto *employee = qobject_cast<LoginForm *>(Windows::login());
    QVERIFY(employee);
    QCOMPARE(employee->loginType(), 2);
    QCOMPARE(child<QLabel>(employee, "lbllogintitle")->text(), QStringLiteral("员工登录"));
    QCOMPARE(child<QLabel>(employee, "lblcontactname")->text(), QStringLiteral("云杉数码"));
    QVERIFY(employee->isVisible());
    QVERIFY(!Windows::main());

    // The remembered name is one line in GBK, not UTF-8, with a line feed at its end. The
    // comparison is by bytes, so the encoding and the line end are both fixed here.
    QFile remembered(LoginForm::bossNameFile());
    QVERIFY(remembered.open(QFile::ReadOnly));
    QCOMPARE(remembered.readAll(), QTextCodec::codecForName("GBK")->fromUnicode(kMerchant + '\n'));
    // The shop's version, 1 as the back office has it by default, was stored on this first login.
    // Nothing was there to reset, hence no backup.
    QCOMPARE(SystemDatabase::storedSobVersion(kContactId), QStringLiteral("1"));
    QVERIFY(backups().isEmpty());

    // The employee's password with blanks around it: the server gets it trimmed, the
    // session keeps what was typed.
    windows() << employee;
    fillIn(employee, QStringLiteral("0001"), QStringLiteral(" 123456 "));
    employee->login();
    QTRY_VERIFY_WITH_TIMEOUT(Windows::main(), kWait);
    QTRY_VERIFY(windows().last().isNull());

    // The latest UserLogin request is now the employee's. "0001" alone does not say which shop is
    // meant, so the request must also carry the merchant's contact id and login name.
    const QJsonObject sent =
        m_office->office().lastRequest(QStringLiteral("Common/UserLogin")).json;
    QCOMPARE(sent.value(QStringLiteral("Account")).toString(), QStringLiteral("0001"));
    QCOMPARE(sent.value(QStringLiteral("Password")).toString(), QStringLiteral("123456"));
    QCOMPARE(sent.value(QStringLiteral("LoginType")).toInt(), 2);
    QCOMPARE(sent.value(QStringLiteral("ContactId")).toString(), kContactId);
    QCOMPARE(sent.value(QStringLiteral("LoginName")).toString(), kMerchant);

    QWidget *main = Windows::main();
    QCOMPARE(main->objectName(), QStringLiteral("Sale"));
    QVERIFY(main->isVisible());
    QCOMPARE(main->size(), QSize(1024, 768));
    QCOMPARE(main->windowTitle(), AppProperty::AppTitle);
    QVERIFY(main->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(main->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(child<QPushButton>(main, "pbCompanyName")->text().contains(QStringLiteral("云杉数码")));
    QCOMPARE(Session::current().loginType, 2);
    QVERIFY(!Session::current().isDemoUser);
    QVERIFY(!Session::current().isFirstUser);
    // The session compares with what was typed, blanks included: the trimmed form that the server
    // accepted does not pass here.
    QVERIFY(Session::current().checkPassword(QStringLiteral(" 123456 ")));
    QVERIFY(!Session::current().checkPassword(QStringLiteral("123456")));
    // The session's configuration is there for the main window.
    QCOMPARE(AccountData::config(QStringLiteral("IsMemberStore")), QStringLiteral("1"));

    // A picture of the main window is saved only if this variable names a folder; without it the
    // step is skipped and the test is no different.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(main->grab().save(shots + QStringLiteral("/login_main_standin.png")));
}

// Two print settings reach the till, the account's and the employee's own, and the employee's must
// win everywhere: for the receipts, on the settings page and again after the account data are read
// back from the file.
void TestLogin::employeePrintsWithThePaperItsPageShows()
{
    // Employee 0001 chose 80 mm paper on an earlier day; the account's own settings, which
    // the merchant's login loads, say 58 mm.
    m_office->office().withStore([](backoffice::Store &s) {
        // The employee's row is a copy of the account's with another id, user and width. The
        // comparison makes sure that the original says 1, or the expected 2 would prove nothing.
        // If it fails it returns from the lambda, and the store stays unchanged.
        QJsonArray rows = s.list(QStringLiteral("printsettings"));
        QJsonObject own = rows.first().toObject();
        QCOMPARE(own.value(QStringLiteral("widthtype")), QJsonValue(1));
        own.insert(QStringLiteral("id"), QStringLiteral("5B7C1E0A-2D3F-4A6B-9C8D-0E1F2A3B4C5D"));
        own.insert(QStringLiteral("userid"),
                   QStringLiteral("A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A51"));
        own.insert(QStringLiteral("widthtype"), 2);
        rows.append(own);
        s.setList(QStringLiteral("printsettings"), rows);
    });
    QPointer<LoginForm> merchant = openLogin();
    fillIn(merchant, kMerchant, QStringLiteral("123456"));
    merchant->login();
    QVERIFY(loginReplacing(merchant, 2, kWait));
    auto *employee = qobject_cast<LoginForm *>(Windows::login());
    QVERIFY(employee);
    // This window was opened by the login flow and not by openLogin(), so the test adds it to the
    // tracked windows itself.
    windows() << employee;
    fillIn(employee, QStringLiteral("0001"), QStringLiteral("123456"));
    employee->login();
    QTRY_VERIFY_WITH_TIMEOUT(Windows::main(), kWait);

    // The receipts and the print page read the same setting: 80 mm.
    QCOMPARE(Common::getPrintSet().value(QStringLiteral("WidthType")).toInt(), 2);
    PrintSettingForm page;
    QCOMPARE(page.values().widthType, QStringLiteral("2"));
    // And so does the next session on this till, from the account data.
    AccountData::clear();
    // The values in memory were cleared just before, so the width read next comes from the account
    // database and shows that the employee's choice was stored there too.
    QVERIFY(AccountData::loadFromDatabase(LoginRoadFixture::accountDb()));
    QCOMPARE(Common::getPrintSet().value(QStringLiteral("WidthType")).toInt(), 2);
}

void TestLogin::demoLogin_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("online") << true;
    QTest::newRow("offline") << false;
}

// The demo button opens the main window without any UserLogin request, so the session has to be
// filled in locally. Offline the click must change nothing: no main window, no demo session, and
// the login window stays.
void TestLogin::demoLogin()
{
    QFETCH(bool, online);
    LoginForm *w = openLogin();
    HttpClient::setForcedConnection(online ? 1 : 0);
    QTest::mouseClick(child<QPushButton>(w, "demo_btn"), Qt::LeftButton);
    QVERIFY(m_office->office().requests(QStringLiteral("Common/UserLogin")).isEmpty());
    if (!online) {
        QVERIFY(!Windows::main());
        QVERIFY(!Session::current().isDemoUser);
        QVERIFY(w->isVisible());
        return;
    }
    // No waiting here, unlike after a real login: the main window must be open by the time the
    // click has been handled.
    QVERIFY(Windows::main());
    QCOMPARE(Windows::main()->objectName(), QStringLiteral("Sale"));
    QTRY_VERIFY(windows().first().isNull());
    QVERIFY(Session::current().isDemoUser);
    QVERIFY(Session::current().isAdmin);
    QCOMPARE(Session::current().loginType, 2);
    QCOMPARE(Session::current().login().getToken(), Session::demoToken());
    QCOMPARE(Session::current().login().getSobId(), kSobId);
    QCOMPARE(Session::current().login().getContactName(), QStringLiteral("云杉数码"));
    QVERIFY(Session::current().login().getLoginStatus());
    // The demo leaves no merchant name and no account database behind, so it does not pass for an
    // earlier login of this shop.
    QVERIFY(!QFile::exists(LoginForm::bossNameFile()));
    QVERIFY(!QFile::exists(accountDb()));
    // Without a login request the server still knows the session: the demo shop's own.
    const ServerReply sob =
        HttpClient::post(QStringLiteral("Common/GetSobState"), ServerRequest::make(QJsonObject()));
    // The server's message is printed on failure, since a bare false would not tell a refused
    // token from a failed connection.
    QVERIFY2(sob.ok, qPrintable(sob.message));
}

// `answer` is the reply to the question whether to download the other edition: 1 agrees, 0
// cancels. `browser` says whether opening a page works, and matters only when the answer is 1.
void TestLogin::otherEdition_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("page"); // empty: nothing opened

    QTest::addColumn<bool>("browser");

    QTest::newRow("single store, chain account") << "0" << 1 << "download.html?ver=chain" << true;
    QTest::newRow("chain, single-store account") << "1" << 1 << "download.html?ver=free" << true;
    QTest::newRow("cancelled") << "0" << 0 << "" << true;
    QTest::newRow("no browser") << "0" << 1 << "download.html?ver=chain" << false;
}

void TestLogin::otherEdition()
{
    QFETCH(QString, installed);
    QFETCH(int, answer);
    QFETCH(QString, page);
    QFETCH(bool, browser);

    BrowserOpener::setFailing(!browser);
    ShopSettings::current().setEdition(installed);
    // The account is always made the opposite of the installed edition: with "0" installed the
    // shop says "1", and the other way round.
    setShop(QStringLiteral("IsManyStores"), installed == QLatin1String("0") ? "1" : "0");
    QPointer<LoginForm> w = openLogin();
    fillIn(w, kMerchant, QStringLiteral("123456"));
    // Set before login(), because the question comes up while the test is waiting for the login to
    // end.
    m_prompter->answer(answer);
    w->login();
    // The pointer is tested first: if the window were deleted by mistake, the wait would run out
    // and fail instead of calling into a deleted object.
    QTRY_VERIFY_WITH_TIMEOUT(w && !w->isLoginPending(), kWait);

    QCOMPARE(m_prompter->texts(Prompter::Confirm),
             QStringList{QStringLiteral("啊哦~您的账号与软件不匹配，请重新下载安装后登录。")});
    if (page.isEmpty()) {
        QVERIFY(BrowserOpener::opened().isEmpty());
    } else {
        // One page is expected in the row without a browser as well: the opener records the
        // attempt even when it is set to fail.
        QCOMPARE(BrowserOpener::opened().size(), 1);
        QCOMPARE(BrowserOpener::opened().first().toString(), ActionURL::PRODUCT_ACTION + page);
    }
    // Told over the login window, which stays for another account.
    QCOMPARE(m_prompter->saw(QStringLiteral("无法打开网页，请检查本机浏览器")), !browser);
    QVERIFY(w && w->isVisible());
    // The button must be usable again and back to its normal text, or another account could not be
    // tried without a restart.
    auto *button = child<QPushButton>(w, "login_btn");
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("登录"));
    QCOMPARE(Windows::login(), w.data());
    QVERIFY(!Windows::main());
}

// Three kinds of refusal: the back office's own, a well-formed reply whose message is empty, and a
// reply that is no JSON at all. Each must give the cashier a readable text; the empty message is
// replaced by a general one.
void TestLogin::refusal_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: the back office's own answer
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("banner");

    QTest::newRow("wrong password") << QByteArray() << "654321"
                                    << "帐号或密码错误，请重新输入";
    QTest::newRow("empty message")
        << QByteArray("{\"IsSuccess\":false,\"Message\":\"\",\"Data\":null}") << "123456"
        << "服务端未知异常！";
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << "123456"
                              << "服务器应答无法识别";
}

void TestLogin::refusal()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, password);
    QFETCH(QString, banner);

    // A set reply takes the place of the back office's answer. The first row sets none, so there
    // the password itself is judged.
    if (!reply.isEmpty())
        m_office->office().setReply(QStringLiteral("Common/UserLogin"), reply);
    LoginForm *w = openLogin();
    fillIn(w, kMerchant, password);
    w->login();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isLoginPending(), kWait);
    // A refusal is shown as a banner of severity 2, not as an alert that has to be closed.
    QCOMPARE(m_prompter->last().kind, Prompter::Banner);
    QCOMPARE(m_prompter->last().severity, 2);
    QCOMPARE(m_prompter->last().text, banner);
    QVERIFY(child<QPushButton>(w, "login_btn")->isEnabled());
    // The password stays in its field, so a typing error can be corrected without entering it all
    // again.
    QCOMPARE(child<QLineEdit>(w, "password")->text(), password);
    QVERIFY(!Windows::main());
    // A refused login leaves no trace in the system database: the next start still asks for the
    // merchant.
    QCOMPARE(SystemDatabase::detectLastLogin().loginType, 1);
}

// Both ids become parts of file names: the contact id in the logo's, the account book id in that
// of the account database. Each row replaces one of them in an otherwise good reply with a value
// that holds a separator, dots or a blank, or is empty.
void TestLogin::unusableIds_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("contact id climbing out") << "ContactId"
                                             << "../../evil";
    QTest::newRow("contact id with a slash") << "ContactId"
                                             << "a/b";
    QTest::newRow("account book with a backslash") << "SOBId"
                                                   << "x\\y";
    QTest::newRow("account book with a blank") << "SOBId"
                                               << "a b";
    QTest::newRow("account book with a dot") << "SOBId"
                                             << "..";
    QTest::newRow("empty account book") << "SOBId"
                                        << "";
}

void TestLogin::unusableIds()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    // A complete and successful reply. Since the row spoils just one field, a refusal can only be
    // due to that field.
    QJsonObject data{
        {QStringLiteral("UserId"), QStringLiteral("3C2B7E51-6A0D-4F8E-9B1C-2D4E5F607181")},
        {QStringLiteral("UserName"), QStringLiteral("云杉数码")},
        {QStringLiteral("ContactId"), kContactId},
        {QStringLiteral("ContactName"), QStringLiteral("云杉数码")},
        {QStringLiteral("ContactLogo"), QString()},
        {QStringLiteral("SOBId"), kSobId},
        {QStringLiteral("SOBState"), 1},
        {QStringLiteral("Token"), QStringLiteral("t")},
        {QStringLiteral("IsAdmin"), true},
        {QStringLiteral("IsRoot"), QStringLiteral("1")},
        {QStringLiteral("Ext1"), 1},
        {QStringLiteral("Ext2"), 0}};
    // insert() overwrites the value already there, so the object still has each key once.
    data.insert(key, value);
    m_office->office().setReply(QStringLiteral("Common/UserLogin"),
                                QJsonObject{{QStringLiteral("IsSuccess"), true},
                                            {QStringLiteral("Message"), QString()},
                                            {QStringLiteral("Data"), data}});
    QPointer<LoginForm> w = openLogin();
    fillIn(w, kMerchant, QStringLiteral("123456"));
    w->login();
    QTRY_VERIFY_WITH_TIMEOUT(w && !w->isLoginPending(), kWait);

    QCOMPARE(m_prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("服务器返回的帐号信息有误，无法登录，请联系客服。")});
    QVERIFY(child<QPushButton>(w, "login_btn")->isEnabled());
    QCOMPARE(Windows::login(), w.data());
    QVERIFY(!Windows::main());
    // That something does not happen cannot be waited for directly. The pause gives a
    // synchronisation started by mistake the time to reach the back office before its requests are
    // counted.
    QTest::qWait(100);
    QVERIFY(m_office->office().requests(QStringLiteral("Common/GetSyncData")).isEmpty());
    // Nothing was made from the id, and the next start does not build on it.
    QCOMPARE(QDir(AppProperty::HomeDir + QStringLiteral("/assets"))
                 .entryList(QStringList{QStringLiteral("ALL_DB_*")}, QDir::Files),
             QStringList());
    QVERIFY(!QFile::exists(LoginForm::bossNameFile()));
    QCOMPARE(SystemDatabase::detectLastLogin().loginType, 1);
    // The session must not have taken over the refused reply either, not even its valid parts: in
    // the contact id rows the account book id was a good one, and it is still empty here.
    QCOMPARE(Session::current().login().getSobId(), QString());
}

void TestLogin::resetOfTheAccountBook_data()
{
    QTest::addColumn<bool>("employee");
    QTest::newRow("merchant login") << false;
    QTest::newRow("employee login") << true;
}

// The till remembers version 3 and the server says 4, so the account book was reset in between. In
// both rows the old data are backed up once and version 4 is stored; they differ in where the
// login goes next.
void TestLogin::resetOfTheAccountBook()
{
    QFETCH(bool, employee);

    // A remembered merchant makes the window open as the employee login; with only an empty system
    // database it opens as the merchant login.
    if (employee)
        seedLastMerchant();
    else
        prepareSystemDb();
    QVERIFY(SystemDatabase::storeSobVersion(kContactId, QStringLiteral("3")));
    setShop(QStringLiteral("SobVersion"), 4);
    makeAccountDb();
    // The counter may already hold restarts of earlier tests, so the later check looks for one
    // more than this and not for a fixed number.
    const int restarts = Restart::count();

    QPointer<LoginForm> w = openLogin();
    QCOMPARE(w->loginType(), employee ? 2 : 1);
    fillIn(w, employee ? QStringLiteral("0001") : kMerchant, QStringLiteral("123456"));
    w->login();

    // An employee cannot go on with a reset account book: after the alert the program restarts,
    // and the merchant has to log in again, as the remembered login type 1 shows. A merchant's
    // login simply goes on to the employee window.
    if (employee) {
        QTRY_VERIFY_WITH_TIMEOUT(Restart::count() == restarts + 1, kWait);
        QCOMPARE(m_prompter->texts(Prompter::Alert),
                 QStringList{QStringLiteral("当前系统已重置，请重新登录")});
        QCOMPARE(SystemDatabase::detectLastLogin().loginType, 1);
        QVERIFY(!Windows::main());
    } else {
        QVERIFY(loginReplacing(w, 2, kWait));
    }
    const QStringList saved = backups();
    QCOMPARE(saved.size(), 1);
    // The name is checked up to "_isreset_" and at its end; the part between is left open. The
    // account book id and the database version in it tell which data the backup holds.
    QVERIFY2(saved.first().startsWith(QStringLiteral("ALL_DB_") + kSobId +
                                      APPConstants::DATA_BASE_VER + QStringLiteral("_isreset_")),
             qPrintable(saved.first()));
    QVERIFY(saved.first().endsWith(QLatin1String(".db")));
    // The stored version moves on to 4, so the same reset is not found again at the next login.
    // The running session still holds 3, the version it found on the till.
    QCOMPARE(SystemDatabase::storedSobVersion(kContactId), QStringLiteral("4"));
    QCOMPARE(Session::current().sobVersion, 3);
}

// The same reset as above, but the backup cannot be made. The login must then stop before it
// touches anything: old data, stored version and remembered name stay as they were.
void TestLogin::failedResetBackupStopsTheLogin()
{
    prepareSystemDb();
    QVERIFY(SystemDatabase::storeSobVersion(kContactId, QStringLiteral("3")));
    setShop(QStringLiteral("SobVersion"), 4);
    makeAccountDb();
    // A file where the backup folder should be: the backup cannot be written.
    QFile blocker(AppProperty::HomeDir + QStringLiteral("/dbBackup"));
    QVERIFY(blocker.open(QFile::WriteOnly));
    blocker.close();

    QPointer<LoginForm> w = openLogin();
    fillIn(w, kMerchant, QStringLiteral("123456"));
    w->login();
    QTRY_VERIFY_WITH_TIMEOUT(w && !w->isLoginPending(), kWait);

    QCOMPARE(m_prompter->texts(Prompter::Alert).size(), 1);
    QVERIFY(m_prompter->texts(Prompter::Alert).first().contains(QStringLiteral("备份失败")));
    // Still 3: were 4 stored already, the next login would see no difference and the reset would
    // go by without a backup.
    QCOMPARE(SystemDatabase::storedSobVersion(kContactId), QStringLiteral("3"));
    QVERIFY(QFile::exists(accountDb()));
    QVERIFY(child<QPushButton>(w, "login_btn")->isEnabled());
    QCOMPARE(Windows::login(), w.data());
    QTest::qWait(100);
    QVERIFY(m_office->office().requests(QStringLiteral("Common/GetSyncData")).isEmpty());
    QVERIFY(!QFile::exists(LoginForm::bossNameFile()));
}

// No version is stored for this merchant although local data exist. The session's 0 differs from
// the server's 4 just as 3 does in the reset test, but here it means "not known yet", so there is
// no backup and no alert.
void TestLogin::merchantSeenFirstTimeIsNoReset()
{
    prepareSystemDb();
    setShop(QStringLiteral("SobVersion"), 4);
    makeAccountDb();
    QCOMPARE(Session::current().sobVersion, 0);

    QPointer<LoginForm> w = openLogin();
    fillIn(w, kMerchant, QStringLiteral("123456"));
    w->login();
    QVERIFY(loginReplacing(w, 2, kWait));
    QVERIFY(backups().isEmpty());
    QCOMPARE(SystemDatabase::storedSobVersion(kContactId), QStringLiteral("4"));
    QCOMPARE(Session::current().sobVersion, 4);
    QVERIFY(m_prompter->texts(Prompter::Alert).isEmpty());
}

// As the row names tell, state 1 is open, 3 is stock-taking and 0 is not opened yet. An empty
// `alert` or `question` means that no such prompt may appear; `answer` counts only in rows with a
// question.
void TestLogin::accountBookState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("backOffice");

    QTest::newRow("open") << 1 << 1 << ""
                          << "" << false;
    QTest::newRow("stock-taking") << 3 << 1 << "您当前账套状态为盘点状态,不能进行开单操作"
                                  << "" << false;
    QTest::newRow("not opened, go")
        << 0 << 1 << ""
        << "您尚未开账，无法进行销售操作，请前往栎舟收银台Web后台开账。" << true;
    QTest::newRow("not opened, look first")
        << 0 << 0 << ""
        << "您尚未开账，无法进行销售操作，请前往栎舟收银台Web后台开账。" << false;
    // The page was asked for and no browser took it: the cashier reads so before the
    // login window goes.
    QTest::newRow("not opened, go, no browser")
        << 0 << 1 << "无法打开网页，请检查本机浏览器"
        << "您尚未开账，无法进行销售操作，请前往栎舟收银台Web后台开账。" << true;
}

void TestLogin::accountBookState()
{
    QFETCH(int, state);
    QFETCH(int, answer);
    QFETCH(QString, alert);
    QFETCH(QString, question);
    QFETCH(bool, backOffice);

    seedLastMerchant();
    // The same version as on the server, so the login is not taken for one after a reset, and the
    // alerts compared below come from the state alone.
    QVERIFY(SystemDatabase::storeSobVersion(kContactId, QStringLiteral("1")));
    makeAccountDb();
    setShop(QStringLiteral("SOBState"), state);
    // The expected alert also serves as the switch: only the row that expects the browser message
    // makes the opener fail.
    BrowserOpener::setFailing(alert == QStringLiteral("无法打开网页，请检查本机浏览器"));
    LoginForm *w = openLogin();
    fillIn(w, QStringLiteral("0002"), QStringLiteral("123456"));
    m_prompter->answer(answer);
    w->login();

    // The main window opens whatever the state.
    QTRY_VERIFY_WITH_TIMEOUT(Windows::main(), kWait);
    QCOMPARE(m_prompter->texts(Prompter::Alert),
             alert.isEmpty() ? QStringList() : QStringList{alert});
    QCOMPARE(m_prompter->texts(Prompter::Confirm),
             question.isEmpty() ? QStringList() : QStringList{question});
    // As in otherEdition(), a failed attempt counts as opened, so the row without a browser
    // expects one page too.
    QCOMPARE(BrowserOpener::opened().size(), backOffice ? 1 : 0);
    if (backOffice)
        QCOMPARE(BrowserOpener::opened().first().toString(), ActionURL::BS_URL);
    // Employee 0002 is no administrator but may sell, so the rights must have come with this login
    // and not from a default that allows everything.
    QVERIFY(!Session::current().isAdmin);
    QVERIFY(Session::current().perms.contains(Session::Perm::Sale));
}

void TestLogin::firstLoginOffline()
{
    QPointer<LoginForm> w = openLogin();
    fillIn(w, kMerchant, QStringLiteral("123456"));
    // The order matters: the request leaves while the till is online, and the connection is cut
    // before the test returns to the event loop that handles the answer. The login is thus
    // accepted, but there are no local data and no way to fetch them.
    w->login();
    // The connection drops while the server answers.
    HttpClient::setForcedConnection(0);
    QTRY_VERIFY_WITH_TIMEOUT(w && !w->isLoginPending(), kWait);
    QCOMPARE(m_prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("您的账户当前没有数据，请于联网状态下登录。")});
    // The session already knows the user as a first one, yet no account database was made. An
    // empty file left here could pass for existing data at the next login.
    QVERIFY(Session::current().isFirstUser);
    QVERIFY(!QFile::exists(accountDb()));
    QVERIFY(child<QPushButton>(w, "login_btn")->isEnabled());
    QCOMPARE(Windows::login(), w.data());
    QVERIFY(!Windows::main());
}

// The logo's download must not depend on the window that started it. The test holds the server's
// answer back until that window has been deleted, then looks for the converted file and for the
// picture in the next login window.
void TestLogin::merchantLogoOutlivesTheLoginWindow()
{
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(QColor(0x33, 0x7c, 0xc9));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(logo.save(&buffer, "JPG")); // not a PNG: the conversion must happen
    // A logo server that answers only when told: the download then surely ends after
    // the login window has gone.
    QTcpServer logoServer;
    // No port is given, so the system picks a free one; the address stored in the shop below is
    // built from it.
    QVERIFY(logoServer.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> request;
    // The connection is only kept, not answered. The tracked pointer turns null if the socket is
    // deleted, and it is also what the test waits on to know that the download has begun.
    connect(&logoServer, &QTcpServer::newConnection, this,
            [&] { request = logoServer.nextPendingConnection(); });
    setShop(QStringLiteral("ContactLogo"),
            QStringLiteral("http://127.0.0.1:%1/logo.jpg").arg(logoServer.serverPort()));
    seedLastMerchant();
    // Equal versions and existing local data lead the employee straight to the main window, with
    // no reset or data loading in between.
    QVERIFY(SystemDatabase::storeSobVersion(kContactId, QStringLiteral("1")));
    makeAccountDb();

    // The employee login window is gone long before the download ends.
    LoginForm *w = openLogin();
    fillIn(w, QStringLiteral("0001"), QStringLiteral("123456"));
    w->login();
    QTRY_VERIFY_WITH_TIMEOUT(Windows::main(), kWait);
    QTRY_VERIFY(windows().first().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(request, kWait);
    // The length is that of the real picture, so the client can tell that the download is
    // complete. disconnectFromHost() closes only after the pending bytes have been written.
    request->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: ") +
                   QByteArray::number(bytes.size()) + "\r\nConnection: close\r\n\r\n" + bytes);
    request->disconnectFromHost();

    const QString downloaded =
        AppProperty::HomeDir + QStringLiteral("/assets/") + kContactId + QStringLiteral("_logo");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(downloaded + QStringLiteral(".png")), kWait);
    // A wait of its own, because the PNG can already exist for a moment before the download is
    // removed.
    QTRY_VERIFY(!QFile::exists(downloaded));
    QCOMPARE(QImage(downloaded + QStringLiteral(".png")).size(), QSize(64, 64));

    // The next employee login shows it.
    LoginForm *next = openLogin();
    const QImage shown = child<QLabel>(next, "lblicon")->pixmap(Qt::ReturnByValue).toImage();
    QVERIFY(!shown.isNull());
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // JPEG is lossy, so the colour is compared with a margin of 8 per channel: for red, 0x33 is 51
    // and anything from 43 to 59 passes. The centre is taken because it keeps clear of the
    // picture's edges.
    QVERIFY2(qAbs(centre.red() - 0x33) <= 8 && qAbs(centre.green() - 0x7c) <= 8 &&
                 qAbs(centre.blue() - 0xc9) <= 8,
             qPrintable(centre.name()));
}

// The windows need a full QApplication, which this macro sets up, unlike the guiless variant.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
