/*
 * Asks whether products earn points, either for one product through ProductApi or for a whole JSON
 * array through a question the caller supplies.
 */
#include "Product/productlookup.h"

#include "JsonRead.h"

#include <QtDebug>

namespace ProductLookup {

bool canPoint(const QString &productId, const QString &unitId)
{
    const ProductApi::Answer reply = ProductApi::earnsPoints(productId, unitId);
    if (!reply.ok)
        qWarning().noquote() << "查询商品是否支持积分失败:" + reply.message;
    return reply.yes;
}

void markCanPoint(QJsonArray &products,
                  const std::function<bool(const QString &, const QString &)> &ask)
{
    for (int i = 0; i < products.size(); ++i) {
        QJsonObject p = products.at(i).toObject();
        p.insert(QStringLiteral("CanPoint"), ask(Json::text(p, QStringLiteral("ProductId")),
                                                 Json::text(p, QStringLiteral("UnitId"))));
        // toObject returned a copy, so the changed product has to be written back into its place.
        products[i] = p;
    }
}

} // namespace ProductLookup
