#include "Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtDebug>

namespace {

QString connectionName(const QString &path)
{
    return QStringLiteral("sqlite:%1:%2")
        .arg(QFileInfo(path).absoluteFilePath())
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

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

} // namespace

namespace Sqlite {

QSqlDatabase connection(const QString &path)
{
    const QString name = connectionName(path);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() || db.open())
            return db;
        return db;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open())
        qWarning().noquote() << "cannot open database" << path << db.lastError().text();
    return db;
}

bool exec(const QString &path, const QString &sql, const Binds &binds)
{
    QSqlDatabase db = connection(path);
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return prepareAndRun(q, sql, binds);
}

QList<Row> query(const QString &path, const QString &sql, const Binds &binds)
{
    QList<Row> rows;
    QSqlDatabase db = connection(path);
    if (!db.isOpen())
        return rows;
    QSqlQuery q(db);
    if (!prepareAndRun(q, sql, binds))
        return rows;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row row;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = rec.value(i);
            row.insert(rec.fieldName(i), v.isNull() ? QString() : v.toString());
        }
        rows.append(row);
    }
    return rows;
}

bool transaction(const QString &path, const QList<QPair<QString, Binds>> &statements)
{
    QSqlDatabase db = connection(path);
    if (!db.isOpen() || !db.transaction())
        return false;
    for (const auto &st : statements) {
        QSqlQuery q(db);
        if (!prepareAndRun(q, st.first, st.second)) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

void close(const QString &path)
{
    const QString name = connectionName(path);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace Sqlite
