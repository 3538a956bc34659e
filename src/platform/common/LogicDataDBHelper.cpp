/*
 * Runs SQL on the logged-in account's database. The path is derived from the session at each call,
 * so a change of login redirects the next statement even on an existing object.
 */
#include "LogicDataDBHelper.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "Session.h"

std::atomic<bool> LogicDataDBHelper::hasOffLineData{false};

LogicDataDBHelper::LogicDataDBHelper(QObject *parent, bool, const QString &) : QObject(parent) {}

QString LogicDataDBHelper::databasePath()
{
    return AppProperty::HomeDir + QStringLiteral("/assets/") +
           Session::current().login().getAllDbName();
}

bool LogicDataDBHelper::exeSQL(const QString &sql, const Sqlite::Binds &binds)
{
    return Sqlite::exec(databasePath(), sql, binds);
}

QList<Sqlite::Row> LogicDataDBHelper::query(const QString &sql, const Sqlite::Binds &binds)
{
    return Sqlite::query(databasePath(), sql, binds);
}

// Must run while the account to let go is still logged in, because the path to close comes from
// the session.
void LogicDataDBHelper::cleanDB()
{
    Sqlite::close(databasePath());
    AccountData::clear();
}
