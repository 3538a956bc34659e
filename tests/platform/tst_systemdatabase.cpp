// The till's own database: the template copy, schema upgrades, the last login, the
// account-book versions, scheduled deletions, the usage-statistics rows and the sale
// screen's choices a merchant keeps there (the advert and the shortcut keys).

#include "AppProperty.h"
#include "Session.h"
#include "SysDataDBHelper.h"
#include "Sqlite.h"
#include "screenchoices.h"
#include "systemdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs every test against a throwaway home folder, so the files and rows it meets are its own. A
// test asks ensureFile for the template copy or builds an older file with makeOldDatabase, then
// calls SystemDatabase or ScreenChoices and reads the result back with plain SQL through
// SysDataDBHelper. The home folder and the current session are process-wide state, which init sets
// anew and on which the other calls rely. The database has to be closed before its folder goes,
// which cleanup sees to.
class TestSystemDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void templateIsCopiedWithItsFolder();
    void missingTemplateIsReported();
    void upgradeToCurrent_data();
    void upgradeToCurrent();
    void currentVersionIsLeftUntouched();
    void newerVersionKeepsItsTables();
    void lastLoginDetection();
    void accountBookVersion();
    void scheduledDeletions();
    void statisticsRowsAndUpload();
    void screenChoicesOfANewMerchant();
    void screenChoicesAsStored_data();
    void screenChoicesAsStored();
    void screenChoicesStored();

private:
    // A database with the two tables every version has, at `version` (-1: no version
    // table, 0: a version table without a row).
    void makeOldDatabase(int version);
    QStringList tables();
    // The merchant's rows of `name` as "value=content", in the order they were written.
    QStringList rowsOf(const QString &contactId, const QString &name);

    // Owns the home folder; QTemporaryDir deletes the folder with its contents when it is
    // destroyed.
    QScopedPointer<QTemporaryDir> home;
};

// Qt Test calls this before every test function and, in a data-driven one, before every row, so
// each row also starts with an empty folder.
void TestSystemDatabase::init()
{
    home.reset(new QTemporaryDir);
    AppProperty::HomeDir = home->path();
    // The session belongs to the process, so a login left in it would reach the next test; the
    // statistics test counts on nobody being logged in.
    Session::current().reset();
}

void TestSystemDatabase::cleanup()
{
    // Closed first because Windows does not delete a file that is still open.
    Sqlite::close(SystemDatabase::path());
    home.reset();
}

// Adds to the two common tables what the version calls for: the statistics table from 8,
// z_ProductState from 9 and its content column from 10. Version 7, for example, has the common
// tables and a version row of 7, nothing else. A failed QVERIFY leaves only this helper; the
// calling test runs on, though it is marked as failed.
void TestSystemDatabase::makeOldDatabase(int version)
{
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("create table sys_local_user (contactid varchar(50), login_name "
                                     "varchar(100), isroot integer, is_last_login integer)")));
    QVERIFY(db.exeSQL(QStringLiteral("create table sys_local_data (login_name varchar(100), login_data text)")));
    // Marked as the last login, so that the upgrade has a mark to clear.
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user values ('C1', 'boss', 1, 1)")));
    if (version >= 0)
        QVERIFY(db.exeSQL(QStringLiteral("create table databasevertion(Id text,vertion integer)")));
    if (version > 0)
        QVERIFY(db.exeSQL(QStringLiteral("insert into databasevertion values ('x', ?)"), {version}));
    if (version >= 9)
        QVERIFY(db.exeSQL(QStringLiteral("create table z_ProductState (ID varchar(50), name varchar(30), value INTEGER NOT NULL)")));
    // Added separately so that version 9 has the table without this column, and the upgrade must
    // extend a table that already exists.
    if (version >= 10)
        QVERIFY(db.exeSQL(QStringLiteral("alter table z_ProductState add content varchar(500)")));
    if (version >= 8)
        QVERIFY(db.exeSQL(QStringLiteral("create table DataStatisticsLog (ID varchar(100) NOT NULL, BehaviorType INTEGER)")));
}

