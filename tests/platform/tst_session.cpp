// The session object: rights, the session a test makes its own, the password check, the
// session cookie taken up under the name the login gave, and the reset of a logout.

#include "ActionURL.h"
#include "Session.h"

#include <QNetworkCookie>
#include <QUrl>
#include <QtTest>

// Exercises sessions that each test builds on its own stack, so no test depends on what another
// left behind; the process-wide session serves only for comparison. The functions ending in _data
// supply rows, and the test of the same name runs once per row. Cookies are judged by what the
// session would send to an API address, so the host set in initTestCase has to be in place first.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rights_data();
    void rights();
    void aTestSessionIsCurrentWhileItsGuardLives();
    void password();
    void tokenIsTakenUpUnderTheLoginsCookieName_data();
    void tokenIsTakenUpUnderTheLoginsCookieName();
    void resetForgetsTheLogin();
};

namespace {

// Joins the cookies meant for an API address as name=value pairs, without attributes such as path
// or expiry. With no cookies the result is empty, which compares equal to QString().
QString cookieLine(const Session &s)
{
    QStringList parts;
    for (const QNetworkCookie &c :
         s.cookiesFor(QUrl(ActionURL::api(QStringLiteral("Sale/AddSale")))))
        parts << QString::fromLatin1(c.toRawForm(QNetworkCookie::NameAndValueOnly));
    return parts.join(QStringLiteral("; "));
}

} // namespace

void TestSession::initTestCase()
{
    ActionURL::setApiHost(QStringLiteral("http://127.0.0.1:8765/api/"));
}

void TestSession::rights_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("perms");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("may");
    // The list is empty here, so the flag alone must grant the right.
    QTest::newRow("every right") << true << QStringList() << "SaleReturn" << true;
    QTest::newRow("a listed right")
        << false << QStringList{"Sale", "QuerySale"} << "QuerySale" << true;
    QTest::newRow("a right not listed")
        << false << QStringList{"Sale", "QuerySale"} << "SaleReturn" << false;
    QTest::newRow("no rights") << false << QStringList() << "Sale" << false;
    // The two codes differ only in the case of the first letter.
    QTest::newRow("codes are exact") << false << QStringList{"sale"} << "Sale" << false;
}

void TestSession::rights()
{
    QFETCH(bool, admin);
    QFETCH(QStringList, perms);
    QFETCH(QString, code);
    QFETCH(bool, may);
    Session s;
    s.isAdmin = admin;
    s.perms = perms;
    QCOMPARE(s.can(code), may);
}

void TestSession::aTestSessionIsCurrentWhileItsGuardLives()
{
    // Kept by reference because the checks compare addresses: two fresh sessions could hold equal
    // values and still be different objects.
    Session &process = Session::current();
    Session mine;
    mine.login().UserId = QStringLiteral("U-1");
    {
        const Session::Use use(mine);
        QCOMPARE(&Session::current(), &mine);
        QCOMPARE(Session::current().login().UserId, QStringLiteral("U-1"));
        // Declared outside the guard's block so that it outlives the guard referring to it.
        Session inner;
        {
            const Session::Use again(inner);
            QCOMPARE(&Session::current(), &inner);
        }
        // The end of the inner guard brings back the session before it, not the process's own, so
        // guards can be nested.
        QCOMPARE(&Session::current(), &mine);
    }
    QCOMPARE(&Session::current(), &process);
}

void TestSession::password()
{
    Session s;
    QVERIFY(!s.hasPassword());
    // Without a password even an empty entry is refused; "none set" does not match "nothing
    // typed".
    QVERIFY(!s.checkPassword(QString()));
    s.setPassword(QStringLiteral("907180"));
    QVERIFY(s.hasPassword());
    QVERIFY(s.checkPassword(QStringLiteral("907180")));
    QVERIFY(!s.checkPassword(QStringLiteral("907181")));
    QVERIFY(!s.checkPassword(QStringLiteral(" 907180"))); // kept exactly as typed
    // A null string takes the password away, and the old one stops matching.
    s.setPassword(QString());
    QVERIFY(!s.hasPassword());
    QVERIFY(!s.checkPassword(QStringLiteral("907180")));
}

void TestSession::tokenIsTakenUpUnderTheLoginsCookieName_data()
{
    QTest::addColumn<QJsonObject>("login");
    QTest::addColumn<QString>("cookie");
    // The cookie's value is the "abc" given to adoptToken, not the "t1" of the login data.
    QTest::newRow("no name given") << QJsonObject{{"Token", "t1"}} << "Token=abc";
    QTest::newRow("the reply's name")
        << QJsonObject{{"Token", "t1"}, {"TokenName", "Sid"}} << "Sid=abc";
}

void TestSession::tokenIsTakenUpUnderTheLoginsCookieName()
{
    QFETCH(QJsonObject, login);
    QFETCH(QString, cookie);
    Session s;
    // The login data goes in before the token, since the cookie's name comes from it.
    s.login().putData(login);
    s.adoptToken(QStringLiteral("abc"));
    QCOMPARE(cookieLine(s), cookie);
    // The process's own session is not touched.
    QVERIFY(!cookieLine(Session::current()).contains(QStringLiteral("abc")));
    s.forgetCookies();
    QCOMPARE(cookieLine(s), QString());
}

void TestSession::resetForgetsTheLogin()
{
    Session s;
    s.login().putData(QJsonObject{{"UserId", "U-7"}, {"SOBId", "S-1"}, {"Token", "t"}});
    s.login().setLoginStatus(true);
    // The values set here differ from those expected after the reset (2 against 1, and 4 against 0
    // for sobVersion), so a field left out of the reset would show.
    s.loginType = 2;
    s.isDemoUser = true;
    s.isAdmin = true;
    s.perms = QStringList{QStringLiteral("Sale")};
    s.sobVersion = 4;
    s.isSynced = true;
    s.payKey = QStringLiteral("k");
    s.setPassword(QStringLiteral("123456"));
    s.keepCookies({QNetworkCookie("Token", "t")}, QUrl(ActionURL::URL_API_HOST));

    s.reset();
    QCOMPARE(s.login().getUserId(), QString());
    QCOMPARE(s.login().getSobId(), QString());
    QVERIFY(!s.login().getLoginStatus());
    QCOMPARE(s.loginType, 1);
    QVERIFY(!s.isDemoUser);
    QVERIFY(!s.isAdmin);
    // As isAdmin is already known to be false, this shows that the list of rights was emptied too.
    QVERIFY(!s.can(QStringLiteral("Sale")));
    QCOMPARE(s.sobVersion, 0);
    QVERIFY(!s.isSynced);
    QCOMPARE(s.payKey, QString());
    QVERIFY(!s.hasPassword());
    QCOMPARE(cookieLine(s), QString());
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
