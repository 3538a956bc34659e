#pragma once

// The account data the till works with during a session: the shop's configuration
// codes, print settings, scale rule and no-code product. A merchant or employee
// session reads them from the per-account database that the synchronisation filled;
// the demo session, which keeps no local database, fetches them into memory. Reads
// are cheap and thread-safe, and need no connection.

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

struct ServerReply;

class AccountData
{
public:
    // Loads the session's data: from the per-account database, or for the demo user
    // from the server. False when nothing could be loaded (reads then return "").
    static bool loadForSession();
    // Reads the per-account database at `path`.
    static bool loadFromDatabase(const QString &path);
    // Whether the per-account database at `path` holds the account's data: an empty
    // file, or one whose tables have no rows (a first save cut short, a full disk),
    // holds none and is no more use than a damaged one.
    static bool holdsData(const QString &path);
    // Fetches Common/GetSyncData into memory.
    static bool fetchIntoMemory();
    // Takes the Data of a Common/GetSyncData reply.
    static void setFromSyncData(const QJsonObject &data);
    static void clear();
    static bool isLoaded();

    static QString config(const QString &code);
    static void setConfig(const QString &code, const QString &value);
    static QJsonObject printSet();
    // The receipt paper in mm that these print settings choose ("WidthType", a number or
    // a text).
    static int paperWidthOf(const QJsonObject &printSet);
    static void setPrintSet(const QJsonObject &o);
    static QJsonObject scaleConfig();
    static QJsonObject noCodeProduct();
    // The id of the shop's no-code product ("ProductId" as text); none when the data hold
    // no such product.
    static std::optional<QString> noCodeProductId();

    // The per-account database layout written by the synchronisation.
    static bool writeDatabase(const QString &path, const QJsonObject &syncData);
    // Keeps a setting the till saved on the server in the per-account database too, so
    // the next session starts with it.
    static void persistConfig(const QString &code, const QString &value);
    static void persistObject(const QString &name, const QJsonObject &o);
    // Saves a configuration code on the server ("Common/SaveSysConfig": ConfigCode,
    // ConfigValue, the row's Id and the session keys) or the print settings
    // ("Print/SavePrintSetting"). Once the server has stored it, the session reads the
    // saved value at once and the next session starts with it.
    static ServerReply saveConfig(const QJsonObject &request);
    static ServerReply savePrintSet(const QJsonObject &request);

private:
    static void takeSaved(bool print, const QJsonObject &request);
};
