// Local files that let the till down, met on the login road: a system database that is
// no database, damaged account data (kept aside and loaded again, or the cashier told
// that this needs the network), a home folder that takes no files, and account data
// that could not be saved, which is no network failure.

#include "CoveredWindowFixture.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "LoginRoadFixture.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "Sqlite.h"
#include "os/Restart.h"
#include "systemdatabase.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

namespace {

const QString kNetworkFailure =
    QStringLiteral("网络异常，数据同步失败，请于联网状态下重新登录同步数据。");
const int kWait = 15000;

QString backupDir()
{
    return AppProperty::HomeDir + QStringLiteral("/dbBackup");
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces a database by garbage, or cuts it after its first page.
QByteArray damage(const QString &path, bool cutShort)
{
    Sqlite::close(path);
    QByteArray bytes =
        cutShort ? bytesOf(path).left(4096) : QByteArray("not a database\n", 15).repeated(200);
    if (cutShort && bytes.size() < 4096)
        qFatal("%s is too small to be cut", qPrintable(path));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot damage %s", qPrintable(path));
    return bytes;
}

// Account data spoilt as a till leaves them: "garbage" and "cut short" (a file that is
// no database, or cut after its first page) over data of an earlier load; "empty file"
// and "no rows" (the tables made, the first save of the data cut short by a kill or a
// full disk), which read as a sound database. Returns the bytes left in the file.
QByteArray spoilAccountData(const QString &path, const QString &how)
{
    if (how == QLatin1String("empty file")) {
        Sqlite::close(path);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot empty %s", qPrintable(path));
        return QByteArray();
    }
    if (how == QLatin1String("no rows")) {
        for (const char *table : {"account_config (code TEXT PRIMARY KEY, value TEXT)",
                                  "account_object (name TEXT PRIMARY KEY, json TEXT)"})
            if (!Sqlite::exec(path, QStringLiteral("CREATE TABLE ") + QLatin1String(table)))
                qFatal("cannot make the tables of %s", qPrintable(path));
        Sqlite::close(path);
        return bytesOf(path);
    }
    if (!Sqlite::exec(path, QStringLiteral("create table filler (x)")))
        qFatal("cannot fill %s", qPrintable(path));
    for (int i = 0; i < 40; ++i)
        Sqlite::exec(path, QStringLiteral("insert into filler values (?)"),
                     {QString(200, QLatin1Char('x'))});
    return damage(path, how == QLatin1String("cut short"));
}

// The merchant of an earlier session, remembered for the employee login.
void rememberMerchant()
{
    LoginRoadFixture::seedLastMerchant();
    QVERIFY(SystemDatabase::storeSobVersion(LoginRoadFixture::ContactId, QStringLiteral("1")));
}

} // namespace

class TestDamagedFiles : public QObject, private LoginRoadFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void damagedSystemDatabase_data();
    void damagedSystemDatabase();
    void damagedAccountData_data();
    void damagedAccountData();
    void damagedAccountDataOffline_data();
    void damagedAccountDataOffline();
    void homeThatTakesNoFiles();
    void systemDatabaseCannotBeMade();
    void accountDataNotSavedIsNoNetworkFailure();

private:
    // The employee login window that follows the data load.
    LoginForm *employeeLoginAfterLoad(const QPointer<LoginForm> &before);
};

void TestDamagedFiles::init()
{
    startRoad();
}

