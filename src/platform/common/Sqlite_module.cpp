// The module that alone links Qt's SQL library (SqliteEngine.h).

#include "SqliteEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtDebug>

namespace {

// Qt allows a connection to be used only in the thread that created it, so the name joins the
// thread id to the file's absolute path. A relative and an absolute spelling of one path share a
// connection within a thread, and close() finds it again by building the same name.
QString connectionName(const QString &path)
{
    return QStringLiteral("sqlite:%1:%2")
        .arg(QFileInfo(path).absoluteFilePath())
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

// Values go to the placeholders by position, so `binds` must follow the order of the marks in
// `sql`. A failure logs the driver's text and the statement, but not the bound values.
bool prepareAndRun(QSqlQuery &q, const QString &sql, const Sqlite::Binds &binds)
{
    if (!q.prepare(sql)) {
        qWarning().noquote() << "sql prepare failed:" << q.lastError().text() << "|" << sql;
        return false;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning().noquote() << "sql failed:" << q.lastError().text() << "|" << sql;
        return false;
    }
    return true;
}

// Finds the calling thread's connection by name or registers it on first use. What comes back may
// be closed when opening failed, so callers test isOpen() before running anything.
QSqlDatabase connection(const QString &path)
{
    const QString name = connectionName(path);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() || db.open())
            return db;
        return db;
    }
    // SQLite creates a missing file but not a missing folder, so this has to come before open().
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // Options count only when set before open(). A statement that meets another connection's lock
    // waits up to 3000 ms before it fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open())
        qWarning().noquote() << "cannot open database" << path << db.lastError().text();
    return db;
}

class QtSqliteEngine : public SqliteEngine
{
public:
    bool exec(const QString &path, const QString &sql, const Sqlite::Binds &binds,
              int *changed) override
    {
        // Cleared before anything can fail, so a caller reads 0 after each early return.
        if (changed)
            *changed = 0;
        QSqlDatabase db = connection(path);
        if (!db.isOpen())
            return false;
        QSqlQuery q(db);
        if (!prepareAndRun(q, sql, binds))
            return false;
        if (changed)
            *changed = q.numRowsAffected();
        return true;
    }

    // Copies the whole result into memory. An empty list means no match or a failure, and only the
    // log tells them apart. Columns of the same name collapse into one entry: with "id" selected
    // twice as 1 and 2, the row keeps 2.
    QList<Sqlite::Row> query(const QString &path, const QString &sql,
                             const Sqlite::Binds &binds) override
    {
        QList<Sqlite::Row> rows;
        QSqlDatabase db = connection(path);
        if (!db.isOpen())
            return rows;
        QSqlQuery q(db);
        if (!prepareAndRun(q, sql, binds))
            return rows;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            Sqlite::Row row;
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant v = rec.value(i);
                row.insert(rec.fieldName(i), v.isNull() ? QString() : v.toString());
            }
            rows.append(row);
        }
        return rows;
    }

    // Runs the statements in list order on one connection and stops at the first that fails,
    // undoing the earlier ones. An empty list commits nothing and succeeds.
    bool transaction(const QString &path,
                     const QList<QPair<QString, Sqlite::Binds>> &statements) override
    {
        QSqlDatabase db = connection(path);
        if (!db.isOpen() || !db.transaction())
            return false;
        for (const auto &st : statements) {
            // Lives for one pass of the loop, so each statement is released before the next one
            // and before commit().
            QSqlQuery q(db);
            if (!prepareAndRun(q, st.first, st.second)) {
                db.rollback();
                return false;
            }
        }
        return db.commit();
    }

    Sqlite::Health health(const QString &path) override
    {
        // A connection of its own, so that a session's connection to the file stays as it is.
        const QString name =
            QStringLiteral("sqlite-health:%1").arg(QFileInfo(path).absoluteFilePath());
        Sqlite::Health result = Sqlite::Health::Sound;
        {
            // The inner block ends the life of the handle and its query before removeDatabase(),
            // which warns of a connection still in use otherwise.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            // Read-only, so the check cannot create a missing file: such a path fails to open and
            // comes out as Unreadable.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
            if (!db.open()) {
                result = Sqlite::Health::Unreadable;
            } else {
                QSqlQuery q(db);
                // SQLite reads the file lazily, so garbage can open without an error and show up
                // only at this first statement.
                if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
                    // SQLITE_CORRUPT and SQLITE_NOTADB; anything else (busy, rights) says
                    // nothing about the file.
                    const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
                    // The mask keeps the primary code of an extended one: 267 & 0xff is 11, so
                    // Damaged, while 5 (busy) gives Unreadable.
                    result = code == 11 || code == 26 ? Sqlite::Health::Damaged
                                                      : Sqlite::Health::Unreadable;
                    qWarning().noquote()
                        << "database check of" << path << "failed:" << q.lastError().text();
                } else if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
                    // A sound file yields the single row "ok"; otherwise the first row describes a
                    // problem, and it goes to the log.
                    result = Sqlite::Health::Damaged;
                    qWarning().noquote()
                        << "database check of" << path << "found:" << q.value(0).toString();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }

    void close(const QString &path) override
    {
        const QString name = connectionName(path);
        if (!QSqlDatabase::contains(name))
            return;
        {
            // Scoped like the handle in health(), so that no copy is left when the name is
            // removed. The next connection() call registers it afresh.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

} // namespace

// C linkage and default visibility keep the symbol findable by its plain name, which must stay
// equal to CASHIER_SQL_ENTRY. The engine is a static of the module, so callers must not delete it.
extern "C" __attribute__((visibility("default"))) SqliteEngine *cashierSqliteEngine()
{
    static QtSqliteEngine engine;
    return &engine;
}