QStringList TestSystemDatabase::tables()
{
    SysDataDBHelper db;
    QStringList out;
    // sqlite_master also lists indexes and views; the type condition leaves them out.
    for (const auto &r : db.query(QStringLiteral("select name from sqlite_master where type='table'")))
        out << r.value(QStringLiteral("name"));
    return out;
}

void TestSystemDatabase::templateIsCopiedWithItsFolder()
{
    // Not even the folder exists yet, so ensureFile has to create it before it can copy.
    QVERIFY(!QDir(home->path() + QStringLiteral("/assets")).exists());
    QVERIFY(SystemDatabase::ensureFile());
    QVERIFY(QFile::exists(SystemDatabase::path()));
    QCOMPARE(SystemDatabase::schemaVersion(), SystemDatabase::CurrentVersion);
    for (const char *t : {"sys_local_user", "sys_local_data", "databasevertion", "DataStatisticsLog",
                          "z_ProductState", "kzr_SobVersion", "kzr_CacheTag"})
        QVERIFY2(tables().contains(QLatin1String(t)), t);
    // A second call keeps the file as it is.
    SysDataDBHelper db;
    // This row is the marker: if the second call copied the template again, the row would be gone
    // and the stored version would come back empty instead of "5".
    QVERIFY(db.exeSQL(QStringLiteral("insert into kzr_SobVersion values ('C1', 5)")));
    QVERIFY(SystemDatabase::ensureFile());
    QCOMPARE(SystemDatabase::storedSobVersion(QStringLiteral("C1")), QStringLiteral("5"));
}

void TestSystemDatabase::missingTemplateIsReported()
{
    // A home whose template path is a folder cannot be copied from.
    QDir().mkpath(home->path() + QStringLiteral("/tambe_login_user/tambe_login_user.db"));
    // The template may be found in another place before this one. The copy would then succeed, and
    // the failure could not be brought about here.
    if (SystemDatabase::templatePath() != home->path() + QStringLiteral("/tambe_login_user/tambe_login_user.db"))
        QSKIP("another template is found first");
    // Has to be announced before the call. The test also fails if the message never comes, so this
    // checks the logging as well.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("拷贝tambe_login_user.db异常")));
    QVERIFY(!SystemDatabase::ensureFile());
}

void TestSystemDatabase::upgradeToCurrent_data()
{
    // The number is handed to makeOldDatabase as it stands, with the meaning of -1 and 0 described
    // there.
    QTest::addColumn<int>("from");
    QTest::newRow("no version table") << -1;
    QTest::newRow("version table without a row") << 0;
    QTest::newRow("6") << 6;
    QTest::newRow("7") << 7;
    QTest::newRow("8") << 8;
    QTest::newRow("9") << 9;
    QTest::newRow("10") << 10;
}

// Whatever the starting version, one call must end at 11 with the same set of tables.
void TestSystemDatabase::upgradeToCurrent()
{
    QFETCH(int, from);
    makeOldDatabase(from);
    SystemDatabase::upgradeSchema();
    QCOMPARE(SystemDatabase::schemaVersion(), 11);
    const QStringList t = tables();
    for (const char *name : {"DataStatisticsLog", "z_ProductState", "kzr_SobVersion", "kzr_CacheTag"})
        QVERIFY2(t.contains(QLatin1String(name)), name);
    SysDataDBHelper db;
    // Names all four columns, so it succeeds only if content exists, which matters most when
    // starting from 9, where the table was there without it.
    QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) values ('a', 'b', 1, 'c')")));
    // One row for every start: it is added where there was none (-1 and 0), and an older row is
    // not joined by a second.
    QCOMPARE(db.query(QStringLiteral("select * from databasevertion")).size(), 1);
    // Whoever was logged in logs in again as a merchant after an upgrade.
    QCOMPARE(db.query(QStringLiteral("select * from sys_local_user where is_last_login=1")).size(), 0);
}

void TestSystemDatabase::currentVersionIsLeftUntouched()
{
    // Starts at 10, so the first upgrade does real work, reaching 11 and clearing the login mark.
    makeOldDatabase(10);
    SystemDatabase::upgradeSchema();
    SysDataDBHelper db;
    // The mark is set again by hand between the two upgrades. Had the second one run its steps
    // again, the mark would be cleared and the count below would be 0 instead of 1.
    QVERIFY(db.exeSQL(QStringLiteral("update sys_local_user set is_last_login=1")));
    SystemDatabase::upgradeSchema();
    QCOMPARE(db.query(QStringLiteral("select * from sys_local_user where is_last_login=1")).size(), 1);
}

