#pragma once

// The clear-data page of the settings window: what clearing the local data does and
// what it risks. The window's bottom button ("清空") starts the clear itself.

#include <QDateTime>
#include <QString>
#include <QWidget>

class ClearDataForm : public QWidget
{
    Q_OBJECT

public:
    explicit ClearDataForm(QWidget *parent = nullptr);
};

namespace ClearData {

// "HomeDir/dbBackup/ALL_DB_<SOBId><DATA_BASE_VER>_isclear_<yyyyMMddhhmmss>.db".
QString backupPath(const QString &homeDir, const QString &sobId, const QDateTime &at);

// Copies the account database at `database` to `backup` (making its folder). True when
// the copy is there, or when there is no account database to copy; `error` says why
// not otherwise.
bool backUp(const QString &database, const QString &backup, QString *error);

// Why the local data may not be cleared now: the saves still waiting to be sent and the
// online orders still followed, each named, live in the account database the clear
// deletes. Empty when nothing waits.
QString unsettledText();

} // namespace ClearData
