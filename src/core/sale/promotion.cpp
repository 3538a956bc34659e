/*
 * Turns a product's promotion object into typed fields and back, so that a key the server left out
 * stays left out. read() fills the fields and sets a bit in `given` for each known key present;
 * toJson() writes the keys that are both given and asked for. readSingleHitPromotion() runs one
 * after the other to cut a lone hit's promotion down to the caller's keys.
 */
#include "sale/promotion.h"

#include "sale/salecells.h"

#include <QLatin1String>

namespace SalePricing {

namespace {

struct Name
{
    Promotion::Key key;
    QLatin1String name;
};

// Both directions walk this table: a key without a row is neither marked as given nor written,
// even if read() fills its field. A new key also needs its case in valueOf().
const Name kNames[] = {
    {Promotion::TypeKey, QLatin1String("Type")},
    {Promotion::IsAllowDiscountKey, QLatin1String("IsAllowDiscount")},
    {Promotion::DiscountRateKey, QLatin1String("DiscountRate")},
    {Promotion::ProductPriceKey, QLatin1String("ProductPrice")},
    {Promotion::ActivityIsEffectKey, QLatin1String("ActivityIsEffect")},
    {Promotion::ActivityIdKey, QLatin1String("ActivityId")},
    {Promotion::IsHaveClientPriceKey, QLatin1String("isHaveClientPrice")},
    {Promotion::IsBindCouponKey, QLatin1String("isBindCoupon")},
    {Promotion::ClientPriceKey, QLatin1String("ClientPrice")},
    {Promotion::ProductTypeKey, QLatin1String("ProductType")},
    {Promotion::DisTypeKey, QLatin1String("DisType")},
    {Promotion::FullAmtKey, QLatin1String("FullAmt")},
    {Promotion::DisAmtKey, QLatin1String("DisAmt")},
    {Promotion::IsDoubleKey, QLatin1String("IsDouble")},
};

QJsonValue valueOf(const Promotion &p, Promotion::Key key)
{
    switch (key) {
    case Promotion::TypeKey:
        return p.type;
    case Promotion::IsAllowDiscountKey:
        return p.allowDiscount;
    case Promotion::DiscountRateKey:
        return p.discountRate;
    case Promotion::ProductPriceKey:
        return p.productPrice;
    case Promotion::ActivityIsEffectKey:
        return p.activityIsEffect;
    case Promotion::ActivityIdKey:
        return p.activityId;
    case Promotion::IsHaveClientPriceKey:
        return p.haveClientPrice;
    case Promotion::IsBindCouponKey:
        return p.bindCoupon;
    case Promotion::ClientPriceKey:
        return p.clientPrice;
    case Promotion::ProductTypeKey:
        return p.productType;
    case Promotion::DisTypeKey:
        return p.disType;
    case Promotion::FullAmtKey:
        return p.fullAmt;
    case Promotion::DisAmtKey:
        return p.disAmt;
    case Promotion::IsDoubleKey:
        return p.isDouble;
    }
    // A table key without a case above would be written as null.
    return QJsonValue();
}

} // namespace

Promotion Promotion::read(const QJsonObject &o)
{
    const auto number = [&o](const char *key) { return Json::number(o, QLatin1String(key)); };
    const auto whole = [&o](const char *key) { return detail::jInt(o, QLatin1String(key)); };
    const auto flag = [&o](const char *key) { return Json::flag(o, QLatin1String(key)); };
    Promotion p;
    p.type = whole("Type");
    p.allowDiscount = flag("IsAllowDiscount");
    p.discountRate = number("DiscountRate");
    p.productPrice = number("ProductPrice");
    p.activityIsEffect = number("ActivityIsEffect");
    p.activityId = Json::text(o, QStringLiteral("ActivityId"));
    p.haveClientPrice = number("isHaveClientPrice");
    p.bindCoupon = flag("isBindCoupon");
    p.clientPrice = number("ClientPrice");
    p.productType = whole("ProductType");
    p.disType = whole("DisType");
    p.fullAmt = number("FullAmt");
    p.disAmt = number("DisAmt");
    p.isDouble = number("IsDouble");
    // Presence counts, not the value: a key sent as null or 0 is still given, which its field
    // alone could not tell from one left out.
    for (const Name &n : kNames) {
        if (o.contains(n.name))
            p.given |= n.key;
    }
    return p;
}

QJsonObject Promotion::toJson(Keys keys) const
{
    QJsonObject out;
    for (const Name &n : kNames) {
        // With Type and FullAmt given (1 | 2048), ReturnKeys lets Type through and drops FullAmt.
        if (has(n.key) && (keys & n.key) != 0)
            out.insert(n.name, valueOf(*this, n.key));
    }
    return out;
}

void readSingleHitPromotion(QJsonArray &hits, Promotion::Keys keys)
{
    // No hit or several: the array stays as it came, unknown keys included.
    if (hits.size() != 1)
        return;
    QJsonObject only = hits.first().toObject();
    // A hit without a DiscountObj gets an empty one, as a missing value reads as an empty object.
    only.insert(QStringLiteral("DiscountObj"),
                Promotion::read(only.value(QStringLiteral("DiscountObj")).toObject()).toJson(keys));
    // `only` is a copy, so the hit changes once it is put back.
    hits[0] = only;
}

} // namespace SalePricing
