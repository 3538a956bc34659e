/*
 * Reads a product's JSON object into a LineRecord, one key per field, through readers for numbers,
 * money, flags and text. The insert row and the after-discount price are assigned only when the
 * object brings them, so that otherwise the record's own default stands. The activity group is
 * brought to text whichever of its two forms it arrives in.
 */
#include "sale/linerecord.h"

#include "sale/salecells.h"

#include <QJsonDocument>

namespace SalePricing {

namespace {

// Qt gives undefined for a missing key and null for an explicit null; both count as no value,
// while 0 and an empty string count as one.
bool hasValue(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

QString groupText(const QJsonObject &product)
{
    // The group may come as an object, kept as compact JSON text, or as text already, kept
    // unchanged. Anything else, such as an array, a number or null, reads as empty.
    const QJsonValue v = product.value(QStringLiteral("ActivityGroup"));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return v.isString() ? v.toString() : QString();
}

} // namespace

LineRecord LineRecord::fromJson(const QJsonObject &p)
{
    LineRecord r;
    // Tested by presence alone, so unlike with hasValue an explicit null still assigns the row.
    if (p.contains(QStringLiteral("InsertRow")))
        r.insertRow = detail::jInt(p, QStringLiteral("InsertRow"));
    r.salePrice = Json::number(p, QStringLiteral("ProductSalePrice"));
    r.discountRate = Json::number(p, QStringLiteral("DiscountRate"));
    r.count = Json::number(p, QStringLiteral("Count"));
    r.scaleAmt = Json::number(p, QStringLiteral("ScaleAmt"));
    r.unitRatio = Json::number(p, QStringLiteral("UnitRatio"));
    r.curStoreCount = Json::number(p, QStringLiteral("CurStoreCount"));
    r.activityDiscountRate = Json::number(p, QStringLiteral("ActivityDiscountRate"));
    // A price of 0 that was sent is taken as a price; only a missing or null one leaves the
    // default. The key's spelling must match the record's exactly.
    if (hasValue(p, QStringLiteral("AfterDicountPrice")))
        r.afterPrice = Json::money(p, QStringLiteral("AfterDicountPrice"));
    r.clientPrice = Json::money(p, QStringLiteral("ClientPrice"));
    r.fullAmt = Json::money(p, QStringLiteral("FullAmt"));
    r.disAmt = Json::money(p, QStringLiteral("DisAmt"));
    r.bindCoupon = Json::flag(p, QStringLiteral("isBindCoupon"));
    r.allowDiscount = Json::flag(p, QStringLiteral("IsAllowDiscount"));
    r.canPoint = Json::flag(p, QStringLiteral("CanPoint"));
    // Read as a number like the type codes after it, not through Json::flag like the three fields
    // above.
    r.haveClientPrice = detail::jInt(p, QStringLiteral("isHaveClientPrice"));
    r.favType = detail::jInt(p, QStringLiteral("FavType"));
    r.productType = detail::jInt(p, QStringLiteral("ProductType"));
    r.activityPriceType = detail::jInt(p, QStringLiteral("ActivityPriceType"));
    r.isDouble = detail::jInt(p, QStringLiteral("IsDouble"));
    r.activityIsEffect = detail::jInt(p, QStringLiteral("ActivityIsEffect"));
    r.meetActivity = detail::jInt(p, QStringLiteral("isMeetActivity"));
    r.remark = Json::text(p, QStringLiteral("ProductRemark"));
    r.barCode = Json::text(p, QStringLiteral("BarCode"));
    r.productName = Json::text(p, QStringLiteral("ProductName"));
    r.productId = Json::text(p, QStringLiteral("ProductId"));
    r.unitId = Json::text(p, QStringLiteral("UnitId"));
    r.unitName = Json::text(p, QStringLiteral("UnitName"));
    r.mainUnitName = Json::text(p, QStringLiteral("MainUnitName"));
    r.activityId = Json::text(p, QStringLiteral("ActivityId"));
    r.activityGroup = groupText(p);
    r.couponId = Json::text(p, QStringLiteral("CouponId"));
    return r;
}

} // namespace SalePricing
