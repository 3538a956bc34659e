/*
 * Keeps one copy of the account's settings in memory for the whole process, behind a single mutex.
 * A session fills it from the per-account database, or from the server for the demo user, and each
 * load replaces what was there. A setting changed on the till goes to the server first, and only
 * after the server accepts it into memory and, outside the demo session, into the database. Two of
 * the values are also pushed on to TillPreferences and ShopSettings.
 */
#include "AccountData.h"

#include "HttpClient.h"
#include "JsonRead.h"
#include "LogicDataDBHelper.h"
#include "Session.h"
#include "Sqlite.h"
#include "StringUtil.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

namespace {

struct Data
{
    QMutex lock;
    bool loaded = false;
    QHash<QString, QString> config;
    QJsonObject printSet;
    QJsonObject scale;
    QJsonObject noCode;
};

// The static is built on the first call, so it is ready even for code that runs during static
// initialisation.
Data &data()
{
    static Data d;
    return d;
}

// The order matters: persistConfig() runs entry 0 and persistObject() entry 1. The primary keys
// are what let their INSERT OR REPLACE overwrite a row instead of adding a second one.
const char *kSchema[] = {
    "CREATE TABLE IF NOT EXISTS account_config (code TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS account_object (name TEXT PRIMARY KEY, json TEXT)",
};

// Values of the layer that ride on the account data.
void applySwitches(const QHash<QString, QString> &config, const QJsonObject &syncData)
{
    // Both callers hold the data lock here and QMutex is not recursive, so the codes come in as a
    // parameter; calling AccountData::config() from here would deadlock.
    const QJsonObject ids = syncData.value(QStringLiteral("SysConfigId")).toObject();
    // Data without any ids leave the keypad switch id as it was.
    if (!ids.isEmpty())
        TillPreferences::current().setKeypadSwitchId(
            Json::text(ids.value(QStringLiteral("OpenKeyboard"))));
    // Only the exact texts "1" and "true" turn micro pay on; a missing code reads as empty and
    // turns it off.
    const QString micro = config.value(QStringLiteral("IsOpenMicro"));
    ShopSettings::current().setMicroPayOn(micro == QLatin1String("1") ||
                                          micro == QLatin1String("true"));
}

// The shop's settings read the account's configuration codes and print settings here.
[[maybe_unused]] const bool shopReadsAccountData = [] {
    ShopSettings::Source s;
    // Both functions look the value up when they are called, so a later load or save shows through
    // without setting the source again.
    s.config = [](const QString &code) { return AccountData::config(code); };
    s.paperWidth = [] { return AccountData::paperWidthOf(AccountData::printSet()); };
    ShopSettings::current().setSource(s);
    return true;
}();

} // namespace

bool AccountData::loadForSession()
{
    if (Session::current().isDemoUser)
        return fetchIntoMemory();
    return loadFromDatabase(LogicDataDBHelper::databasePath());
}

bool AccountData::loadFromDatabase(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    // Both queries run before the lock is taken, so readers on other threads do not wait for the
    // disk.
    const auto configRows =
        Sqlite::query(path, QStringLiteral("SELECT code, value FROM account_config"));
    const auto objectRows =
        Sqlite::query(path, QStringLiteral("SELECT name, json FROM account_object"));
    // Rows in either table are enough to go on. With none in both, memory is left untouched.
    if (configRows.isEmpty() && objectRows.isEmpty())
        return false;
    Data &d = data();
    QMutexLocker l(&d.lock);
    d.config.clear();
    for (const auto &r : configRows)
        d.config.insert(r.value(QStringLiteral("code")), r.value(QStringLiteral("value")));
    // Emptied first, because a name with no row would otherwise keep the object of the previous
    // load.
    d.printSet = QJsonObject();
    d.scale = QJsonObject();
    d.noCode = QJsonObject();
    QJsonObject ids;
    for (const auto &r : objectRows) {
        const QJsonObject o = StringUtil::QStringToQJson(r.value(QStringLiteral("json")));
        const QString name = r.value(QStringLiteral("name"));
        if (name == QLatin1String("PrintSet"))
            d.printSet = o;
        else if (name == QLatin1String("ScaleConfig"))
            d.scale = o;
        else if (name == QLatin1String("NoCodeProduct"))
            d.noCode = o;
        else if (name == QLatin1String("SysConfigId"))
            ids = o;
    }
    d.loaded = true;
    // The ids are wrapped under their key to give applySwitches() the same shape as a server
    // reply.
    applySwitches(d.config, QJsonObject{{QStringLiteral("SysConfigId"), ids}});
    return true;
}

