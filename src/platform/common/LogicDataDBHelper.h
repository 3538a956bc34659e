#pragma once

#include "Sqlite.h"

#include <QObject>
#include <QString>
#include <atomic>

// Access to the per-account database "assets/ALL_DB_<SOBId><DATA_BASE_VER>.db".
class LogicDataDBHelper : public QObject
{
    Q_OBJECT
public:
    explicit LogicDataDBHelper(QObject *parent = nullptr, bool open = true,
                               const QString &name = QString());

    // Path of the logged-in account's database under AppProperty::HomeDir.
    static QString databasePath();
    // Set before a synchronisation starts: the local copy may lag behind the server.
    static std::atomic<bool> hasOffLineData;

    bool exeSQL(const QString &sql, const Sqlite::Binds &binds = Sqlite::Binds());
    QList<Sqlite::Row> query(const QString &sql, const Sqlite::Binds &binds = Sqlite::Binds());

    // Lets go of the account database so that it can be backed up or removed.
    static void cleanDB();
};
