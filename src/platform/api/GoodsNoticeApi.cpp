#include "api/GoodsNoticeApi.h"
#include "Session.h"

#include "AppProperty.h"

namespace GoodsNoticeApi {

ApiCall tips(const QString &lastDateTime)
{
    return {QStringLiteral("GoodsNotice/GetGoodsNoticeForTip"),
            ServerRequest::make({{QStringLiteral("LastDateTime"), lastDateTime}},
                                ServerRequest::Session)};
}

ApiCall markSeen()
{
    return {QStringLiteral("GoodsNotice/EditNoticeState"),
            ServerRequest::make(QJsonObject(), ServerRequest::WithAppId)};
}

ServerReply list(int page, int pageSize)
{
    return HttpClient::post(
        QStringLiteral("GoodsNotice/QueryGoodsNoticeList"),
        ServerRequest::make({{QStringLiteral("Page"), page}, {QStringLiteral("rp"), pageSize}},
                            ServerRequest::Session));
}

ServerReply detail(const QString &busiId, const QString &busiType)
{
    return HttpClient::post(QStringLiteral("GoodsNotice/QueryGoodsNoticeDetail"),
                            ServerRequest::make({{QStringLiteral("BusiId"), busiId},
                                                 {QStringLiteral("BusiType"), busiType}},
                                                ServerRequest::Session));
}

ServerReply confirm(const QString &busiId, const QString &busiType)
{
    // The account is the session's ContactId alone.
    return HttpClient::post(
        QStringLiteral("GoodsNotice/ConfirmGoods"),
        QJsonObject{{QStringLiteral("ContactId"), Session::current().login().ContactId},
                    {QStringLiteral("BusiId"), busiId},
                    {QStringLiteral("BusiType"), busiType}});
}

} // namespace GoodsNoticeApi
