// Actions of the "Print" area: the account's receipt print settings and the
// receipt templates kept on the server.

#include "backoffice.h"
#include "request.h"

namespace backoffice {

namespace {

const QString kSettings = QStringLiteral("printsettings");
const QString kTemplates = QStringLiteral("printtemplates");

// Index of the settings row of one user, else of the account's own row (no user).
int settingsIndex(const QJsonArray &rows, const QString &contactId, const QString &userId,
                  bool exactUserOnly)
{
    int fallback = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        if (text(row, QStringLiteral("contactid")) != contactId)
            continue;
        const QString rowUser = text(row, QStringLiteral("userid"));
        if (rowUser == userId)
            return i;
        if (!exactUserOnly && rowUser.isEmpty() && fallback < 0)
            fallback = i;
    }
    return fallback;
}

// The reply of both look-ups: whether the account has what was asked for, and it.
QJsonObject settingReply(bool hasData, const QJsonObject &data)
{
    return ok(
        QJsonObject{{QStringLiteral("HasData"), hasData}, {QStringLiteral("SettingData"), data}});
}

QJsonObject getSettingByUserIdAndType(Context &c)
{
    const QString contactId = trimmedText(c.body, QStringLiteral("ContactId"));
    const QString userId = trimmedText(c.body, QStringLiteral("UserId"));
    if (contactId.isEmpty())
        return fail(QStringLiteral("缺少商户信息"));
    const QJsonArray rows = c.store.list(kSettings);
    const int i = settingsIndex(rows, contactId, userId, false);
    if (i < 0)
        return settingReply(false, QJsonObject());
    return settingReply(true, rows.at(i).toObject());
}

// The page sends its switches as texts "1"/"2" (NowPrint also "0", read as on); the
// receipt code reads them as integers, so they are kept as numbers. Anything else is
// refused rather than stored as a value that every reader would misread.
bool switchValue(const QJsonObject &body, const QString &key, int lowest, int *out, QString *error,
                 const QString &what)
{
    const QJsonValue v = body.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    const double d = number(body, key, -1);
    const int n = qRound(d);
    if ((!v.isDouble() && !v.isString()) || d != n || n < lowest || n > 2) {
        *error = what;
        return false;
    }
    *out = n;
    return true;
}

QJsonObject savePrintSetting(Context &c)
{
    const QJsonObject &b = c.body;
    const QString contactId = trimmedText(b, QStringLiteral("ContactId"));
    const QString userId = trimmedText(b, QStringLiteral("UserId"));
    if (contactId.isEmpty())
        return fail(QStringLiteral("缺少商户信息"));
    int nowPrint = -1;
    int widthType = -1;
    QString error;
    if (!switchValue(b, QStringLiteral("NowPrint"), 0, &nowPrint, &error,
                     QStringLiteral("结算后打印的设置无效")) ||
        !switchValue(b, QStringLiteral("WidthType"), 1, &widthType, &error,
                     QStringLiteral("纸张宽度的设置无效")))
        return fail(error);

    QJsonArray rows = c.store.list(kSettings);
    const int own = settingsIndex(rows, contactId, userId, true);
    QJsonObject row;
    if (own >= 0) {
        row = rows.at(own).toObject();
    } else {
        // A user's first save starts from the account's settings.
        const int base = settingsIndex(rows, contactId, QString(), true);
        if (base >= 0)
            row = rows.at(base).toObject();
        row.insert(QStringLiteral("id"), newGuid());
        row.insert(QStringLiteral("contactid"), contactId);
        row.insert(QStringLiteral("userid"), userId);
        row.insert(QStringLiteral("createdate"), localStamp(c.now));
        row.insert(QStringLiteral("createuserid"), userId);
        if (!row.contains(QStringLiteral("nowprint")))
            row.insert(QStringLiteral("nowprint"), 1);
        if (!row.contains(QStringLiteral("widthtype")))
            row.insert(QStringLiteral("widthtype"), 1);
    }
    if (nowPrint >= 0)
        row.insert(QStringLiteral("nowprint"), nowPrint);
    if (widthType >= 0)
        row.insert(QStringLiteral("widthtype"), widthType);
    // Everything else the till sends is kept as sent, under the keys of the load; the
    // row's identity and dates stay the server's.
    const QStringList serverKeys{QStringLiteral("id"),           QStringLiteral("contactid"),
                                 QStringLiteral("userid"),       QStringLiteral("createdate"),
                                 QStringLiteral("createuserid"), QStringLiteral("updatedate"),
                                 QStringLiteral("nowprint"),     QStringLiteral("widthtype")};
    for (auto it = b.begin(); it != b.end(); ++it) {
        const QString key = it.key().toLower();
        if (!serverKeys.contains(key))
            row.insert(key, it.value());
    }
    row.insert(QStringLiteral("updatedate"), localStamp(c.now));
    if (own >= 0)
        rows.replace(own, row);
    else
        rows.append(row);
    c.store.setList(kSettings, rows);
    return ok(QJsonValue(), QStringLiteral("打印设置保存成功"));
}

// The till asks with its own paper code: 2 for 58 mm paper, 1 for 80 mm.
QJsonObject getPrintTemplate(Context &c)
{
    const QString contactId = trimmedText(c.body, QStringLiteral("ContactId"));
    const QString userId = trimmedText(c.body, QStringLiteral("UserId"));
    if (contactId.isEmpty())
        return fail(QStringLiteral("缺少商户信息"));
    const QJsonValue widthValue = c.body.value(QStringLiteral("WidthType"));
    if (!widthValue.isDouble() && !widthValue.isString())
        return fail(QStringLiteral("缺少纸张宽度"));
    const QString width = text(c.body, QStringLiteral("WidthType"));
    const QString busiType = text(c.body, QStringLiteral("BusiType"));
    if (busiType.isEmpty())
        return settingReply(false, QJsonObject());

    for (const QJsonValue &v : c.store.list(kTemplates)) {
        const QJsonObject t = v.toObject();
        const QString owner = text(t, QStringLiteral("contactid"));
        if ((!owner.isEmpty() && owner != contactId) ||
            text(t, QStringLiteral("busitype")) != busiType ||
            text(t, QStringLiteral("widthtype")) != width)
            continue;
        // A template carries no titles of its own: it prints the account's.
        const QJsonArray settings = c.store.list(kSettings);
        const int i = settingsIndex(settings, contactId, userId, false);
        const QJsonObject set = i >= 0 ? settings.at(i).toObject() : QJsonObject();
        const QJsonObject data{
            {QStringLiteral("busitype"), t.value(QStringLiteral("busitype"))},
            {QStringLiteral("widthtype"), t.value(QStringLiteral("widthtype"))},
            {QStringLiteral("tempcontent"), t.value(QStringLiteral("tempcontent")).toString()},
            {QStringLiteral("toptitle"), text(set, QStringLiteral("toptitle"))},
            {QStringLiteral("bottomtitle"), text(set, QStringLiteral("bottomtitle"))},
        };
        return settingReply(true, data);
    }
    return settingReply(false, QJsonObject());
}

} // namespace

void registerPrintActions(QHash<QString, Handler> &h)
{
    h[QStringLiteral("Print/GetSettingByUserIdAndType")] = getSettingByUserIdAndType;
    h[QStringLiteral("Print/SavePrintSetting")] = savePrintSetting;
    h[QStringLiteral("Print/GetPrintTemplate")] = getPrintTemplate;
}

} // namespace backoffice
