#include "api/MemberApi.h"

#include "api/clientrecord.h"

#include <QtDebug>

namespace MemberApi {

namespace {

Members members(const QJsonObject &request)
{
    Members found;
    static_cast<ServerReply &>(found) =
        HttpClient::post(QStringLiteral("ClientInfo/QueryClientInfo"), request);
    if (!found.ok) {
        qWarning().noquote() << "会员查询失败:" << found.message;
        return found;
    }
    for (const QJsonValue &v : found.dataObject().value(QStringLiteral("ClientInfoList")).toArray())
        found.records.append(ClientRecord::fromServer(v.toObject()));
    return found;
}

} // namespace

Members query(const QString &key, const QString &clientId)
{
    return members(ServerRequest::make(
        {{QStringLiteral("ClientKey"), key}, {QStringLiteral("ClientId"), clientId}},
        ServerRequest::WithAppId));
}

Members search(const QString &key)
{
    return members(
        ServerRequest::make({{QStringLiteral("ClientKey"), key}}, ServerRequest::WithAppId));
}

Members byId(const QString &clientId)
{
    return members(ServerRequest::make({{QStringLiteral("ClientId"), clientId}},
                                       ServerRequest::WithAppId | ServerRequest::WithSobState));
}

ServerReply isInUse(const QString &clientId)
{
    return HttpClient::post(
        QStringLiteral("ClientInfo/IsUseOfClientId"),
        ServerRequest::make({{QStringLiteral("ClientId"), clientId}}, ServerRequest::Session));
}

ServerReply ranks()
{
    return HttpClient::post(QStringLiteral("ClientInfo/GetRankList"),
                            ServerRequest::make(QJsonObject(), ServerRequest::WithAppId));
}

ServerReply defaultRank()
{
    return HttpClient::post(QStringLiteral("ClientInfo/QueryDefaultRank"),
                            ServerRequest::make(QJsonObject(), ServerRequest::WithAppId));
}

ServerReply add(const QJsonObject &member)
{
    return HttpClient::post(QStringLiteral("ClientInfo/AddClientInfo"), member);
}

ServerReply edit(const QJsonObject &member)
{
    return HttpClient::post(QStringLiteral("ClientInfo/EditClientInfo"), member);
}

ServerReply topUp(const QJsonObject &record)
{
    return HttpClient::post(QStringLiteral("ClientInfo/AddClientReceive"), record);
}

} // namespace MemberApi