void TestSystemDatabase::newerVersionKeepsItsTables()
{
    // 12 is one above the version an upgrade ends at, so there is no step to run; the version must
    // stay and not be lowered to 11.
    makeOldDatabase(12);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("newer")));
    SystemDatabase::upgradeSchema();
    QCOMPARE(SystemDatabase::schemaVersion(), 12);
}

void TestSystemDatabase::lastLoginDetection()
{
    QVERIFY(SystemDatabase::ensureFile());
    SysDataDBHelper db;
    // With no user marked as the last login, the type is 1.
    QCOMPARE(SystemDatabase::detectLastLogin().loginType, 1);

    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, is_last_login) values (?, ?, 1, 1)"),
                      {QStringLiteral("C-1"), QStringLiteral("boss@shop")}));
    auto last = SystemDatabase::detectLastLogin();
    QCOMPARE(last.loginType, 2);
    QCOMPARE(last.contactId, QStringLiteral("C-1"));
    QCOMPARE(last.loginName, QStringLiteral("boss@shop"));
    QCOMPARE(last.contactName, QString()); // no login data row

    // The login data is tied to the user by the login name, and the contact's name is read out of
    // its JSON text.
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_data values (?, ?)"),
                      {QStringLiteral("boss@shop"), QStringLiteral("{\"ContactName\":\"云杉数码\"}")}));
    QCOMPARE(SystemDatabase::detectLastLogin().contactName, QStringLiteral("云杉数码"));

    SystemDatabase::clearLastLogin();
    QCOMPARE(SystemDatabase::detectLastLogin().loginType, 1);
}

// The id contains a quote, which would end an SQL text literal early if it were pasted into the
// statement. Storing and reading it back shows that the quote passes through as data.
void TestSystemDatabase::accountBookVersion()
{
    QVERIFY(SystemDatabase::ensureFile());
    QCOMPARE(SystemDatabase::storedSobVersion(QStringLiteral("C'1")), QString());
    QVERIFY(SystemDatabase::storeSobVersion(QStringLiteral("C'1"), QStringLiteral("3")));
    QCOMPARE(SystemDatabase::storedSobVersion(QStringLiteral("C'1")), QStringLiteral("3"));
    QVERIFY(SystemDatabase::storeSobVersion(QStringLiteral("C'1"), QStringLiteral("4")));
    QCOMPARE(SystemDatabase::storedSobVersion(QStringLiteral("C'1")), QStringLiteral("4"));
    SysDataDBHelper db;
    // The second store replaced 3 by 4 in the same row instead of adding another.
    QCOMPARE(db.query(QStringLiteral("select * from kzr_SobVersion")).size(), 1);
    // Without a merchant id nothing can be stored, and the call reports that.
    QVERIFY(!SystemDatabase::storeSobVersion(QString(), QStringLiteral("4")));
}

