/*
 * Covers the goods notices from the polled tip to the confirmed arrival. tips() and markSeen()
 * only build a request for the caller to post, while list(), detail() and confirm() post at once
 * and block until the reply is there. A listed notice supplies the busiId and busiType that
 * detail() and confirm() need to name it.
 */
#include "api/GoodsNoticeApi.h"
#include "Session.h"

#include "AppProperty.h"
#include "JsonRead.h"

#include <QJsonArray>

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

NoticePage list(int page, int pageSize)
{
    NoticePage r;
    // Only the ServerReply part is assigned, so the page's own fields keep their defaults. A
    // failed call therefore returns the server's reply with no notices and a total of 0.
    static_cast<ServerReply &>(r) = HttpClient::post(
        QStringLiteral("GoodsNotice/QueryGoodsNoticeList"),
        ServerRequest::make({{QStringLiteral("Page"), page}, {QStringLiteral("rp"), pageSize}},
                            ServerRequest::Session));
    if (!r.ok)
        return r;
    // The server's notices come with lower-camel keys.
    const QJsonObject data = r.dataObject();
    for (const QJsonValue &v : data.value(QStringLiteral("GoodsNoticeList")).toArray()) {
        const QJsonObject n = v.toObject();
        Notice notice;
        notice.busiId = Json::text(n, QStringLiteral("busiId"));
        notice.busiType = Json::wholeNumber(n.value(QStringLiteral("busiType")));
        notice.busiNo = Json::text(n, QStringLiteral("busiNo"));
        notice.auditDate = Json::text(n, QStringLiteral("auditDate"));
        notice.busiCount = Json::number(n, QStringLiteral("busiCount"));
        notice.csName = Json::text(n, QStringLiteral("csName"));
        r.notices.append(notice);
    }
    // The count of all open notices comes under "resultJson"; it can exceed the number of entries
    // on this page.
    r.total = Json::wholeNumber(data.value(QStringLiteral("resultJson")));
    return r;
}

// busiType goes out as text here and in confirm(), whereas Notice holds it as an int, so the
// caller converts it.
NoticeDetail detail(const QString &busiId, const QString &busiType)
{
    NoticeDetail r;
    static_cast<ServerReply &>(r) =
        HttpClient::post(QStringLiteral("GoodsNotice/QueryGoodsNoticeDetail"),
                         ServerRequest::make({{QStringLiteral("BusiId"), busiId},
                                              {QStringLiteral("BusiType"), busiType}},
                                             ServerRequest::Session));
    if (!r.ok)
        return r;
    for (const QJsonValue &v : r.dataObject().value(QStringLiteral("NoticeList")).toArray()) {
        const QJsonObject p = v.toObject();
        // The values fill NoticeGoods by position: bar code, product name, unit, count. Reordering
        // that struct's three text fields would still compile and mix them up.
        r.goods.append({Json::text(p, QStringLiteral("BarCode")),
                        Json::text(p, QStringLiteral("ProductName")),
                        Json::text(p, QStringLiteral("UnitName")),
                        Json::number(p, QStringLiteral("BusiCount"))});
    }
    return r;
}

// The body is put together by hand instead of by ServerRequest::make(), so none of the usual
// session or app fields are added to it here.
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
