/*
 * Copies the login record into named text fields and keeps the whole object beside them, which is
 * what raw() returns. The login status is separate: putData leaves it as it was, and
 * setLoginStatus changes it.
 */
#include "UserLoginInfo.h"

#include "APPConstants.h"
#include "JsonRead.h"

#include <QJsonValue>

void UserLoginInfo::putData(const QJsonObject &d)
{
    data = d;
    UserId = Json::text(d, QStringLiteral("UserId"));
    SOBId = Json::text(d, QStringLiteral("SOBId"));
    ContactId = Json::text(d, QStringLiteral("ContactId"));
    ContactName = Json::text(d, QStringLiteral("ContactName"));
    ContactCode = Json::text(d, QStringLiteral("ContactCode"));
    SOBState = Json::text(d, QStringLiteral("SOBState"));
    DeviceId = Json::text(d, QStringLiteral("DeviceId"));
    Token = Json::text(d, QStringLiteral("Token"));
    UserName = Json::text(d, QStringLiteral("UserName"));
    UserLoginName = Json::text(d, QStringLiteral("UserLoginName"));
    ContactLogo = Json::text(d, QStringLiteral("ContactLogo"));
    SobVersion = Json::text(d, QStringLiteral("Ext1"));
    TokenName = Json::text(d, QStringLiteral("TokenName"));
    QRCodeUrl = Json::text(d, QStringLiteral("QRCodeUrl"));
}

// Assigning a fresh record resets the fields, the raw object and the login status together, so a
// member added later is covered too.
void UserLoginInfo::clear()
{
    *this = UserLoginInfo();
}

QString UserLoginInfo::getAllDbName() const
{
    return QStringLiteral("ALL_DB_") + SOBId + APPConstants::DATA_BASE_VER + QStringLiteral(".db");
}
