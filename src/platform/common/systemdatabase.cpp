/*
 * Keeps the till's local SQLite file present and at a known schema version, and holds the
 * statements that read and write its rows. Order matters at start: ensureFile() puts a file in
 * place, upgradeSchema() brings its tables to CurrentVersion, and the queries then rely on those
 * tables; detectLastLogin() runs that sequence. No login or deletion state is held in memory here:
 * what has to last, such as the last-login mark or a pending deletion, lives in a table. Deleting
 * an account database takes two stages: giveUpAccountData() leaves a tag, and
 * runScheduledDeletions() acts on it later.
 */
#include "systemdatabase.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "GetLocalHostInfo.h"
#include "LogicDataDBHelper.h"
#include "Session.h"
#include "Sqlite.h"
#include "StringUtil.h"
#include "SysDataDBHelper.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QtDebug>

namespace {

// Written in place of an empty id in a statistics row, so that the id columns hold UUID-shaped
// text even when no id is set.
const QString kZeroUuid = QStringLiteral("00000000-0000-0000-0000-000000000000");

QString newUuid()
{
    // Gives the same 36-character form as kZeroUuid; the default text of QUuid would add braces,
    // and ids compared as text would no longer match.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool columnExists(SysDataDBHelper &db, const QString &table, const QString &column)
{
    // Table names here are our own constants, never input.
    const auto rows = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    // SQLite ignores case in column names: an existing "Content" would already make adding
    // "content" fail.
    for (const auto &r : rows)
        if (r.value(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Updates without a where clause, as the table is meant to hold one row. With no row it changes
// nothing, which is why upgradeSchema() inserts one before its first step.
void setVersion(SysDataDBHelper &db, int v)
{
    db.exeSQL(QStringLiteral("update databasevertion set vertion = ?"), {v});
}

} // namespace

QString SystemDatabase::path()
{
    return SysDataDBHelper::databasePath();
}

QString SystemDatabase::templatePath()
{
    const QString rel = QStringLiteral("/tambe_login_user/tambe_login_user.db");
    QStringList candidates{AppProperty::HomeDir + rel};
    // applicationDirPath() needs a running application object, so without one this place is left
    // out of the search.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + rel;
#ifdef CASHIER_BUILD_SYSDB_TEMPLATE
    candidates << QStringLiteral(CASHIER_BUILD_SYSDB_TEMPLATE);
#endif
    for (const QString &c : candidates)
        if (QFileInfo::exists(c))
            return c;
    // None exists: the first place is returned all the same, so that the copy in ensureFile()
    // fails and its log line names a path to look at.
    return candidates.first();
}

bool SystemDatabase::ensureFile(QString *keptAside)
{
    const QString target = path();
    if (QFileInfo::exists(target)) {
        // Any health other than Damaged keeps the file as it is; the template replaces nothing but
        // a file found to be damaged.
        if (Sqlite::health(target) != Sqlite::Health::Damaged)
            return true;
        // Every statement would fail quietly, and no login would ever be remembered.
        const QString aside =
            Sqlite::setAside(target, AppProperty::HomeDir + QStringLiteral("/dbBackup"));
        // The damaged file could not be moved away. QFile::copy() does not overwrite, so the
        // template could not take its place either.
        if (aside.isEmpty())
            return false;
        // Set just on this path, even when the copy below then fails; in the other cases the
        // caller's string is left untouched.
        if (keptAside)
            *keptAside = aside;
    }
    // QFile::copy() does not create missing directories, so on a first start the copy would fail
    // without this.
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString source = templatePath();
    if (!QFile::copy(source, target)) {
        qCritical().noquote() << "拷贝tambe_login_user.db异常！请联系管理员！" << source;
        return false;
    }
    // The template may come read-only from the installation.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return true;
}

int SystemDatabase::schemaVersion()
{
    SysDataDBHelper db;
    // Asks sqlite_master first, because selecting from a missing table is an error and could not
    // be told from an unreadable file.
    const auto count = db.query(QStringLiteral("select count(*) as count from sqlite_master "
                                               "where type ='table' and name ='databasevertion'"));
    // A count query gives one row even when it counts nothing, so no row at all means that the
    // query itself failed.
    if (count.isEmpty())
        return -1;
    if (count.first().value(QStringLiteral("count")) == QLatin1String("0"))
        return 0;
    const auto rows = db.query(QStringLiteral("select vertion from databasevertion"));
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("vertion")).toInt();
}

// The steps are separate ifs, not an else chain: each one raises `version`, so the next condition
// becomes true in the same call. A file at 9 skips the first three, gets the content column and
// becomes 10, then gets the two kzr_ tables and becomes 11. The number is stored after each step,
// so a run stopped in between repeats the unfinished step next time; "IF NOT EXISTS" and
// columnExists() allow that repetition.
void SystemDatabase::upgradeSchema()
{
    SysDataDBHelper db;
    const auto count = db.query(QStringLiteral("select count(*) as count from sqlite_master "
                                               "where type ='table' and name ='databasevertion'"));
    if (count.isEmpty())
        return; // the file cannot be opened
    if (count.first().value(QStringLiteral("count")) == QLatin1String("0")) {
        // A new version table starts at 6, below the lowest step, so that the file then walks
        // through 7, 8, 9, 10 and 11.
        db.exeSQL(QStringLiteral("create table databasevertion(Id text,vertion integer)"));
        db.exeSQL(QStringLiteral("insert into databasevertion (Id, vertion) values (?, ?)"),
                  {newUuid(), 6});
    }
    const auto rows = db.query(QStringLiteral("select vertion from databasevertion"));
    int version = rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("vertion")).toInt();
    // Leaving here, before the update below, is what keeps the merchant logged in across ordinary
    // starts.
    if (version == CurrentVersion)
        return;

    // Whoever logged in before the upgrade logs in again as a merchant.
    db.exeSQL(QStringLiteral("update sys_local_user set is_last_login=0"));
    // The tables of a newer file are left alone and its version is not lowered, but the last-login
    // marks have been cleared by now.
    if (version > CurrentVersion) {
        qWarning() << "system database is newer than this program:" << version;
        return;
    }
    // The table exists but is empty. Without a row the updates in setVersion() would change
    // nothing, and the steps would run again at each start.
    if (rows.isEmpty())
        db.exeSQL(QStringLiteral("insert into databasevertion (Id, vertion) values (?, ?)"),
                  {newUuid(), version});

    // Takes in 0, the value for a missing version row, as well as the 6 given to a new table.
    if (version < 7) {
        // A fresh or versionless file: the tables every version has, then every step.
        db.exeSQL(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS sys_local_user (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "contactid varchar(50), login_name varchar(100), user_id varchar(50), isroot INTEGER "
            "DEFAULT 0, is_last_login INTEGER DEFAULT 0, last_login_time varchar(30))"));
        db.exeSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS sys_local_data (login_name "
                                 "varchar(100) PRIMARY KEY, login_data TEXT)"));
        version = 7;
        setVersion(db, version);
    }
    if (version == 7) {
        db.exeSQL(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS DataStatisticsLog (ID uniqueidentifier(100) NOT NULL, "
            "BehaviorType INTEGER, MacAddress NVARCHAR(50), IP NVARCHAR(50), IPAddress "
            "NVARCHAR(100), IPOperator NVARCHAR(100), ManyStores NVARCHAR(20), Version "
            "NVARCHAR(20), ChannelName NVARCHAR(100), SystemName NVARCHAR(100), ResolutionStr "
            "NVARCHAR(100), ContactId uniqueidentifier(100), SobId uniqueidentifier(100), UserId "
            "uniqueidentifier(100), CrashFileName NVARCHAR(100), CreateDate DateTime)"));
        setVersion(db, version = 8);
    }
    if (version == 8) {
        db.exeSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS z_ProductState (ID varchar(50), name "
                                 "varchar(30), value INTEGER NOT NULL)"));
        setVersion(db, version = 9);
    }
    if (version == 9) {
        // SQLite's ALTER TABLE has no "IF NOT EXISTS" for columns, and adding one that is there is
        // an error, so the check is made by hand.
        if (!columnExists(db, QStringLiteral("z_ProductState"), QStringLiteral("content")))
            db.exeSQL(QStringLiteral("ALTER TABLE z_ProductState ADD content varchar(500)"));
        setVersion(db, version = 10);
    }
    // storedSobVersion() and the deletion tags depend on the tables made in this step.
    if (version == 10) {
        db.exeSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS kzr_SobVersion (contactid "
                                 "varchar(50), sobversion INTEGER NOT NULL)"));
        db.exeSQL(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS kzr_CacheTag (contactid VARCHAR(50) NOT NULL, name "
            "VARCHAR(50) NOT NULL, value INTEGER NOT NULL, remark VARCHAR(200))"));
        setVersion(db, version = 11);
    }
    qDebug() << "数据库版本检测完成";
}

