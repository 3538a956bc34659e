#pragma once

// Thin access to SQLite files shared by the database helpers. Each thread gets its own
// connection per file; every value is bound, never spliced into the statement.

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace Sqlite {

using Row = QMap<QString, QString>;
using Binds = QVariantList;

// The calling thread's connection to `path` (opened on first use; the folder is made).
QSqlDatabase connection(const QString &path);
// Runs a statement; false (with a warning in the log) when it failed.
bool exec(const QString &path, const QString &sql, const Binds &binds = Binds());
// Rows as column-to-text maps; NULL reads as "". Empty on failure.
QList<Row> query(const QString &path, const QString &sql, const Binds &binds = Binds());
// Runs statements in one transaction; all or nothing.
bool transaction(const QString &path, const QList<QPair<QString, Binds>> &statements);
// Closes every connection of this thread to `path` (before the file is moved or removed).
void close(const QString &path);

} // namespace Sqlite