void TestSystemDatabase::scheduledDeletions()
{
    QVERIFY(SystemDatabase::ensureFile());
    const QString assets = home->path() + QStringLiteral("/assets/");
    // Makes a one-byte file and the folders above it. It returns false if the file cannot be
    // opened or written, so a setup failure shows at once.
    auto touch = [](const QString &p) {
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    const QString mine = assets + QStringLiteral("ALL_DB_S1_v1.db");
    const QString outside = home->path() + QStringLiteral("/precious.txt");
    // Begins with the assets folder but resolves to precious.txt in the home folder, the same file
    // as above. Comparing only the start of the path would take it for a file inside assets.
    const QString sneaky = assets + QStringLiteral("../assets/../precious.txt");
    // Lies in the assets folder, but its name does not begin with ALL_DB_ as the others do.
    const QString notADatabase = assets + QStringLiteral("tambe_login_user.db");
    QVERIFY(touch(mine));
    QVERIFY(touch(outside));
    SysDataDBHelper db;
    // Six orders, of which only the first may delete anything. The others name a file already
    // gone, a file outside, the same file by a detour, a file of another name and a relative path.
    for (const QString &remark : {mine, assets + QStringLiteral("ALL_DB_gone_v1.db"), outside, sneaky,
                                  notADatabase, QStringLiteral("relative/ALL_DB_x.db")})
        QVERIFY(db.exeSQL(QStringLiteral("insert into kzr_CacheTag values ('C1', 'ISCLEARLOCALDATA', 1, ?)"), {remark}));
    // The same outside file under another tag name: this is no deletion order, so the row must
    // survive.
    QVERIFY(db.exeSQL(QStringLiteral("insert into kzr_CacheTag values ('C1', 'OTHER', 1, ?)"), {outside}));

    // The result counts files really deleted, not orders handled: 1 out of 6.
    QCOMPARE(SystemDatabase::runScheduledDeletions(), 1);
    QVERIFY(!QFile::exists(mine));
    QVERIFY(QFile::exists(outside));
    QVERIFY(QFile::exists(SystemDatabase::path()));
    const auto left = db.query(QStringLiteral("select name from kzr_CacheTag"));
    // Orders that deleted nothing are removed too, so they are not tried again at the next run. Of
    // seven rows only OTHER is left.
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().value(QStringLiteral("name")), QStringLiteral("OTHER"));
}

void TestSystemDatabase::statisticsRowsAndUpload()
{
    QVERIFY(SystemDatabase::ensureFile());
    // Three rows of type 1 and one of type 3: sorted by type, the row with the file name comes
    // last and the first two are both of type 1.
    for (int i = 0; i < 3; ++i)
        SystemDatabase::insertDataStatisticsLog(1, QString());
    SystemDatabase::insertDataStatisticsLog(3, QStringLiteral("20161121090507.dmp"));
    SysDataDBHelper db;
    auto rows = db.query(QStringLiteral("select * from DataStatisticsLog order by BehaviorType"));
    QCOMPARE(rows.size(), 4);
    // With nobody logged in, the three id columns hold this text instead of being empty.
    const QString zero = QStringLiteral("00000000-0000-0000-0000-000000000000");
    QCOMPARE(rows.first().value(QStringLiteral("ContactId")), zero);
    QCOMPARE(rows.first().value(QStringLiteral("SobId")), zero);
    QCOMPARE(rows.first().value(QStringLiteral("UserId")), zero);
    // The length of a UUID written without braces: 32 hex digits and 4 hyphens.
    QCOMPARE(rows.first().value(QStringLiteral("ID")).size(), 36);
    QCOMPARE(rows.last().value(QStringLiteral("CrashFileName")), QStringLiteral("20161121090507.dmp"));

    // The server took two of the first three.
    const QString taken = QStringLiteral("'%1','%2'")
                              .arg(rows.at(0).value(QStringLiteral("ID")), rows.at(1).value(QStringLiteral("ID")));
    // The list holds quoted ids separated by commas. The result is the number of rows removed, so
    // 4 - 2 = 2 remain.
    QCOMPARE(SystemDatabase::removeUploadedRows(taken), 2);
    rows = db.query(QStringLiteral("select * from DataStatisticsLog"));
    QCOMPARE(rows.size(), 2);
    // A list of empty quotes and bare commas names no id, so it must remove nothing.
    QCOMPARE(SystemDatabase::removeUploadedRows(QStringLiteral("'',,")), 0);
}

// Sorting by rowid gives the order of insertion, and a row that is updated keeps its place. An
// advert row of value 1 and content /shop/pic reads "1=/shop/pic".
QStringList TestSystemDatabase::rowsOf(const QString &contactId, const QString &name)
{
    SysDataDBHelper db;
    QStringList out;
    for (const auto &r : db.query(QStringLiteral("select value, content from z_ProductState "
                                                 "where ID = ? and name = ? order by rowid"),
                                  {contactId, name}))
        out << r.value(QStringLiteral("value")) + QLatin1Char('=') +
                   r.value(QStringLiteral("content"));
    return out;
}