// Asks each table for a single row and stops at the first one found, the same test
// loadFromDatabase() applies to its results. The table name is put into the text because SQL
// cannot bind one as a value.
bool AccountData::holdsData(const QString &path)
{
    for (const char *table : {"account_config", "account_object"}) {
        if (!Sqlite::query(path,
                           QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table)))
                 .isEmpty())
            return true;
    }
    return false;
}

bool AccountData::fetchIntoMemory()
{
    const ServerReply r =
        HttpClient::post(QStringLiteral("Common/GetSyncData"),
                         ServerRequest::make(QJsonObject(), ServerRequest::WithUser));
    // A reply that succeeded but whose data is not an object also counts as a failure; what memory
    // held before stays.
    if (!r.ok || !r.data.isObject()) {
        qWarning().noquote() << "account data not fetched:" << r.message;
        return false;
    }
    setFromSyncData(r.dataObject());
    return true;
}

// Replaces everything at once under the lock. A section the data lack becomes empty, and each
// code's value is kept as text whatever its JSON type.
void AccountData::setFromSyncData(const QJsonObject &syncData)
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    d.config.clear();
    const QJsonObject cfg = syncData.value(QStringLiteral("SysConfig")).toObject();
    for (auto it = cfg.begin(); it != cfg.end(); ++it)
        d.config.insert(it.key(), Json::text(it.value()));
    d.printSet = syncData.value(QStringLiteral("PrintSet")).toObject();
    d.scale = syncData.value(QStringLiteral("ScaleConfig")).toObject();
    d.noCode = syncData.value(QStringLiteral("NoCodeProduct")).toObject();
    d.loaded = true;
    applySwitches(d.config, syncData);
}

// Empties this store only; the switches already handed to TillPreferences and ShopSettings keep
// their values.
void AccountData::clear()
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    d.loaded = false;
    d.config.clear();
    d.printSet = QJsonObject();
    d.scale = QJsonObject();
    d.noCode = QJsonObject();
}

bool AccountData::isLoaded()
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    return d.loaded;
}

// An unknown code gives an empty text, the same as a code stored empty.
QString AccountData::config(const QString &code)
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    return d.config.value(code);
}

void AccountData::setConfig(const QString &code, const QString &value)
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    d.config.insert(code, value);
}

QJsonObject AccountData::printSet()
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    return d.printSet;
}

int AccountData::paperWidthOf(const QJsonObject &printSet)
{
    const QJsonValue v = printSet.value(QStringLiteral("WidthType"));
    // Stays 0 when the key is missing, has another type or holds a text that is no number; " 1 "
    // reads as 1.
    double n = 0;
    if (v.isDouble())
        n = v.toDouble();
    else if (v.isString())
        n = v.toString().trimmed().toDouble();
    return ShopSettings::paperWidthOf(n);
}

void AccountData::setPrintSet(const QJsonObject &o)
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    d.printSet = o;
}

QJsonObject AccountData::scaleConfig()
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    return d.scale;
}

QJsonObject AccountData::noCodeProduct()
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    return d.noCode;
}

std::optional<QString> AccountData::noCodeProductId()
{
    // Takes the lock inside noCodeProduct(), so this method must not hold it as well.
    const QJsonObject product = noCodeProduct();
    if (product.isEmpty())
        return std::nullopt;
    // Going through a variant accepts a number or a text, so 42 and "42" both give "42". A product
    // without the key gives an empty text, not nullopt.
    return product.value(QStringLiteral("ProductId")).toVariant().toString();
}