SystemDatabase::LastLogin SystemDatabase::detectLastLogin()
{
    ensureFile();
    // Must come before the reading: an upgrade clears the last-login marks, and a result read
    // earlier would name a merchant who has just been logged out.
    upgradeSchema();
    return lastLogin();
}

SystemDatabase::LastLogin SystemDatabase::lastLogin()
{
    LastLogin result;
    SysDataDBHelper db;
    const auto users = db.query(
        QStringLiteral("select * from  sys_local_user where isroot=1 and is_last_login=1"));
    // Nobody is remembered: the defaults of LastLogin stand, with loginType 1 and empty texts.
    if (users.isEmpty())
        return result;
    // The remembered row is the merchant's (isroot=1), and what is offered next is the employee
    // login under it. With a row for "shop1" marked as last login, the result is loginType 2 and
    // loginName "shop1".
    result.loginType = 2;
    result.contactId = users.first().value(QStringLiteral("contactid"));
    result.loginName = users.first().value(QStringLiteral("login_name"));
    const auto data =
        db.query(QStringLiteral("select login_data from sys_local_data where login_name = ?"),
                 {result.loginName});
    // The name is an extra: without a login data row contactName stays empty, and the rest of the
    // result still holds.
    if (!data.isEmpty())
        result.contactName =
            StringUtil::QStringToQJson(data.first().value(QStringLiteral("login_data")))
                .value(QStringLiteral("ContactName"))
                .toString();
    return result;
}

