#pragma once

#include "Sqlite.h"

#include <QObject>

// The local system database "HomeDir/assets/tambe_login_user.db": login users,
// settings rows, usage statistics, the schema version. Values are always bound.
class SysDataDBHelper : public QObject
{
    Q_OBJECT
public:
    explicit SysDataDBHelper(QObject *parent = nullptr);

    static QString databasePath();

    // Runs a statement with `?` placeholders bound in order; false when it failed.
    // `changed`, when given, receives the number of rows it wrote.
    bool exeSQL(const QString &sql, const Sqlite::Binds &binds = Sqlite::Binds(),
                int *changed = nullptr);
    // The rows as column-to-text maps, empty when nothing matches or the statement failed.
    QList<Sqlite::Row> query(const QString &sql, const Sqlite::Binds &binds = Sqlite::Binds());
    // Tidies the database after local data was cleared and lets go of it. What the next
    // start reads (is_last_login, the deletion marks) stays.
    void cleanDB();
};
