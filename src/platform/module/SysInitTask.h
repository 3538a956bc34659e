#pragma once

#include <QObject>

// Prepares the per-account database of the logged-in account.
class SysInitTask : public QObject
{
    Q_OBJECT
public:
    explicit SysInitTask(QObject *parent = nullptr);

    // "HomeDir/assets/ALL_DB_<SOBId><DATA_BASE_VER>.db".
    QString getDbFilePath() const;
    // Creates the file with its tables when missing; keeps what is there.
    bool initEmptyDB();
};