// Takes away the mark on all rows but deletes none, so the users and their login data stay known
// to the till.
void SystemDatabase::clearLastLogin()
{
    SysDataDBHelper db;
    db.exeSQL(QStringLiteral("update sys_local_user set is_last_login=0"));
}

QString SystemDatabase::storedSobVersion(const QString &contactId)
{
    SysDataDBHelper db;
    const auto rows = db.query(
        QStringLiteral("select sobversion from kzr_SobVersion where contactid = ?"), {contactId});
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("sobversion"));
}

bool SystemDatabase::storeSobVersion(const QString &contactId, const QString &serverVersion)
{
    // Nothing is written for a missing id or version, so an empty answer cannot replace a version
    // stored before.
    if (contactId.isEmpty() || serverVersion.isEmpty())
        return false;
    SysDataDBHelper db;
    // An empty text can stand for "no row" because sobversion is NOT NULL and is written as a
    // number. kzr_SobVersion has no unique key, so this check is what keeps it to one row per
    // contact.
    if (storedSobVersion(contactId).isEmpty())
        return db.exeSQL(
            QStringLiteral("insert into kzr_SobVersion (contactid, sobversion) values (?, ?)"),
            {contactId, serverVersion.toLongLong()});
    return db.exeSQL(QStringLiteral("update kzr_SobVersion set sobversion = ? where contactid = ?"),
                     {serverVersion.toLongLong(), contactId});
}

int SystemDatabase::runScheduledDeletions()
{
    SysDataDBHelper db;
    const QString sql =
        QStringLiteral("select value, remark from kzr_CacheTag where name = 'ISCLEARLOCALDATA'");
    const auto rows = db.query(sql);
    qDebug() << "sqlstr" << sql;
    qDebug() << "cacheTagData.size()" << rows.size();
    // Cleaned in the same way as the directory of each tag below, so that the two compare as plain
    // text. A tag naming "assets/../other/ALL_DB_1.db" cleans to another directory and is refused.
    const QString assets =
        QDir::cleanPath(QDir(AppProperty::HomeDir + QStringLiteral("/assets")).absolutePath());
    // Anchored at both ends: "ALL_DB_1.db" fits, while "ALL_DB_1.db-wal" and "my_ALL_DB_1.db" do
    // not.
    static const QRegularExpression dbName(QStringLiteral("^ALL_DB_[^/\\\\]*\\.db$"));
    int deleted = 0;
    for (const auto &row : rows) {
        const QString remark = row.value(QStringLiteral("remark"));
        const QFileInfo target(remark);
        // Only the per-account databases of this till, whatever a row names.
        const bool allowed = target.isAbsolute() &&
                             QDir::cleanPath(target.absolutePath()) == assets &&
                             dbName.match(target.fileName()).hasMatch();
        // Stays true for a refused tag and for a file already absent, so both tags are dropped; a
        // failed removal is the one case that keeps a tag.
        bool done = true;
        if (!allowed) {
            qWarning().noquote() << "deletion tag outside the account databases ignored:"
                                 << target.filePath();
        } else if (target.exists()) {
            QFile f(target.absoluteFilePath());
            if (f.remove()) {
                ++deleted;
            } else {
                // The cashier was told the data is cleared: the mark stays for the next
                // start until the file is really gone.
                qWarning().noquote() << "deletefileerror" << f.errorString();
                done = false;
            }
        }
        // Removes by path, so several tags naming the same file go together. A later row of this
        // loop with that path finds the file absent and adds nothing to the count.
        if (done)
            db.exeSQL(QStringLiteral("delete from kzr_CacheTag where name='ISCLEARLOCALDATA' "
                                     "and remark = ?"),
                      {remark});
    }
    return deleted;
}

