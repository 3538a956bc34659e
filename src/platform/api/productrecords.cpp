#include "productrecords.h"

#include "JsonRead.h"

#include <QJsonDocument>

#include <cmath>

namespace ProductRecords {

namespace {

int whole(const QJsonObject &o, const QString &key)
{
    return static_cast<int>(std::trunc(Json::number(o, key)));
}

bool hasValue(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

QString groupText(const QJsonObject &product)
{
    const QJsonValue v = product.value(QStringLiteral("ActivityGroup"));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return v.isString() ? v.toString() : QString();
}

} // namespace

SalePricing::LineRecord lineRecord(const QJsonObject &p)
{
    SalePricing::LineRecord r;
    if (p.contains(QStringLiteral("InsertRow")))
        r.insertRow = whole(p, QStringLiteral("InsertRow"));
    r.salePrice = Json::number(p, QStringLiteral("ProductSalePrice"));
    r.discountRate = Json::number(p, QStringLiteral("DiscountRate"));
    r.count = Json::number(p, QStringLiteral("Count"));
    r.scaleAmt = Json::number(p, QStringLiteral("ScaleAmt"));
    r.unitRatio = Json::number(p, QStringLiteral("UnitRatio"));
    r.curStoreCount = Json::number(p, QStringLiteral("CurStoreCount"));
    r.activityDiscountRate = Json::number(p, QStringLiteral("ActivityDiscountRate"));
    if (hasValue(p, QStringLiteral("AfterDicountPrice")))
        r.afterPrice = Json::money(p, QStringLiteral("AfterDicountPrice"));
    r.clientPrice = Json::money(p, QStringLiteral("ClientPrice"));
    r.fullAmt = Json::money(p, QStringLiteral("FullAmt"));
    r.disAmt = Json::money(p, QStringLiteral("DisAmt"));
    r.bindCoupon = Json::flag(p, QStringLiteral("isBindCoupon"));
    r.allowDiscount = Json::flag(p, QStringLiteral("IsAllowDiscount"));
    r.canPoint = Json::flag(p, QStringLiteral("CanPoint"));
    r.haveClientPrice = whole(p, QStringLiteral("isHaveClientPrice"));
    r.favType = whole(p, QStringLiteral("FavType"));
    r.productType = whole(p, QStringLiteral("ProductType"));
    r.activityPriceType = whole(p, QStringLiteral("ActivityPriceType"));
    r.isDouble = whole(p, QStringLiteral("IsDouble"));
    r.activityIsEffect = whole(p, QStringLiteral("ActivityIsEffect"));
    r.meetActivity = whole(p, QStringLiteral("isMeetActivity"));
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

SalePricing::Product product(const QJsonObject &p)
{
    SalePricing::Product r;
    r.line = lineRecord(p);
    r.promotion = SalePricing::Promotion::read(p.value(QStringLiteral("DiscountObj")).toObject());
    r.scale = Json::flag(p, QStringLiteral("isScaleProduct"));
    r.weight = Json::number(p, QStringLiteral("ProductWeight"));
    r.queryType = whole(p, QStringLiteral("QueryType"));
    r.promotionUnanswered = whole(p, QStringLiteral("QueryClientIsSuccess")) == 1;
    return r;
}

SalePricing::LineEdit lineEdit(const QJsonObject &edit)
{
    SalePricing::LineEdit e;
    e.row = whole(edit, QStringLiteral("SelectRow"));
    const auto has = [&edit](const char *key) { return edit.contains(QLatin1String(key)); };
    const auto money = [&edit](const char *key) {
        return Json::money(edit, QString::fromLatin1(key));
    };
    if (has("Count"))
        e.count = Quantity::fromDouble(Json::number(edit, QStringLiteral("Count")));
    if (has("ProductSalePrice"))
        e.salePrice = money("ProductSalePrice");
    if (has("Discount"))
        e.discount = Rate::fromPercent(Json::number(edit, QStringLiteral("Discount")));
    if (has("AfterDiscountAmt"))
        e.afterPrice = money("AfterDiscountAmt");
    if (has("TotalAmt"))
        e.amount = money("TotalAmt");
    return e;
}

QJsonObject noCodeRecord(const SalePricing::LineRecord &line, double pointRule)
{
    return QJsonObject{
        {QStringLiteral("BarCode"), line.barCode},
        {QStringLiteral("ProductName"), line.productName},
        {QStringLiteral("Count"), line.count},
        {QStringLiteral("ProductSalePrice"), line.salePrice},
        {QStringLiteral("ProductRemark"), line.remark},
        {QStringLiteral("DiscountRate"), line.discountRate},
        {QStringLiteral("ProductId"), line.productId},
        {QStringLiteral("UnitId"), line.unitId},
        {QStringLiteral("CanPoint"), line.canPoint},
        {QStringLiteral("PointRule"), line.canPoint ? pointRule : 0},
        {QStringLiteral("IsAllowDiscount"), line.allowDiscount},
        {QStringLiteral("CurStoreCount"), line.curStoreCount},
    };
}

} // namespace ProductRecords
