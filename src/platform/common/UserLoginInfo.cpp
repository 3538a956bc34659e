#include "UserLoginInfo.h"

#include "APPConstants.h"

#include <QJsonValue>

static QString asText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'f', 6);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

void UserLoginInfo::putData(const QJsonObject &d)
{
    data = d;
    UserId = asText(d, "UserId");
    SOBId = asText(d, "SOBId");
    ContactId = asText(d, "ContactId");
    ContactName = asText(d, "ContactName");
    ContactCode = asText(d, "ContactCode");
    SOBState = asText(d, "SOBState");
    DeviceId = asText(d, "DeviceId");
    Token = asText(d, "Token");
    UserName = asText(d, "UserName");
    UserLoginName = asText(d, "UserLoginName");
    ContactLogo = asText(d, "ContactLogo");
    SobVersion = asText(d, "Ext1");
    TokenName = asText(d, "TokenName");
    QRCodeUrl = asText(d, "QRCodeUrl");
}

void UserLoginInfo::clear()
{
    *this = UserLoginInfo();
}

QString UserLoginInfo::getAllDbName() const
{
    return QStringLiteral("ALL_DB_") + SOBId + APPConstants::DATA_BASE_VER + QStringLiteral(".db");
}
