#pragma once

// Thin access to SQLite files shared by the database helpers. Each thread gets its own
// connection per file; every value is bound, never spliced into the statement. Qt's SQL
// library and its SQLite driver live in a module of their own (libcashier_sql.so, see
// LazyModule.h and SqliteEngine.h), loaded by the first call here.

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace Sqlite {

using Row = QMap<QString, QString>;
using Binds = QVariantList;

// Each call opens the calling thread's connection to `path` on its first use (the folder
// is made). Runs a statement; false (with a warning in the log) when it failed. `changed`, when
// given, receives the number of rows the statement wrote.
bool exec(const QString &path, const QString &sql, const Binds &binds = Binds(),
          int *changed = nullptr);
// Rows as column-to-text maps; NULL reads as "". Empty on failure.
QList<Row> query(const QString &path, const QString &sql, const Binds &binds = Binds());
// Whether the database at `path` has the table `name`; a file that is not there has none
// (and is not made).
bool hasTable(const QString &path, const QString &name);
// Runs statements in one transaction; all or nothing.
bool transaction(const QString &path, const QList<QPair<QString, Binds>> &statements);
// Closes every connection of this thread to `path` (before the file is moved or removed).
void close(const QString &path);

// What an existing file at `path` is worth as a database.
enum class Health
{
    Sound,      // a database that reads through
    Damaged,    // not a database, or a damaged one (garbage, cut short)
    Unreadable, // it could not be looked at (rights, locked): nothing said about it
};
Health health(const QString &path);
// Moves a damaged database (with its journal files) into `folder` under a dated name
// "<name>_damaged_<yyyyMMddHHmmss>.db", out of the way of a new one. The new path, or
// empty when it could not be moved.
QString setAside(const QString &path, const QString &folder);
// Why a database at `path` could not be written: its folder cannot be made or takes no
// new file (a read-only or full disk, missing rights). Names the folder and the cause;
// empty when a file can be written there.
QString writeProblem(const QString &path);

} // namespace Sqlite