void TestDamagedFiles::cleanup()
{
    Sqlite::close(SystemDatabase::path());
    Sqlite::close(accountDb());
    QFile::setPermissions(AppProperty::HomeDir + QStringLiteral("/assets"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    endRoad();
}

LoginForm *TestDamagedFiles::employeeLoginAfterLoad(const QPointer<LoginForm> &before)
{
    LoginForm *next = loginReplacing(before, 2, kWait);
    if (next)
        keep(next);
    return next;
}

void TestDamagedFiles::damagedSystemDatabase_data()
{
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("garbage") << false;
    QTest::newRow("cut short") << true;
}

void TestDamagedFiles::damagedSystemDatabase()
{
    QFETCH(bool, cutShort);
    rememberMerchant();
    const QByteArray damaged = damage(SystemDatabase::path(), cutShort);

    QPointer<LoginForm> merchant = openLogin();
    // Kept aside, under a dated name, and the user told where.
    const QStringList kept =
        QDir(backupDir()).entryList({QStringLiteral("tambe_login_user_damaged_*.db")});
    QCOMPARE(kept.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^tambe_login_user_damaged_\\d{14}\\.db$"))
                .match(kept.first())
                .hasMatch());
    QCOMPARE(bytesOf(backupDir() + QLatin1Char('/') + kept.first()), damaged);
    QCOMPARE(
        m_prompter->texts(Prompter::Alert),
        QStringList{
            QStringLiteral("系统数据库已损坏，已另存为“%1”，并重新建立了系统数据库。请重新登录。")
                .arg(QDir::toNativeSeparators(backupDir() + QLatin1Char('/') + kept.first()))});
    QCOMPARE(SystemDatabase::schemaVersion(), SystemDatabase::CurrentVersion);
    QCOMPARE(merchant->loginType(), 1);

    // The merchant login is remembered again: the employee login follows the load.
    fillIn(merchant, Merchant);
    merchant->login();
    QVERIFY(employeeLoginAfterLoad(merchant));
    QVERIFY(!m_prompter->saw(kNetworkFailure));
}

void TestDamagedFiles::damagedAccountData_data()
{
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("how");
    QTest::newRow("merchant login, garbage") << false << QStringLiteral("garbage");
    QTest::newRow("employee login, garbage") << true << QStringLiteral("garbage");
    QTest::newRow("employee login, cut short") << true << QStringLiteral("cut short");
    QTest::newRow("employee login, empty file") << true << QStringLiteral("empty file");
    QTest::newRow("employee login, no rows") << true << QStringLiteral("no rows");
    QTest::newRow("merchant login, no rows") << false << QStringLiteral("no rows");
}

void TestDamagedFiles::damagedAccountData()
{
    QFETCH(bool, employee);
    QFETCH(QString, how);
    if (employee)
        rememberMerchant();
    const QByteArray damaged = spoilAccountData(accountDb(), how);

    // The login window deletes itself once the load takes over: follow it by a guard.
    QPointer<LoginForm> first = openLogin();
    QCOMPARE(first->loginType(), employee ? 2 : 1);
    fillIn(first, employee ? QStringLiteral("0001") : Merchant);
    first->login();
    QTRY_VERIFY_WITH_TIMEOUT(!first || !first->isLoginPending() || Windows::main(), kWait);

    const QStringList kept = QDir(backupDir())
                                 .entryList({QStringLiteral("ALL_DB_%1%2_damaged_*.db")
                                                 .arg(SobId, APPConstants::DATA_BASE_VER)});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(bytesOf(backupDir() + QLatin1Char('/') + kept.first()), damaged);
    QCOMPARE(
        m_prompter->texts(Prompter::Alert),
        QStringList{
            QStringLiteral("本地账套数据已损坏，已另存为“%1”。现在从服务器重新加载账套数据。")
                .arg(QDir::toNativeSeparators(backupDir() + QLatin1Char('/') + kept.first()))});

    // Loaded again as at a first login, then the employee logs in (again).
    QVERIFY(Session::current().isFirstUser);
    LoginForm *next = employeeLoginAfterLoad(first);
    QVERIFY(next);
    QCOMPARE(m_office->office().requests(QStringLiteral("Common/GetSyncData")).size(), 1);
    QCOMPARE(Sqlite::health(accountDb()), Sqlite::Health::Sound);
    fillIn(next, QStringLiteral("0001"));
    next->login();
    QTRY_VERIFY_WITH_TIMEOUT(
        Windows::main() && Windows::main()->objectName() == QLatin1String("Sale"), kWait);
    // The shop's settings are there: receipts, stored value and QR payment.
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("IsMemberStore")), QStringLiteral("1"));
    QVERIFY(!Common::getPrintSet().isEmpty());
    QVERIFY(!m_prompter->saw(kNetworkFailure));
}

void TestDamagedFiles::damagedAccountDataOffline_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("garbage") << QStringLiteral("garbage");
    QTest::newRow("empty file") << QStringLiteral("empty file");
    QTest::newRow("no rows") << QStringLiteral("no rows");
}

