#pragma once

// What Sqlite.h asks of Qt's SQL library. The library and its SQLite driver live in a
// module of their own (libcashier_sql.so, beside the program, see LazyModule.h), loaded by
// the first database call; Sqlite.cpp is its only user.

#include "Sqlite.h"

class SqliteEngine
{
public:
    virtual ~SqliteEngine() = default;

    virtual bool exec(const QString &path, const QString &sql, const Sqlite::Binds &binds,
                      int *changed) = 0;
    virtual QList<Sqlite::Row> query(const QString &path, const QString &sql,
                                     const Sqlite::Binds &binds) = 0;
    virtual bool transaction(const QString &path,
                             const QList<QPair<QString, Sqlite::Binds>> &statements) = 0;
    virtual void close(const QString &path) = 0;
    virtual Sqlite::Health health(const QString &path) = 0;
};

namespace SqliteModule {
// The module's entry: the one engine of the process (it keeps a connection per thread).
using Entry = SqliteEngine *(*)();
#define CASHIER_SQL_ENTRY "cashierSqliteEngine"
} // namespace SqliteModule
