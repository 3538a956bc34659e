/*
 * Forwards statements to Sqlite with the path of one database file, built anew from HomeDir for
 * each call.
 */
#include "SysDataDBHelper.h"

#include "AppProperty.h"

SysDataDBHelper::SysDataDBHelper(QObject *parent) : QObject(parent) {}

QString SysDataDBHelper::databasePath()
{
    return AppProperty::HomeDir + QStringLiteral("/assets/tambe_login_user.db");
}

bool SysDataDBHelper::exeSQL(const QString &sql, const Sqlite::Binds &binds, int *changed)
{
    return Sqlite::exec(databasePath(), sql, binds, changed);
}

QList<Sqlite::Row> SysDataDBHelper::query(const QString &sql, const Sqlite::Binds &binds)
{
    return Sqlite::query(databasePath(), sql, binds);
}

void SysDataDBHelper::cleanDB()
{
    // VACUUM rebuilds the file to give back pages left free by deleted rows.
    Sqlite::exec(databasePath(), QStringLiteral("VACUUM"));
    Sqlite::close(databasePath());
}
