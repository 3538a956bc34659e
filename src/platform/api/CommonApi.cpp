/*
 * Builds the account-state request for a worker to post, sends the password change at once, and
 * reads two kinds of answer into small structs. The readers accept numbers and flags either as
 * JSON values or as their text.
 */
#include "api/CommonApi.h"

#include "ActionURL.h"
#include "Session.h"

#include <QJsonDocument>
#include <QVariant>

namespace CommonApi {

ApiCall sobState()
{
    return {QStringLiteral("Common/GetSobState"),
            ServerRequest::make(QJsonObject(), ServerRequest::WithAppId)};
}

ServerReply changePassword(const QString &oldTyped, const QString &newTyped)
{
    const UserLoginInfo &user = Session::current().login();
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("UserId"), user.UserId},
                                  {QStringLiteral("UserPassword"), oldTyped.trimmed()},
                                  {QStringLiteral("NewUserPassword"), newTyped.trimmed()}})
            .toJson(QJsonDocument::Compact);
    // The length is that of the UTF-8 bytes, not of characters. The two-string arg() fills %2 and
    // %3 in one pass, so a percent sign in the token name is not taken for a place marker.
    const QString headerLines =
        QStringLiteral("Content-Length:%1\r\ncontent-type:application/json\r\n%2:%3\r\n")
            .arg(body.size())
            .arg(user.getTokenName(), user.getToken());
    return ServerReply::from(
        HttpClient::HttpRequest(ActionURL::EDITPWD_ACTION, headerLines, body, QString()));
}

namespace {

// Going through text makes 3 and "3" both 3; a missing value, or text that is no whole number,
// gives 0.
int wholeOf(const QJsonValue &v)
{
    return v.toVariant().toString().trimmed().toInt();
}

} // namespace

SobState readSobState(const ServerReply &reply)
{
    const QJsonObject data = reply.dataObject();
    SobState s;
    s.version = wholeOf(data.value(QStringLiteral("Ext1")));
    s.state = wholeOf(data.value(QStringLiteral("SOBState")));
    return s;
}

UpdateNotice readUpdateNotice(const QJsonObject &reply)
{
    const QJsonValue success = reply.value(QStringLiteral("IsSuccess"));
    UpdateNotice n;
    n.ok = success.toBool() || success.toString() == QLatin1String("true");
    // A reset needs a successful answer too: Message "4" in a failed one leaves reset false.
    n.reset = n.ok &&
              reply.value(QStringLiteral("Message")).toVariant().toString() == QLatin1String("4");
    return n;
}

} // namespace CommonApi
