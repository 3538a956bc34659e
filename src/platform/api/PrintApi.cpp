/*
 * Fetches and saves a user's print settings and fetches receipt templates. A fetched settings
 * record takes two steps: printSetOf picks the keys the till knows out of the server's lower-case
 * record, then settingsOf turns the result into typed values. current() runs the second step alone
 * over the record the session holds, so both sources are read by the same rules. Saving is handed
 * to AccountData, while receiptTemplate takes its host and ids from the caller's query.
 */
#include "api/PrintApi.h"

#include "AccountData.h"
#include "JsonRead.h"

#include <cmath>

namespace PrintApi {

namespace {

const char *const kCopied[] = {"BottomTitle", "BusiType",     "ClientType",   "ContactId",
                               "CreateDate",  "CreateSource", "CreateUserId", "NowPrint",
                               "PrintName",   "PrintIP",      "TopTitle",     "WidthType"};

// A switch of the record as a whole number: a number, or a text that reads as one; 0 when
// it is absent, not a number or not whole.
int switchValue(const QJsonObject &printSet, const QString &key)
{
    const QJsonValue v = printSet.value(key);
    if (!v.isDouble() && !v.isString())
        return 0;
    if (!Json::isNumber(v))
        return 0;
    const double n = Json::number(v);
    // The bound keeps the value inside a 32-bit int, so the cast below is defined: 2 stays 2,
    // while 2.5 and 3e9 give 0. NaN fails the first test and infinity the second.
    if (n != std::floor(n) || std::fabs(n) > 1e9)
        return 0;
    return int(n);
}

} // namespace

Settings settingsOf(const QJsonObject &printSet)
{
    Settings s;
    s.nowPrint = switchValue(printSet, QStringLiteral("NowPrint"));
    // Parts from nowPrint on a fraction: 2.7 is 0 there and 2 here.
    s.nowPrintCut = static_cast<int>(Json::number(printSet, QStringLiteral("NowPrint")));
    s.paperWidth = AccountData::paperWidthOf(printSet);
    s.printName = Json::text(printSet, QStringLiteral("PrintName"));
    s.printIp = Json::text(printSet, QStringLiteral("PrintIP"));
    s.topTitle = Json::text(printSet, QStringLiteral("TopTitle"));
    s.bottomTitle = Json::text(printSet, QStringLiteral("BottomTitle"));
    return s;
}

Settings current()
{
    return settingsOf(AccountData::printSet());
}

QJsonObject printSetOf(const QJsonObject &settingData)
{
    QJsonObject set;
    // Looks up the lower-case key but stores the given spelling, so "toptitle" arrives as
    // "TopTitle". A key the server left out stays absent instead of becoming null.
    auto copy = [&](const QString &key) {
        const QString lower = key.toLower();
        if (settingData.contains(lower))
            set.insert(key, settingData.value(lower));
    };
    for (const char *key : kCopied)
        copy(QString::fromLatin1(key));
    for (int i = 1; i <= 12; ++i)
        copy(QStringLiteral("Field%1").arg(i));
    return set;
}

SettingsReply settings()
{
    SettingsReply r;
    static_cast<ServerReply &>(r) =
        HttpClient::post(QStringLiteral("Print/GetSettingByUserIdAndType"),
                         ServerRequest::make({{QStringLiteral("ClientType"), QStringLiteral("1")}},
                                             ServerRequest::WithUser));
    const QJsonObject data = r.dataObject();
    // Both tests guard the reads below: after a failed reply the record stays empty and the typed
    // settings keep their defaults, such as paper width 58.
    r.hasData = r.ok && Json::flag(data, QStringLiteral("HasData"));
    if (r.hasData) {
        r.printSet = printSetOf(data.value(QStringLiteral("SettingData")).toObject());
        r.settings = settingsOf(r.printSet);
    }
    return r;
}

ServerReply saveSettings(const SavedSettings &s)
{
    QJsonObject request = ServerRequest::make(
        {
            {QStringLiteral("ClientType"), QStringLiteral("1")},
            {QStringLiteral("PrintName"), s.printName},
            {QStringLiteral("WidthType"), QString::number(s.widthType)},
            {QStringLiteral("TopTitle"), s.topTitle},
            {QStringLiteral("BottomTitle"), s.bottomTitle},
        },
        ServerRequest::WithUser);
    // Without the switch both keys are left out, so the struct's default nowPrint of 1 is not
    // posted by accident.
    if (s.withSwitch) {
        request.insert(QStringLiteral("NowPrint"), QString::number(s.nowPrint));
        request.insert(QStringLiteral("PrintIP"), s.printIp);
    }
    return AccountData::savePrintSet(request);
}

TemplateReply receiptTemplate(const TemplateQuery &q)
{
    QJsonObject request{{QStringLiteral("ContactId"), q.contactId},
                        {QStringLiteral("UserId"), q.userId},
                        {QStringLiteral("SOBId"), q.sobId},
                        {QStringLiteral("WidthType"), q.widthType}};
    if (q.busiType)
        request.insert(QStringLiteral("BusiType"), q.busiType);
    TemplateReply r;
    // The action name is appended as is, so apiHost has to end with its own separator.
    static_cast<ServerReply &>(r) = ServerReply::from(
        HttpClient::HttpRequest(q.apiHost + QStringLiteral("Print/GetPrintTemplate"), QString(),
                                ServerRequest::body(request), QString()));
    if (!r.ok)
        return r;
    const QJsonObject data = r.dataObject();
    // Demands the JSON boolean: a 1 or the text "true" counts as no template.
    r.hasData = data.value(QStringLiteral("HasData")) == QJsonValue(true);
    if (!r.hasData)
        return r;
    const QJsonObject setting = data.value(QStringLiteral("SettingData")).toObject();
    r.content = setting.value(QStringLiteral("tempcontent")).toString();
    r.topTitle = setting.value(QStringLiteral("toptitle")).toString();
    r.bottomTitle = setting.value(QStringLiteral("bottomtitle")).toString();
    return r;
}

} // namespace PrintApi
