#include "api/MemberApi.h"

#include "api/clientrecord.h"

#include "SaveJournal.h"
#include "Session.h"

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

QJsonObject newMemberRequest(const NewMember &m)
{
    QJsonObject request = ServerRequest::make(
        {
            {QStringLiteral("Type"), QStringLiteral("2")},
            {QStringLiteral("ClientType"), QStringLiteral("2")},
            {QStringLiteral("ClientCode"), m.code},
            {QStringLiteral("ClientName"), m.name},
            {QStringLiteral("ClientTel"), m.tel},
            {QStringLiteral("BirthType"), m.birthType},
            {QStringLiteral("RankId"), m.rankId},
            {QStringLiteral("DiscountRate"), m.discount},
            {QStringLiteral("InitPoints"), m.points},
            {QStringLiteral("CreateUserId"), Session::current().login().getUserId()},
        },
        ServerRequest::WithAppId);
    if (!m.birth.isEmpty())
        request.insert(QStringLiteral("ClientBirth"), m.birth);
    return request;
}

ServerReply add(const NewMember &m)
{
    return HttpClient::post(QStringLiteral("ClientInfo/AddClientInfo"), newMemberRequest(m));
}

QJsonObject editRequest(const MemberEdit &m)
{
    return ServerRequest::make(
        {
            {QStringLiteral("ClientId"), m.clientId},
            {QStringLiteral("ClientName"), m.name},
            {QStringLiteral("ClientType"), QStringLiteral("2")},
            {QStringLiteral("ClientCode"), m.code},
            {QStringLiteral("ClientBirth"), m.birth},
            {QStringLiteral("BirthType"), m.birthType},
            {QStringLiteral("ClientTel"), m.tel},
            {QStringLiteral("RankId"), m.rankId},
            {QStringLiteral("Rate"), m.rate},
            {QStringLiteral("InitPoints"), m.initPoints},
        },
        ServerRequest::WithAppId);
}

ServerReply edit(const MemberEdit &m)
{
    return HttpClient::post(QStringLiteral("ClientInfo/EditClientInfo"), editRequest(m));
}

QJsonObject topUpRequest(const TopUp &t)
{
    const UserLoginInfo &u = Session::current().login();
    QJsonObject r = ServerRequest::make(
        {
            {QStringLiteral("Type"), QStringLiteral("2")},
            {QStringLiteral("ClientType"), QStringLiteral("2")},
            {QStringLiteral("ClientId"), t.clientId},
            {QStringLiteral("AmtCurReceive"), t.amount.yuan()},
            {QStringLiteral("FavAmt"), t.gift.yuan()},
            {QStringLiteral("Arrears"), t.arrears.yuan()},
            {QStringLiteral("RemainPreAmt"), t.remainPreAmt.yuan()},
            {QStringLiteral("arrearsRemainPreAmt"), t.arrearsRemainPreAmt.yuan()},
            {QStringLiteral("CreateUserId"), u.getUserId()},
            {QStringLiteral("TopUpType"), t.payWay},
            {QStringLiteral("DeviceId"), u.DeviceId},
            {QStringLiteral("ClientCode"), t.clientCode},
        },
        ServerRequest::Session);
    if (!t.tillBillId.isEmpty())
        r.insert(QStringLiteral("TillBillId"), t.tillBillId);
    if (!t.payOrderId.isEmpty())
        r.insert(QStringLiteral("PayOrderId"), t.payOrderId);
    return r;
}

ServerReply topUp(const TopUp &t)
{
    return SaveJournal::post(QStringLiteral("ClientInfo/AddClientReceive"), topUpRequest(t));
}

} // namespace MemberApi