// Looks for the contact's tag before writing, because kzr_CacheTag has no unique key: a plain
// insert would add a second tag beside the first. The result is that of the one insert or update
// made.
bool SystemDatabase::markForDeletion(const QString &contactId, const QString &path)
{
    SysDataDBHelper db;
    const auto rows =
        db.query(QStringLiteral("select value from kzr_CacheTag where contactid = ? and name = ?"),
                 {contactId, QStringLiteral("ISCLEARLOCALDATA")});
    // Always the current path: a mark of an earlier account book must not stand in for it.
    if (rows.isEmpty())
        return db.exeSQL(QStringLiteral("insert into kzr_CacheTag (contactid, name, value, remark) "
                                        "values (?, ?, 1, ?)"),
                         {contactId, QStringLiteral("ISCLEARLOCALDATA"), path});
    return db.exeSQL(QStringLiteral("update kzr_CacheTag set value = 1, remark = ? "
                                    "where contactid = ? and name = ?"),
                     {path, contactId, QStringLiteral("ISCLEARLOCALDATA")});
}

void SystemDatabase::giveUpAccountData(const QString &contactId, const QString &accountDatabase)
{
    // Done before the helpers let go of the databases. The tag below is written through a new
    // SysDataDBHelper that markForDeletion() makes for itself.
    clearLastLogin();
    SysDataDBHelper().cleanDB();
    LogicDataDBHelper::cleanDB();
    qDebug().noquote() << accountDatabase;
    // The file is not deleted here, just tagged; with no file there is nothing for a later start
    // to remove, so no tag is written.
    if (QFileInfo::exists(accountDatabase))
        markForDeletion(contactId, accountDatabase);
    else
        qDebug() << "disexist";
}

// The address columns come from AppProperty, which GetLocalHostInfo::getIpAdress() fills, so that
// call has to come first for the row to carry them.
void SystemDatabase::insertDataStatisticsLog(int behaviorType, const QString &crashFileName)
{
    const UserLoginInfo &u = Session::current().login();
    auto orZero = [](const QString &s) { return s.isEmpty() ? kZeroUuid : s; };
    SysDataDBHelper db;
    // The values are bound by position: 16 columns, 16 question marks and 16 values have to stay
    // in the same order. The new ID is what removeUploadedRows() later matches.
    db.exeSQL(QStringLiteral("insert into DataStatisticsLog (ID, BehaviorType, MacAddress, IP, "
                             "IPAddress, IPOperator, ManyStores, Version, ChannelName, SystemName, "
                             "ResolutionStr, ContactId, SobId, UserId, CrashFileName, CreateDate) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {newUuid(), behaviorType, GetLocalHostInfo::getMACAdress(), AppProperty::LocalHostIP,
               AppProperty::LocalHostIPAddress, AppProperty::localHostOperator,
               ShopSettings::current().edition(), APPConstants::Version, AppProperty::ChannelName,
               GetLocalHostInfo::getSystemName(), GetLocalHostInfo::getResolution(),
               orZero(u.getContactId()), orZero(u.getSobId()), orZero(u.getUserId()), crashFileName,
               Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
}

// Takes the list apart instead of pasting it into an "in (...)" clause, and binds each id. From
// "'a1', 'b2'," the parts are "'a1'" and " 'b2'", which become a1 and b2; the empty end is
// skipped.
int SystemDatabase::removeUploadedRows(const QString &takenIds)
{
    SysDataDBHelper db;
    int removed = 0;
    const QStringList parts = takenIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString id : parts) {
        id = id.trimmed();
        // A lone quote mark both starts and ends with a quote. The size test leaves it alone, as
        // mid() would otherwise get a length of -1, which Qt reads as "up to the end".
        if (id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')) && id.size() >= 2)
            id = id.mid(1, id.size() - 2);
        if (id.isEmpty())
            continue;
        // Counts the deletes that exeSQL() reports as successful.
        if (db.exeSQL(QStringLiteral("delete from DataStatisticsLog where ID = ?"), {id}))
            ++removed;
    }
    return removed;
}
