#pragma once

// The till's own SQLite database "HomeDir/assets/tambe_login_user.db": the users who
// logged in here, their login data, the schema version, usage statistics, the windows'
// key/value rows, account-book versions and scheduled deletions. These are the login
// window's database steps as plain functions, so that they can be tested alone.

#include <QString>

class SystemDatabase
{
public:
    static constexpr int CurrentVersion = 11;

    // "HomeDir/assets/tambe_login_user.db".
    static QString path();
    // The template shipped with the program: "HomeDir/tambe_login_user/tambe_login_user.db",
    // else beside the executable, else the one the build made.
    static QString templatePath();

    // Makes sure the file exists, copying the template (and creating assets/) when it does
    // not. A file that is no database (garbage, cut short) is kept aside in dbBackup/
    // and replaced by the template; `keptAside` then names where it went. False when
    // there is no usable file and the template could not be copied.
    static bool ensureFile(QString *keptAside = nullptr);
    // Detects the schema version and upgrades step by step to the current one. A fresh or
    // versionless database ends at the current version with every table.
    static void upgradeSchema();
    // The version in the file; 0 without a version row, -1 when the file cannot be read.
    static int schemaVersion();

    struct LastLogin
    {
        int loginType = 1; // 1 merchant login, 2 employee login
        QString contactId;
        QString loginName;
        QString contactName;
    };
    // File check, upgrade, then the merchant who is still logged in, if any.
    static LastLogin detectLastLogin();
    // The merchant who is still logged in, read from a file already checked and upgraded.
    static LastLogin lastLogin();
    // "update sys_local_user set is_last_login=0".
    static void clearLastLogin();

    // The account-book version stored for `contactId`; empty when there is no row.
    static QString storedSobVersion(const QString &contactId);
    // Records `serverVersion` for `contactId` (inserting or updating the row).
    static bool storeSobVersion(const QString &contactId, const QString &serverVersion);

    // Carries out the "ISCLEARLOCALDATA" tags: deletes only per-account database files
    // under HomeDir/assets whose names fit ALL_DB_*.db, then removes the tags. Returns the
    // number of files deleted. A tag whose file is still there after a failed removal
    // stays for the next start.
    static int runScheduledDeletions();
    // Marks the account database at `path` for removal at the next start: the merchant's
    // one "ISCLEARLOCALDATA" tag, pending and naming `path`.
    static bool markForDeletion(const QString &contactId, const QString &path);

    // The account's local data are given up (they lack what the till cannot sell
    // without): nobody stays logged in, both databases are let go of, and the account's
    // database at `accountDatabase`, when it is there, is marked for removal at the next
    // start.
    static void giveUpAccountData(const QString &contactId, const QString &accountDatabase);

    // One usage-statistics row (behaviour 1 start, 3 crash).
    static void insertDataStatisticsLog(int behaviorType, const QString &crashFileName);
    // Removes the rows whose IDs the server took: "'id1','id2'".
    static int removeUploadedRows(const QString &takenIds);
};
