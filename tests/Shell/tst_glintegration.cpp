// Before the application object exists the till decides whether X11's OpenGL integration
// is loaded: off, unless the user chose one or a shop on this till chose a video advert,
// which it reads from the system database without building any window.

#include "AppProperty.h"
#include "Sqlite.h"
#include "SysDataDBHelper.h"
#include "Shell/startup.h"
#include "Shell/systemdatabase.h"

#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// Checks the start-up decisions about OpenGL and X11 by preparing environment variables and a
// system database, then calling the Startup functions directly. init and cleanup give every data
// row its own home folder and a known environment. writeAdverts fills the database and closes it
// again, so it has to run before the question is asked and while HomeDir still points to that
// folder.
const char kVariable[] = "QT_XCB_GL_INTEGRATION";
// Set to "1" next to the variable when the till itself chose "none". A process started from the
// till inherits both, and only this mark tells the till's "none" from one set by the user.
const char kMark[] = "CASHIER_GL_INTEGRATION_OFF";

// Rows of z_ProductState's "adpath" as "merchant=value", written into a fresh system
// database; "none" leaves the file out altogether.
void writeAdverts(const QStringList &rows)
{
    // Leaves before the file is made. An empty list is a different case: it gives a database with
    // its tables but without an advert.
    if (rows == QStringList{QStringLiteral("none")})
        return;
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
    SysDataDBHelper db;
    for (const QString &row : rows) {
        // "C1=2" becomes ID C1 with value 2. In the rows of the tests 1 stands for pictures and 2
        // for a video.
        const QStringList parts = row.split(QLatin1Char('='));
        QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                         "values (?, 'adpath', ?, ?)"),
                          {parts.at(0), parts.at(1), QStringLiteral("/shop/ad")}));
    }
    // Another setting of the same table is no advert.
    QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                     "values ('C9', 'CustomKey', 2, 'F2')")));
    // The code under test has to open the file by itself and does not find a connection left over
    // from here.
    Sqlite::close(SystemDatabase::path());
}

} // namespace

class TestGlIntegration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void videoAdvertChosen_data();
    void videoAdvertChosen();
    void variableBeforeTheApplication_data();
    void variableBeforeTheApplication();
    void platformMayBeX11_data();
    void platformMayBeX11();

private:
    QScopedPointer<QTemporaryDir> home;
    QByteArray savedVariable;
    // Kept apart from the value, because qgetenv gives an empty array both for a variable that is
    // unset and for one set to nothing, and cleanup must restore the right one.
    bool hadVariable = false;
};

void TestGlIntegration::init()
{
    home.reset(new QTemporaryDir);
    AppProperty::HomeDir = home->path();
    hadVariable = qEnvironmentVariableIsSet(kVariable);
    savedVariable = qgetenv(kVariable);
    // Variable and mark are both removed, so a setting in the tester's own shell cannot decide a
    // row.
    qunsetenv(kVariable);
    qunsetenv(kMark);
    qputenv("CASHIER_HOME", home->path().toUtf8());
}

void TestGlIntegration::cleanup()
{
    // Closed first: the path depends on HomeDir, and the file lies in the folder that home.reset()
    // deletes.
    Sqlite::close(SystemDatabase::path());
    if (hadVariable)
        qputenv(kVariable, savedVariable);
    else
        qunsetenv(kVariable);
    qunsetenv(kMark);
    qunsetenv("CASHIER_HOME");
    home.reset();
}

void TestGlIntegration::videoAdvertChosen_data()
{
    QTest::addColumn<QStringList>("adverts");
    QTest::addColumn<bool>("video");
    QTest::newRow("first start, no database") << QStringList{QStringLiteral("none")} << false;
    // The CustomKey row is in the table even here, and with value 2. A query that looked at the
    // value without the name would take it for a video.
    QTest::newRow("no advert chosen yet") << QStringList() << false;
    QTest::newRow("pictures") << QStringList{QStringLiteral("C1=1")} << false;
    QTest::newRow("a video") << QStringList{QStringLiteral("C1=2")} << true;
    // One merchant with a video is enough, whatever the others chose, since nobody has logged in
    // yet when the question is asked.
    QTest::newRow("pictures and another merchant's video")
        << QStringList{QStringLiteral("C1=1"), QStringLiteral("C2=2")} << true;
    QTest::newRow("two merchants with pictures")
        << QStringList{QStringLiteral("C1=1"), QStringLiteral("C2=1")} << false;
}

void TestGlIntegration::videoAdvertChosen()
{
    QFETCH(QStringList, adverts);
    QFETCH(bool, video);
    writeAdverts(adverts);
    QCOMPARE(Startup::videoAdvertChosen(), video);
    // Asking made no database.
    if (adverts == QStringList{QStringLiteral("none")})
        QVERIFY(!QFileInfo::exists(SystemDatabase::path()));
}

