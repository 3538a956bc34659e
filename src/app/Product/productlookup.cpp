#include "Product/productlookup.h"
#include "Product/productrules.h"

#include "JsonRead.h"

#include <QtDebug>

namespace ProductLookup {

ProductApi::Products byBarCode(const QJsonObject &request)
{
    ProductApi::Products found = ProductApi::byBarcode(request);
    if (!found.ok) {
        qWarning().noquote() << "查询商品失败:" << found.message;
        return found;
    }
    if (found.products.size() == 1) {
        QJsonObject only = found.products.first().toObject();
        only.insert(QStringLiteral("DiscountObj"),
                    ProductRules::normalisedDiscountObj(
                        only.value(QStringLiteral("DiscountObj")).toObject()));
        found.products[0] = only;
    }
    return found;
}

bool canPoint(const QString &productId, const QString &unitId)
{
    const ServerReply reply = ProductApi::canPoint(productId, unitId);
    if (!reply.ok)
        qWarning().noquote() << "查询商品是否支持积分失败:" + reply.message;
    return reply.ok && Json::flag(reply.dataObject(), QStringLiteral("IsSupport"));
}

void markCanPoint(QJsonArray &products,
                  const std::function<bool(const QString &, const QString &)> &ask)
{
    for (int i = 0; i < products.size(); ++i) {
        QJsonObject p = products.at(i).toObject();
        p.insert(QStringLiteral("CanPoint"), ask(Json::text(p, QStringLiteral("ProductId")),
                                                 Json::text(p, QStringLiteral("UnitId"))));
        products[i] = p;
    }
}

} // namespace ProductLookup
