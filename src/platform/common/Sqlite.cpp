#include "Sqlite.h"

#include "clock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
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

bool exec(const QString &path, const QString &sql, const Binds &binds, int *changed)
{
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

Health health(const QString &path)
{
    // A connection of its own, so that a session's connection to the file stays as it is.
    const QString name = QStringLiteral("sqlite-health:%1").arg(QFileInfo(path).absoluteFilePath());
    Health result = Health::Sound;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open()) {
            result = Health::Unreadable;
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
                // SQLITE_CORRUPT and SQLITE_NOTADB; anything else (busy, rights) says
                // nothing about the file.
                const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
                result = code == 11 || code == 26 ? Health::Damaged : Health::Unreadable;
                qWarning().noquote()
                    << "database check of" << path << "failed:" << q.lastError().text();
            } else if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
                result = Health::Damaged;
                qWarning().noquote()
                    << "database check of" << path << "found:" << q.value(0).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QString setAside(const QString &path, const QString &folder)
{
    close(path);
    if (!QDir().mkpath(folder))
        return QString();
    const QFileInfo info(path);
    const QString target = QDir(folder).filePath(
        info.completeBaseName() + QStringLiteral("_damaged_") +
        Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".db"));
    if (!QFile::rename(path, target)) {
        qWarning().noquote() << "cannot move the damaged database" << path << "to" << target;
        return QString();
    }
    // A journal left beside the new file would be played back into it.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString journal = path + QLatin1String(suffix);
        if (QFileInfo::exists(journal) && !QFile::rename(journal, target + QLatin1String(suffix)))
            QFile::remove(journal);
    }
    qWarning().noquote() << "damaged database kept as" << target;
    return target;
}

QString writeProblem(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Where the folder cannot be made, the nearest folder that is there tells why.
    QString tried = folder;
    if (!QDir().mkpath(folder)) {
        while (!QFileInfo::exists(tried) && QFileInfo(tried).absolutePath() != tried)
            tried = QFileInfo(tried).absolutePath();
    }
    QTemporaryFile probe(QDir(tried).filePath(QStringLiteral(".write-check-XXXXXX")));
    if (probe.open()) {
        if (tried == folder)
            return QString();
        return QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(folder));
    }
    return QStringLiteral("无法写入文件夹“%1”：%2")
        .arg(QDir::toNativeSeparators(tried), probe.errorString());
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