void TestSystemDatabase::screenChoicesOfANewMerchant()
{
    QVERIFY(SystemDatabase::ensureFile());
    const QString preset = home->path() + QStringLiteral("/AD/pic");
    // The merchant has no rows yet, so load returns the defaults and also writes them: one advert
    // row with the given folder and one row for each key.
    const ScreenChoices::Choices c = ScreenChoices::load(QStringLiteral("C1"), preset);
    QVERIFY(c.advert.showsPictures());
    QCOMPARE(c.advert.pictureFolder, preset);
    QCOMPARE(rowsOf(QStringLiteral("C1"), QStringLiteral("adpath")),
             QStringList{QStringLiteral("1=") + preset});
    // The default keys, one row per action in the actions' order.
    QCOMPARE(c.shortcuts.keys(), ShortcutTable::defaults());
    const QStringList keys = rowsOf(QStringLiteral("C1"), QStringLiteral("CustomKey"));
    QCOMPARE(keys.size(), 22);
    // The value is the action's index, and the content holds the key's label, its modifiers and
    // its Qt key code. Ctrl+L below is Qt's control modifier, 67108864, with 76, the code of the
    // letter L.
    QCOMPARE(keys.at(0), QStringLiteral("0=name:F2/modifier:0/key:16777265"));
    QCOMPARE(keys.at(9), QStringLiteral("9=name:空格键/modifier:0/key:32"));
    QCOMPARE(keys.at(20), QStringLiteral("20=name:Ctrl+L/modifier:67108864/key:76"));
    // Read again, nothing more is written.
    ScreenChoices::load(QStringLiteral("C1"), preset);
    QCOMPARE(rowsOf(QStringLiteral("C1"), QStringLiteral("adpath")).size(), 1);
    QCOMPARE(rowsOf(QStringLiteral("C1"), QStringLiteral("CustomKey")), keys);
    // Another merchant's rows are its own.
    QVERIFY(rowsOf(QStringLiteral("C2"), QStringLiteral("CustomKey")).isEmpty());
    // The only advert stored shows pictures, so there is no video to report.
    QVERIFY(!ScreenChoices::anyVideoAdvert(SystemDatabase::path()));
}

void TestSystemDatabase::screenChoicesAsStored_data()
{
    QTest::addColumn<QString>("advertValue");
    QTest::addColumn<QString>("advertPath");
    QTest::addColumn<int>("keyRows");       // rows 0.. of the default set, action 9 on F10
    QTest::addColumn<bool>("keysAsStored"); // else the defaults, written back
    QTest::newRow("pictures, every key") << "1"
                                         << "/shop/pic" << 22 << true;
    QTest::newRow("a video, every key") << "2"
                                        << "/shop/spring.mp4" << 22 << true;
    QTest::newRow("a value of old days is a video") << "0"
                                                    << "/shop/old.avi" << 22 << true;
    // 21 rows cover actions 0 to 20 and leave out the last one. A single gap makes the whole set
    // fall back to the defaults, including the F10 stored for action 9.
    QTest::newRow("a key missing") << "1"
                                   << "/shop/pic" << 21 << false;
    QTest::newRow("no key at all") << "1"
                                   << "/shop/pic" << 0 << false;
}