void TestDamagedFiles::damagedAccountDataOffline()
{
    QFETCH(QString, how);
    rememberMerchant();
    spoilAccountData(accountDb(), how);

    QPointer<LoginForm> w = openLogin();
    fillIn(w, QStringLiteral("0001"));
    w->login();
    HttpClient::setForcedConnection(0); // the connection drops while the server answers
    QTRY_VERIFY_WITH_TIMEOUT(w && !w->isLoginPending(), kWait);
    const QStringList kept = QDir(backupDir()).entryList({QStringLiteral("ALL_DB_*_damaged_*.db")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(
        m_prompter->texts(Prompter::Alert),
        QStringList{
            QStringLiteral("本地账套数据已损坏，已另存为“%1”。需要从服务器重新加载账套数据，"
                           "请于联网状态下登录。")
                .arg(QDir::toNativeSeparators(backupDir() + QLatin1Char('/') + kept.first()))});
    QVERIFY(child<QPushButton>(w, "login_btn")->isEnabled());
    QCOMPARE(Windows::login(), w.data());
    QVERIFY(!Windows::main());
}

void TestDamagedFiles::homeThatTakesNoFiles()
{
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
    const QString assets = AppProperty::HomeDir + QStringLiteral("/assets");
    QVERIFY(QFile::setPermissions(assets, QFile::ReadOwner | QFile::ExeOwner));
    {
        QTemporaryFile probe(assets + QStringLiteral("/probe-XXXXXX"));
        if (probe.open())
            QSKIP("folder rights do not hold for this user (root)");
    }
    LoginForm *w = openLogin();
    fillIn(w, Merchant);
    w->login();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isLoginPending(), kWait);
    const QStringList alerts = m_prompter->texts(Prompter::Alert);
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts.first().contains(
                 QStringLiteral("无法写入文件夹“%1”").arg(QDir::toNativeSeparators(assets))),
             qPrintable(alerts.first()));
    QVERIFY2(alerts.first().contains(QStringLiteral("Permission denied")),
             qPrintable(alerts.first()));
    QVERIFY(!m_prompter->saw(kNetworkFailure));
    QVERIFY(!Windows::main());
    QVERIFY(child<QPushButton>(w, "login_btn")->isEnabled());
    QVERIFY(m_office->office().requests(QStringLiteral("Common/GetSyncData")).isEmpty());
}

void TestDamagedFiles::systemDatabaseCannotBeMade()
{
    // "assets" is a file: no folder can be made there, whoever runs the till.
    QFile blocker(AppProperty::HomeDir + QStringLiteral("/assets"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int quits = 0;
    Restart::setQuitHandler([&quits] { ++quits; });
    openLogin();
    Restart::setQuitHandler([] {});
    const QStringList alerts = m_prompter->texts(Prompter::Alert);
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts.first().startsWith(QStringLiteral("系统数据库创建失败：无法写入文件夹“%1”：")
                                           .arg(QDir::toNativeSeparators(blocker.fileName()))),
             qPrintable(alerts.first()));
    QVERIFY2(alerts.first().contains(QStringLiteral("Not a directory")),
             qPrintable(alerts.first()));
    QCOMPARE(quits, 1);
    QFile::remove(blocker.fileName());
}

void TestDamagedFiles::accountDataNotSavedIsNoNetworkFailure()
{
    // Something in the way of the account data file: the download works, the save
    // does not.
    QVERIFY(QDir().mkpath(accountDb()));
    QPointer<LoginForm> merchant = openLogin();
    fillIn(merchant, Merchant);
    merchant->login();
    // The merchant login again, a new window.
    LoginForm *next = loginReplacing(merchant, 1, kWait);
    QVERIFY(next);
    keep(next);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter->texts(Prompter::Alert).size(), 1, kWait);
    QCOMPARE(
        m_prompter->texts(Prompter::Alert).first(),
        QStringLiteral(
            "数据同步失败：无法保存账套数据文件“%1”。请检查该文件夹的权限和磁盘空间后重新登录。")
            .arg(QDir::toNativeSeparators(accountDb())));
    QVERIFY(!m_prompter->saw(kNetworkFailure));
    QDir(accountDb()).removeRecursively();
}

QTEST_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
