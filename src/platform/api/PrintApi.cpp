#include "api/PrintApi.h"

namespace PrintApi {

ServerReply settings(const QJsonObject &request)
{
    return HttpClient::post(QStringLiteral("Print/GetSettingByUserIdAndType"), request);
}

ServerReply receiptTemplate(const TemplateQuery &q)
{
    QJsonObject request{{QStringLiteral("ContactId"), q.contactId},
                        {QStringLiteral("UserId"), q.userId},
                        {QStringLiteral("SOBId"), q.sobId},
                        {QStringLiteral("WidthType"), q.widthType}};
    if (q.busiType)
        request.insert(QStringLiteral("BusiType"), q.busiType);
    return ServerReply::from(
        HttpClient::HttpRequest(q.apiHost + QStringLiteral("Print/GetPrintTemplate"), QString(),
                                ServerRequest::body(request), QString()));
}

} // namespace PrintApi