void TestGlIntegration::variableBeforeTheApplication_data()
{
    QTest::addColumn<QString>("userSetting");
    QTest::addColumn<QStringList>("adverts");
    QTest::addColumn<bool>("turnedOff");
    QTest::addColumn<QString>("after");
    // A marker text is needed because an empty string is a case of its own here: a variable that
    // is set, but to nothing.
    const QString unset = QStringLiteral("(unset)");
    QTest::newRow("first start") << unset << QStringList{QStringLiteral("none")} << true
                                 << QStringLiteral("none");
    QTest::newRow("pictures") << unset << QStringList{QStringLiteral("C1=1")} << true
                              << QStringLiteral("none");
    QTest::newRow("a video keeps it")
        << unset << QStringList{QStringLiteral("C1=2")} << false << unset;
    QTest::newRow("the user's choice stays")
        << QStringLiteral("xcb_glx") << QStringList{QStringLiteral("C1=1")} << false
        << QStringLiteral("xcb_glx");
    // An empty value counts as the user's choice, so the decision has to ask whether the variable
    // is set and not whether it has text.
    QTest::newRow("even an empty one")
        << QString() << QStringList{QStringLiteral("none")} << false << QString();
    // A till started from one that turned it off inherits the variable with its mark.
    QTest::newRow("inherited, still pictures")
        << QStringLiteral("none (marked)") << QStringList{QStringLiteral("C1=1")} << true
        << QStringLiteral("none");
    // The till takes back its own earlier "none": the variable is unset again and the mark no
    // longer reads "1".
    QTest::newRow("inherited, a video since")
        << QStringLiteral("none (marked)") << QStringList{QStringLiteral("C1=2")} << false << unset;
    // Same value and same advert as the row above, but without the mark, so it is the user's and
    // stays.
    QTest::newRow("the user's none without the mark")
        << QStringLiteral("none") << QStringList{QStringLiteral("C1=2")} << false
        << QStringLiteral("none");
}

void TestGlIntegration::variableBeforeTheApplication()
{
    QFETCH(QString, userSetting);
    QFETCH(QStringList, adverts);
    QFETCH(bool, turnedOff);
    QFETCH(QString, after);
    const QString unset = QStringLiteral("(unset)");
    // Must come before HomeDir is cleared, as the database path is built from it.
    writeAdverts(adverts);
    if (userSetting == QLatin1String("none (marked)")) {
        qputenv(kVariable, "none");
        qputenv(kMark, "1");
    } else if (userSetting != unset) {
        qputenv(kVariable, userSetting.toUtf8());
    }
    // With the folder forgotten, the call has to find it through CASHIER_HOME; otherwise the rows
    // with a video would find no database.
    AppProperty::HomeDir.clear();

    QCOMPARE(Startup::turnOffGlIntegration(), turnedOff);
    QCOMPARE(qEnvironmentVariableIsSet(kVariable) ? qEnvironmentVariable(kVariable) : unset, after);
    // Marked exactly when the till turned it off itself.
    QCOMPARE(qgetenv(kMark) == "1", turnedOff);
    // The folder the settings will name, known already.
    QCOMPARE(AppProperty::HomeDir, home->path());
}

void TestGlIntegration::platformMayBeX11_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("x11");
    const QString unset = QStringLiteral("(unset)");
    QTest::newRow("Qt's default") << unset << QStringList() << true;
    QTest::newRow("empty variable") << QString() << QStringList() << true;
    QTest::newRow("xcb") << QStringLiteral("xcb") << QStringList() << true;
    QTest::newRow("xcb with options") << QStringLiteral("xcb:foo=1") << QStringList() << true;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << QStringList() << false;
    QTest::newRow("wayland") << QStringLiteral("wayland") << QStringList() << false;
    // A list names platforms to try in turn, so xcb in second place may still be the one used.
    QTest::newRow("wayland, else xcb") << QStringLiteral("wayland;xcb") << QStringList() << true;
    QTest::newRow("argument over the variable")
        << QStringLiteral("xcb")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << false;
    QTest::newRow("double-dash argument")
        << QStringLiteral("offscreen")
        << QStringList{QStringLiteral("--platform"), QStringLiteral("xcb")} << true;
    // Without a name after it the argument changes nothing and the variable decides, here
    // offscreen.
    QTest::newRow("argument without a name")
        << QStringLiteral("offscreen") << QStringList{QStringLiteral("-platform")} << false;
    QTest::newRow("other arguments")
        << unset << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << true;
}

void TestGlIntegration::platformMayBeX11()
{
    QFETCH(QString, variable);
    QFETCH(QStringList, arguments);
    QFETCH(bool, x11);
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    if (variable == QLatin1String("(unset)"))
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", variable.toUtf8());
    QList<QByteArray> bytes{"cashier"};
    for (const QString &a : arguments)
        bytes << a.toUtf8();
    // These pointers lead into the arrays held by bytes, which must live until the call is over.
    // There is no closing null pointer, so the count is the only limit: with "-platform" last it
    // is 2, and argv[2] must not be read.
    std::vector<const char *> argv;
    for (const QByteArray &b : bytes)
        argv.push_back(b.constData());
    // The answer is kept and the platform variable put back before comparing, because a failed
    // comparison returns at once and would leave the row's value in place.
    const bool answer = Startup::platformMayBeX11(int(argv.size()), argv.data());
    qputenv("QT_QPA_PLATFORM", saved);
    QCOMPARE(answer, x11);
}

QTEST_MAIN(TestGlIntegration)
#include "tst_glintegration.moc"
