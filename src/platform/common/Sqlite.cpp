#include "Sqlite.h"

#include "LazyModule.h"
#include "SqliteEngine.h"
#include "clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtDebug>

namespace {

// Loaded by whichever thread asks first and kept for the rest of the run; null (said once
// in the log) when the module cannot be loaded, and every call then fails as on a file
// that cannot be opened.
SqliteEngine *engine()
{
    static SqliteEngine *const loaded = [] {
        QString why;
        auto entry = reinterpret_cast<SqliteModule::Entry>(
            LazyModule::entry(QStringLiteral("libcashier_sql.so"),
                              QStringLiteral(CASHIER_SQL_MODULE), CASHIER_SQL_ENTRY, &why));
        if (!entry) {
            qWarning().noquote() << "the database module cannot be loaded:" << why;
            return static_cast<SqliteEngine *>(nullptr);
        }
        return entry();
    }();
    return loaded;
}

} // namespace

namespace Sqlite {

bool exec(const QString &path, const QString &sql, const Binds &binds, int *changed)
{
    if (changed)
        *changed = 0;
    SqliteEngine *e = engine();
    return e && e->exec(path, sql, binds, changed);
}

QList<Row> query(const QString &path, const QString &sql, const Binds &binds)
{
    SqliteEngine *e = engine();
    return e ? e->query(path, sql, binds) : QList<Row>();
}

bool hasTable(const QString &path, const QString &name)
{
    if (!QFile::exists(path))
        return false;
    return !query(
                path,
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
                {name})
                .isEmpty();
}

bool transaction(const QString &path, const QList<QPair<QString, Binds>> &statements)
{
    SqliteEngine *e = engine();
    return e && e->transaction(path, statements);
}

Health health(const QString &path)
{
    SqliteEngine *e = engine();
    return e ? e->health(path) : Health::Unreadable;
}

void close(const QString &path)
{
    if (SqliteEngine *e = engine())
        e->close(path);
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

} // namespace Sqlite