void TestSystemDatabase::screenChoicesAsStored()
{
    QFETCH(QString, advertValue);
    QFETCH(QString, advertPath);
    QFETCH(int, keyRows);
    QFETCH(bool, keysAsStored);
    QVERIFY(SystemDatabase::ensureFile());
    SysDataDBHelper db;
    const QString insert =
        QStringLiteral("insert into z_ProductState (ID, name, value, content) values (?, ?, ?, ?)");
    QVERIFY(db.exeSQL(insert,
                      {QStringLiteral("C1"), QStringLiteral("adpath"), advertValue, advertPath}));
    const QVector<Shortcut> defaults = ShortcutTable::defaults();
    for (int n = 0; n < keyRows; ++n) {
        // Action 9 gets F10 in place of its default, the space bar, so that stored keys can be
        // told from default ones.
        const QString content = n == 9 ? QStringLiteral("name:F10/modifier:0/key:16777273")
                                       : ShortcutKeys::content(defaults.at(n));
        QVERIFY(db.exeSQL(insert, {QStringLiteral("C1"), QStringLiteral("CustomKey"), n, content}));
    }

    // The folder passed in is only for a merchant without an advert row; "/x" must not turn up in
    // the result.
    const ScreenChoices::Choices c =
        ScreenChoices::load(QStringLiteral("C1"), QStringLiteral("/x"));
    // Any value but "1" counts as a video, so "0" does as well as "2".
    const bool video = advertValue != QLatin1String("1");
    QCOMPARE(c.advert.showsPictures(), !video);
    QCOMPARE(c.advert.source(), advertPath);
    // source() gives the path for both kinds, while pictureFolder is filled only for pictures.
    QCOMPARE(c.advert.pictureFolder.isEmpty(), video);
    QCOMPARE(ScreenChoices::anyVideoAdvert(SystemDatabase::path()), video);
    // Loading leaves the advert row as it was; an old "0" is not rewritten as "2".
    QCOMPARE(rowsOf(QStringLiteral("C1"), QStringLiteral("adpath")),
             QStringList{advertValue + QLatin1Char('=') + advertPath});

    const Shortcut f10{0, Qt::Key_F10, QStringLiteral("F10")};
    QCOMPARE(c.shortcuts.key(9), keysAsStored ? f10 : defaults.at(9));
    QCOMPARE(c.shortcuts.key(0), defaults.at(0));
    const QStringList keys = rowsOf(QStringLiteral("C1"), QStringLiteral("CustomKey"));
    // Always 22 rows after loading. With 21 stored, the defaults take the place of the old rows;
    // added to them, they would make 43.
    QCOMPARE(keys.size(), 22);
    QCOMPARE(keys.at(9), keysAsStored ? QStringLiteral("9=name:F10/modifier:0/key:16777273")
                                      : QStringLiteral("9=name:空格键/modifier:0/key:32"));
}

void TestSystemDatabase::screenChoicesStored()
{
    QVERIFY(SystemDatabase::ensureFile());
    // The settings page may store an advert before the sale screen made the row.
    QVERIFY(ScreenChoices::storeAdvert(QStringLiteral("C1"), 2, QStringLiteral("/shop/a.mp4")));
    QCOMPARE(rowsOf(QStringLiteral("C1"), QStringLiteral("adpath")),
             QStringList{QStringLiteral("2=/shop/a.mp4")});
    // The second store changes the row made by the first, so there is still a single advert row.
    QVERIFY(ScreenChoices::storeAdvert(QStringLiteral("C1"), 1, QStringLiteral("/shop/pic")));
    QCOMPARE(rowsOf(QStringLiteral("C1"), QStringLiteral("adpath")),
             QStringList{QStringLiteral("1=/shop/pic")});
    // Also needed for the steps below: C1 has an advert but no keys yet, and this load writes the
    // key rows that storeShortcut needs.
    const ScreenChoices::Choices c =
        ScreenChoices::load(QStringLiteral("C1"), QStringLiteral("/x"));
    QCOMPARE(c.advert.pictureFolder, QStringLiteral("/shop/pic"));

    // A key goes into its action's row, which only the sale screen makes.
    QVERIFY(!ScreenChoices::storeShortcut(QStringLiteral("C2"), 3,
                                          QStringLiteral("name:F10/modifier:0/key:16777273")));
    // The refused store must not leave a row behind, since a lone key row would be an incomplete
    // set.
    QVERIFY(rowsOf(QStringLiteral("C2"), QStringLiteral("CustomKey")).isEmpty());
    QVERIFY(ScreenChoices::storeShortcut(QStringLiteral("C1"), 3,
                                         QStringLiteral("name:F10/modifier:0/key:16777273")));
    // Rows were written in the order of the actions and the update kept the row's place, so
    // position 3 is action 3.
    QCOMPARE(rowsOf(QStringLiteral("C1"), QStringLiteral("CustomKey")).at(3),
             QStringLiteral("3=name:F10/modifier:0/key:16777273"));
    // The set is still complete with its 22 rows, so load takes the changed key as stored instead
    // of going back to the defaults.
    QCOMPARE(ScreenChoices::load(QStringLiteral("C1"), QStringLiteral("/x")).shortcuts.key(3),
             (Shortcut{0, Qt::Key_F10, QStringLiteral("F10")}));
}

QTEST_MAIN(TestSystemDatabase)
#include "tst_systemdatabase.moc"
