#include "AccountData.h"

#include "AppProperty.h"
#include "HttpClient.h"
#include "LogicDataDBHelper.h"
#include "Sqlite.h"
#include "StringUtil.h"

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

Data &data()
{
    static Data d;
    return d;
}

QString valueText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

const char *kSchema[] = {
    "CREATE TABLE IF NOT EXISTS account_config (code TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS account_object (name TEXT PRIMARY KEY, json TEXT)",
};

} // namespace

bool AccountData::loadForSession()
{
    if (AppProperty::isDemoUser)
        return fetchIntoMemory();
    return loadFromDatabase(LogicDataDBHelper::databasePath());
}

bool AccountData::loadFromDatabase(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    const auto configRows =
        Sqlite::query(path, QStringLiteral("SELECT code, value FROM account_config"));
    const auto objectRows =
        Sqlite::query(path, QStringLiteral("SELECT name, json FROM account_object"));
    if (configRows.isEmpty() && objectRows.isEmpty())
        return false;
    Data &d = data();
    QMutexLocker l(&d.lock);
    d.config.clear();
    for (const auto &r : configRows)
        d.config.insert(r.value(QStringLiteral("code")), r.value(QStringLiteral("value")));
    d.printSet = QJsonObject();
    d.scale = QJsonObject();
    d.noCode = QJsonObject();
    for (const auto &r : objectRows) {
        const QJsonObject o = StringUtil::QStringToQJson(r.value(QStringLiteral("json")));
        const QString name = r.value(QStringLiteral("name"));
        if (name == QLatin1String("PrintSet"))
            d.printSet = o;
        else if (name == QLatin1String("ScaleConfig"))
            d.scale = o;
        else if (name == QLatin1String("NoCodeProduct"))
            d.noCode = o;
    }
    d.loaded = true;
    return true;
}

bool AccountData::fetchIntoMemory()
{
    const ServerReply r = HttpClient::post(QStringLiteral("Common/GetSyncData"),
                                           ServerRequest::make(QJsonObject(), ServerRequest::WithUser));
    if (!r.ok || !r.data.isObject()) {
        qWarning().noquote() << "account data not fetched:" << r.message;
        return false;
    }
    setFromSyncData(r.dataObject());
    return true;
}

void AccountData::setFromSyncData(const QJsonObject &syncData)
{
    Data &d = data();
    QMutexLocker l(&d.lock);
    d.config.clear();
    const QJsonObject cfg = syncData.value(QStringLiteral("SysConfig")).toObject();
    for (auto it = cfg.begin(); it != cfg.end(); ++it)
        d.config.insert(it.key(), valueText(it.value()));
    d.printSet = syncData.value(QStringLiteral("PrintSet")).toObject();
    d.scale = syncData.value(QStringLiteral("ScaleConfig")).toObject();
    d.noCode = syncData.value(QStringLiteral("NoCodeProduct")).toObject();
    d.loaded = true;
}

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
                   {it.key(), valueText(it.value())}});
    for (const char *name : {"PrintSet", "ScaleConfig", "NoCodeProduct"}) {
        const QJsonObject o = syncData.value(QLatin1String(name)).toObject();
        st.append({QStringLiteral("INSERT INTO account_object (name, json) VALUES (?, ?)"),
                   {QString::fromLatin1(name), StringUtil::QJsonToQString(o)}});
    }
    return Sqlite::transaction(path, st);
}

void AccountData::persistConfig(const QString &code, const QString &value)
{
    const QString path = LogicDataDBHelper::databasePath();
    if (!QFileInfo::exists(path))
        return;
    Sqlite::exec(path, QString::fromLatin1(kSchema[0]));
    Sqlite::exec(path, QStringLiteral("INSERT OR REPLACE INTO account_config (code, value) VALUES (?, ?)"),
                 {code, value});
}

void AccountData::persistObject(const QString &name, const QJsonObject &o)
{
    const QString path = LogicDataDBHelper::databasePath();
    if (!QFileInfo::exists(path))
        return;
    Sqlite::exec(path, QString::fromLatin1(kSchema[1]));
    Sqlite::exec(path, QStringLiteral("INSERT OR REPLACE INTO account_object (name, json) VALUES (?, ?)"),
                 {name, StringUtil::QJsonToQString(o)});
}
