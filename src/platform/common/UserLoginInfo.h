#pragma once

#include <QJsonObject>
#include <QString>

// The session record filled at login.
class UserLoginInfo
{
public:
    // Fills the record from the login reply's Data (or the demo record). Numbers are
    // kept as text, as the server sends most ids either way.
    void putData(const QJsonObject &data);
    void clear();

    QString getUserId() const { return UserId; }
    QString getSobId() const { return SOBId; }
    QString getContactId() const { return ContactId; }
    QString getContactName() const { return ContactName; }
    QString getUserName() const { return UserName; }
    QString getToken() const { return Token; }
    QString getDeviceId() const { return DeviceId; }
    QString getSobState() const { return SOBState; }
    QString getContactLogo() const { return ContactLogo; }
    // The account-book version the server sent with the login (Data.Ext1).
    QString getSobVersion() const { return SobVersion; }
    // The name of the header that carries the token ("Token" when the server names none).
    QString getTokenName() const { return TokenName.isEmpty() ? QStringLiteral("Token") : TokenName; }
    // The shop's fixed payment QR picture; empty when the shop has none.
    QString getQRCodeUrl() const { return QRCodeUrl; }
    // "ALL_DB_<SOBId><DATA_BASE_VER>.db": the per-account database file name.
    QString getAllDbName() const;
    bool getLoginStatus() const { return loginStatus; }
    void setLoginStatus(bool on) { loginStatus = on; }
    // The record as it was given, for keys the named getters do not cover.
    QJsonObject raw() const { return data; }

    QString UserId;
    QString SOBId;
    QString ContactId;
    QString ContactName;
    QString ContactCode;
    QString SOBState;
    QString DeviceId;
    QString Token;
    QString UserName;
    QString UserLoginName;
    QString ContactLogo;
    QString SobVersion;
    QString TokenName;
    QString QRCodeUrl;

private:
    QJsonObject data;
    bool loginStatus = false;
};
