#include "api/PrintApi.h"

#include "AccountData.h"

namespace PrintApi {

ServerReply settings()
{
    return HttpClient::post(
        QStringLiteral("Print/GetSettingByUserIdAndType"),
        ServerRequest::make({{QStringLiteral("ClientType"), QStringLiteral("1")}},
                            ServerRequest::WithUser));
}

ServerReply saveSettings(const SavedSettings &s)
{
    QJsonObject request = ServerRequest::make(
        {
            {QStringLiteral("ClientType"), QStringLiteral("1")},
            {QStringLiteral("PrintName"), s.printName},
            {QStringLiteral("WidthType"), QString::number(s.widthType)},
            {QStringLiteral("TopTitle"), s.topTitle},
            {QStringLiteral("BottomTitle"), s.bottomTitle},
        },
        ServerRequest::WithUser);
    if (s.withSwitch) {
        request.insert(QStringLiteral("NowPrint"), QString::number(s.nowPrint));
        request.insert(QStringLiteral("PrintIP"), s.printIp);
    }
    return AccountData::savePrintSet(request);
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
