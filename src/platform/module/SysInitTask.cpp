/*
 * Creates two tables, each keyed by a text column, in one transaction; IF NOT EXISTS lets it run
 * again on a file that has them.
 */
#include "SysInitTask.h"

#include "LogicDataDBHelper.h"
#include "Sqlite.h"

SysInitTask::SysInitTask(QObject *parent) : QObject(parent) {}

QString SysInitTask::getDbFilePath() const { return LogicDataDBHelper::databasePath(); }

bool SysInitTask::initEmptyDB()
{
    const QString path = getDbFilePath();
    return Sqlite::transaction(
        path,
        {{QStringLiteral("CREATE TABLE IF NOT EXISTS account_config (code TEXT PRIMARY KEY, value TEXT)"), {}},
         {QStringLiteral("CREATE TABLE IF NOT EXISTS account_object (name TEXT PRIMARY KEY, json TEXT)"), {}}});
}
