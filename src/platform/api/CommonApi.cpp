#include "api/CommonApi.h"

#include "ActionURL.h"
#include "Session.h"

#include <QJsonDocument>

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
    const QString headerLines =
        QStringLiteral("Content-Length:%1\r\ncontent-type:application/json\r\n%2:%3\r\n")
            .arg(body.size())
            .arg(user.getTokenName(), user.getToken());
    return ServerReply::from(
        HttpClient::HttpRequest(ActionURL::EDITPWD_ACTION, headerLines, body, QString()));
}

} // namespace CommonApi
