#include "api/ShiftApi.h"

#include "Session.h"

namespace ShiftApi {

ApiCall start()
{
    return {QStringLiteral("Sale/StartUserShiftInfo"),
            ServerRequest::make({{QStringLiteral("Type"), 2}, {QStringLiteral("ClientType"), 2}},
                                ServerRequest::WithUser | ServerRequest::WithDevice)};
}

ServerReply totals(const QJsonValue &type)
{
    return HttpClient::post(
        QStringLiteral("Sale/QueryTotalSaleDetail"),
        ServerRequest::make({{QStringLiteral("Type"), type}},
                            ServerRequest::WithUser | ServerRequest::WithDevice));
}

ServerReply handOver(const HandOver &h)
{
    // The account is the SOBId alone: the hand-over carries no ContactId.
    const UserLoginInfo &u = Session::current().login();
    return HttpClient::post(QStringLiteral("Sale/UserShift"),
                            QJsonObject{{QStringLiteral("DeviceId"), u.getDeviceId()},
                                        {QStringLiteral("Type"), QStringLiteral("2")},
                                        {QStringLiteral("ClientType"), QStringLiteral("2")},
                                        {QStringLiteral("UserId"), u.getUserId()},
                                        {QStringLiteral("TotalCashAmt"), h.totalCash.yuan()},
                                        {QStringLiteral("RechargeAmt"), h.recharge.yuan()},
                                        {QStringLiteral("SOBId"), u.getSobId()}});
}

} // namespace ShiftApi
