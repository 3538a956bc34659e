// Build step: turns the committed SQL script into the system-database template that
// ships beside the program. Usage: sysdb-template <script.sql> <output.db>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: sysdb-template <script.sql> <output.db>\n";
        return 2;
    }
    QFile script(args.at(1));
    if (!script.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read " << args.at(1) << '\n';
        return 1;
    }
    const QString out = args.at(2);
    QDir().mkpath(QFileInfo(out).absolutePath());
    // Built beside the output under another name, so a script that fails leaves an existing
    // template as it was.
    const QString temp = out + QStringLiteral(".tmp");
    // SQLite would open a leftover file as it stands and run the script on top of its tables.
    QFile::remove(temp);
    int rc = 0;
    {
        // The inner scope destroys the handle and its queries before removeDatabase, which needs
        // the connection out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(temp);
        if (!db.open()) {
            QTextStream(stderr) << db.lastError().text() << '\n';
            return 1;
        }
        QString sql;
        // Whole-line comments go first, since a semicolon in one would split the text below.
        for (const QString &line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().startsWith(QLatin1String("--")))
                sql += line + QLatin1Char('\n');
        }
        // The driver runs one statement per exec, so the script must hold semicolons only between
        // statements, not inside literals or trigger bodies.
        for (const QString &statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (statement.trimmed().isEmpty())
                continue;
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                QTextStream(stderr) << q.lastError().text() << " in: " << statement << '\n';
                rc = 1;
                break;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    if (rc == 0) {
        // QFile::rename does not overwrite, so the old template has to go first.
        QFile::remove(out);
        if (!QFile::rename(temp, out))
            rc = 1;
    }
    // Clears a half-built database after a failure; after a successful rename there is nothing
    // left to remove.
    QFile::remove(temp);
    return rc;
}
