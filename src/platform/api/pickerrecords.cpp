/*
 * Reads the rows of a product query into typed hits and writes the hit chosen as a product record.
 * The price is kept both as an amount and as the raw value, and chosen() writes the raw one.
 */
#include "api/pickerrecords.h"

#include "JsonRead.h"

namespace PickerRecords {

QVector<Hit> hits(const QJsonArray &products)
{
    QVector<Hit> out;
    out.reserve(products.size());
    // A row that is no object still gives a hit, with its fields read from an empty object, so hit
    // i stands for row i.
    for (const QJsonValue &v : products) {
        const QJsonObject p = v.toObject();
        const auto text = [&p](const char *key) { return Json::text(p, QLatin1String(key)); };
        Hit h;
        h.productId = text("ProductId");
        h.barCode = text("BarCode");
        h.productName = text("ProductName");
        h.unitId = text("UnitId");
        h.unitName = text("UnitName");
        h.mainUnitId = text("MainUnitId");
        h.mainUnitName = text("MainUnitName");
        h.unitRatio = Json::number(p, QStringLiteral("UnitRatio"));
        h.stock = Json::number(p, QStringLiteral("CurStoreCount"));
        h.price = Json::money(p, QStringLiteral("ProductSalePrice"));
        h.priceAsSent = p.value(QStringLiteral("ProductSalePrice"));
        h.canPoint = Json::flag(p, QStringLiteral("CanPoint"));
        out.append(h);
    }
    return out;
}

QJsonObject chosen(const Hit &hit, bool canPoint)
{
    // The price is read from the raw value and not from hit.price, so it is not rounded to the
    // fen: 1.255 goes out as 1.255. A value that is no number goes out unchanged instead of as 0.
    // CanPoint comes from the argument, not from hit.canPoint.
    return QJsonObject{
        {QStringLiteral("ProductId"), hit.productId},
        {QStringLiteral("UnitId"), hit.unitId},
        {QStringLiteral("UnitName"), hit.unitName},
        {QStringLiteral("UnitRatio"), hit.unitRatio},
        {QStringLiteral("MainUnitName"), hit.mainUnitName},
        {QStringLiteral("MainUnitId"), hit.mainUnitId},
        {QStringLiteral("BarCode"), hit.barCode},
        {QStringLiteral("ProductName"), hit.productName},
        {QStringLiteral("ProductSalePrice"), Json::isNumber(hit.priceAsSent)
                                                 ? QJsonValue(Json::number(hit.priceAsSent))
                                                 : hit.priceAsSent},
        {QStringLiteral("CurStoreCount"), hit.stock},
        {QStringLiteral("Discount"), QString()},
        {QStringLiteral("ProductRemark"), QString()},
        {QStringLiteral("QueryType"), 2},
        {QStringLiteral("CanPoint"), canPoint},
    };
}

} // namespace PickerRecords
