#include "api/ShiftApi.h"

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

ServerReply handOver(const QJsonObject &request)
{
    return HttpClient::post(QStringLiteral("Sale/UserShift"), request);
}

} // namespace ShiftApi