// Builds one list for a single transaction: create the tables, delete the old rows, insert the new
// ones. Deleting first removes codes the server no longer sends and keeps the plain INSERTs from
// hitting an existing primary key. Memory is not changed; loadFromDatabase() brings the rows in.
bool AccountData::writeDatabase(const QString &path, const QJsonObject &syncData)
{
    QList<QPair<QString, Sqlite::Binds>> st;
    for (const char *s : kSchema)
        st.append({QString::fromLatin1(s), {}});
    st.append({QStringLiteral("DELETE FROM account_config"), {}});
    st.append({QStringLiteral("DELETE FROM account_object"), {}});
    const QJsonObject cfg = syncData.value(QStringLiteral("SysConfig")).toObject();
    for (auto it = cfg.begin(); it != cfg.end(); ++it)
        st.append({QStringLiteral("INSERT INTO account_config (code, value) VALUES (?, ?)"),
                   {it.key(), Json::text(it.value())}});
    // loadFromDatabase() picks its objects by these same names, so a new section has to be added
    // in both places.
    for (const char *name : {"PrintSet", "ScaleConfig", "NoCodeProduct", "SysConfigId"}) {
        const QJsonObject o = syncData.value(QLatin1String(name)).toObject();
        st.append({QStringLiteral("INSERT INTO account_object (name, json) VALUES (?, ?)"),
                   {QString::fromLatin1(name), StringUtil::QJsonToQString(o)}});
    }
    return Sqlite::transaction(path, st);
}

ServerReply AccountData::saveConfig(const QJsonObject &request)
{
    const ServerReply reply = HttpClient::post(QStringLiteral("Common/SaveSysConfig"), request);
    if (reply.ok)
        takeSaved(false, request);
    return reply;
}

ServerReply AccountData::savePrintSet(const QJsonObject &request)
{
    const ServerReply reply = HttpClient::post(QStringLiteral("Print/SavePrintSetting"), request);
    if (reply.ok)
        takeSaved(true, request);
    return reply;
}

// Runs only after the server accepted the request. A configuration code replaces one value; print
// settings are merged field by field, so fields the request does not name keep their stored
// values.
void AccountData::takeSaved(bool print, const QJsonObject &request)
{
    if (!print) {
        const QString code = Json::text(request.value(QStringLiteral("ConfigCode")));
        if (code.isEmpty())
            return;
        const QString value = Json::text(request.value(QStringLiteral("ConfigValue")));
        setConfig(code, value);
        if (!Session::current().isDemoUser)
            persistConfig(code, value);
        // TillPreferences holds its own copy of this switch, so it is told at once; a value that
        // is no whole number counts as 0.
        if (code == QLatin1String("OpenKeyboard"))
            TillPreferences::current().setKeypadSwitch(value.toInt());
        return;
    }
    // The page sends its fields by name, its switches as texts: keep the stored key's
    // spelling and the readers' number type.
    QJsonObject set = printSet();
    // With "NowPrint" stored, a request's "nowPrint": "1" ends up as "NowPrint": 1. Without the
    // spelling match the set would hold both keys. A field with no stored match is added as the
    // request spells it.
    for (auto it = request.begin(); it != request.end(); ++it) {
        QString key = it.key();
        for (auto s = set.begin(); s != set.end(); ++s) {
            if (s.key().compare(key, Qt::CaseInsensitive) == 0) {
                key = s.key();
                break;
            }
        }
        QJsonValue v = it.value();
        if ((key.compare(QLatin1String("NowPrint"), Qt::CaseInsensitive) == 0 ||
             key.compare(QLatin1String("WidthType"), Qt::CaseInsensitive) == 0) &&
            v.isString()) {
            bool ok = false;
            const int n = v.toString().toInt(&ok);
            // A text that is not a whole number is kept as it came.
            if (ok)
                v = n;
        }
        set.insert(key, v);
    }
    setPrintSet(set);
    if (!Session::current().isDemoUser)
        persistObject(QStringLiteral("PrintSet"), set);
}

void AccountData::persistConfig(const QString &code, const QString &value)
{
    const QString path = LogicDataDBHelper::databasePath();
    // Saving a setting does not create a database; without the file the value lives in memory
    // only.
    if (!QFileInfo::exists(path))
        return;
    // Makes sure the table is there before the insert, for a database file that lacks it.
    Sqlite::exec(path, QString::fromLatin1(kSchema[0]));
    Sqlite::exec(
        path, QStringLiteral("INSERT OR REPLACE INTO account_config (code, value) VALUES (?, ?)"),
        {code, value});
}

void AccountData::persistObject(const QString &name, const QJsonObject &o)
{
    const QString path = LogicDataDBHelper::databasePath();
    if (!QFileInfo::exists(path))
        return;
    Sqlite::exec(path, QString::fromLatin1(kSchema[1]));
    Sqlite::exec(path,
                 QStringLiteral("INSERT OR REPLACE INTO account_object (name, json) VALUES (?, ?)"),
                 {name, StringUtil::QJsonToQString(o)});
}
