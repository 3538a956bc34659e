#include "Product/productlookup.h"
#include "Product/productrules.h"

#include "HttpClient.h"
#include "JsonRead.h"
#include "StringUtil.h"

#include <QJsonArray>
#include <QtDebug>

namespace ProductLookup {

QString byBarCode(const QJsonObject &request)
{
    const ServerReply reply =
        HttpClient::post(QStringLiteral("Product/QueryProductByBarCode"),
                         ServerRequest::make(request, ServerRequest::Session));
    if (!reply.ok) {
        qWarning().noquote() << "查询商品失败:" << reply.message;
        return StringUtil::QJsonToQString(Json::answer(false, reply.message));
    }
    QJsonArray list = reply.dataObject().value(QStringLiteral("ProductList")).toArray();
    if (list.size() == 1) {
        QJsonObject only = list.first().toObject();
        only.insert(QStringLiteral("DiscountObj"),
                    ProductRules::normalisedDiscountObj(
                        only.value(QStringLiteral("DiscountObj")).toObject()));
        list[0] = only;
    }
    QJsonObject answer = Json::answer(true, reply.message);
    answer.insert(QStringLiteral("Data"), list);
    return StringUtil::QJsonToQString(answer);
}

bool canPoint(const QString &productId, const QString &unitId)
{
    const ServerReply reply =
        HttpClient::post(QStringLiteral("Product/QueryProductCanPointMain"),
                         ServerRequest::make({{QStringLiteral("ProductId"), productId},
                                              {QStringLiteral("UnitId"), unitId}},
                                             ServerRequest::Session));
    if (!reply.ok)
        qWarning().noquote() << "查询商品是否支持积分失败:" + reply.message;
    return reply.ok && Json::flag(reply.dataObject(), QStringLiteral("IsSupport"));
}

void markCanPoint(QJsonObject &answer,
                  const std::function<bool(const QString &, const QString &)> &ask)
{
    QJsonArray products = answer.value(QStringLiteral("Data")).toArray();
    if (products.isEmpty())
        return;
    for (int i = 0; i < products.size(); ++i) {
        QJsonObject p = products.at(i).toObject();
        p.insert(QStringLiteral("CanPoint"), ask(Json::text(p, QStringLiteral("ProductId")),
                                                 Json::text(p, QStringLiteral("UnitId"))));
        products[i] = p;
    }
    answer.insert(QStringLiteral("Data"), products);
}

} // namespace ProductLookup
