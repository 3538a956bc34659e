/*
 * Turns the server's product rows into the pricing's typed records and writes promotions back as
 * JSON. found() keeps a row beside the product read from it; product() combines lineRecord() for
 * the line's fields with promotion() for DiscountObj. One table of key names serves both
 * directions of a promotion, so what was read as given is what can be written again. After the
 * first reading the row and the typed product are two copies, and scanned() and setCanPoint()
 * change both together.
 */
#include "productrecords.h"

#include "JsonRead.h"

#include <QJsonDocument>
#include <QLatin1String>

#include <cmath>

namespace ProductRecords {

namespace {

// Cuts toward zero rather than rounding: 2.9 gives 2 and -2.9 gives -2.
int whole(const QJsonObject &o, const QString &key)
{
    return static_cast<int>(std::trunc(Json::number(o, key)));
}

// Asks for presence, not for a useful value: 0, false and an empty text count as values, while a
// null counts as missing.
bool hasValue(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

// The group may come as an object or as text already. An object is written compactly, a text is
// kept as it is, and any other kind gives an empty text, from which giftGroups() reads no groups.
QString groupText(const QJsonObject &product)
{
    const QJsonValue v = product.value(QStringLiteral("ActivityGroup"));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return v.isString() ? v.toString() : QString();
}

// The groups as the text says them: text that is no JSON object says none.
SalePricing::GiftGroups giftGroups(const QString &text)
{
    SalePricing::GiftGroups groups;
    // A text that does not parse, an empty one included, gives an empty object, so both loops
    // below find nothing and the result has no groups.
    const QJsonObject group = QJsonDocument::fromJson(text.toUtf8()).object();
    for (const QJsonValue &v : group.value(QStringLiteral("GiftList")).toArray()) {
        const QJsonObject entry = v.toObject();
        groups.entries.append({Json::text(entry, QStringLiteral("GroupId")),
                               Json::text(entry, QStringLiteral("ProductList"))});
    }
    const QJsonObject lists = group.value(QStringLiteral("ProductList")).toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        // Taking the reference creates the group's entry at once, so a group whose list is empty
        // is still present, with no items.
        QList<SalePricing::GiftGroups::Item> &items = groups.items[it.key()];
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            // The last member is true for ProductType 2 and false for any other value, a missing
            // one included.
            items.append({Json::text(o, QStringLiteral("BarCode")),
                          Json::number(o, QStringLiteral("SaleCount")),
                          whole(o, QStringLiteral("ProductType")) == 2});
        }
    }
    return groups;
}

using SalePricing::Promotion;

struct Name
{
    Promotion::Key key;
    QLatin1String name;
};

// The link between a promotion's key flags and its JSON names. promotion() marks keys as given
// from this table and promotionJson() writes from it, so a new key needs a row here as well as a
// case in valueOf(); without the row it is neither marked nor written.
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

// Gives each field in the unit that promotion() reads: the rate in percent, amounts in yuan.
// Another unit here would change the value each time an object is written and read again.
QJsonValue valueOf(const Promotion &p, Promotion::Key key)
{
    switch (key) {
    case Promotion::TypeKey:
        return p.type;
    case Promotion::IsAllowDiscountKey:
        return p.allowDiscount;
    case Promotion::DiscountRateKey:
        return p.discountRate.percent();
    case Promotion::ProductPriceKey:
        return p.productPrice.yuan();
    case Promotion::ActivityIsEffectKey:
        return p.activityIsEffect;
    case Promotion::ActivityIdKey:
        return p.activityId;
    case Promotion::IsHaveClientPriceKey:
        return p.haveClientPrice;
    case Promotion::IsBindCouponKey:
        return p.bindCoupon;
    case Promotion::ClientPriceKey:
        return p.clientPrice.yuan();
    case Promotion::ProductTypeKey:
        return p.productType;
    case Promotion::DisTypeKey:
        return p.disType;
    case Promotion::FullAmtKey:
        return p.fullAmt.yuan();
    case Promotion::DisAmtKey:
        return p.disAmt.yuan();
    case Promotion::IsDoubleKey:
        return p.isDouble;
    }
    return QJsonValue();
}

} // namespace

Promotion promotion(const QJsonObject &o)
{
    const auto number = [&o](const char *key) { return Json::number(o, QLatin1String(key)); };
    const auto integer = [&o](const char *key) { return whole(o, QLatin1String(key)); };
    const auto flag = [&o](const char *key) { return Json::flag(o, QLatin1String(key)); };
    Promotion p;
    p.type = integer("Type");
    p.allowDiscount = flag("IsAllowDiscount");
    p.discountRate = Rate::fromPercent(number("DiscountRate"));
    p.productPrice = Json::unitPrice(o, QStringLiteral("ProductPrice"));
    p.activityIsEffect = number("ActivityIsEffect");
    p.activityId = Json::text(o, QStringLiteral("ActivityId"));
    p.haveClientPrice = number("isHaveClientPrice");
    p.bindCoupon = flag("isBindCoupon");
    p.clientPrice = Json::unitPrice(o, QStringLiteral("ClientPrice"));
    p.productType = integer("ProductType");
    p.disType = integer("DisType");
    p.fullAmt = Json::money(o, QStringLiteral("FullAmt"));
    p.disAmt = Json::money(o, QStringLiteral("DisAmt"));
    p.isDouble = number("IsDouble");
    // Records which keys were sent, apart from their values, so that a sent 0 differs from a
    // missing key. A key sent as null counts as given too: "Type": null is read as 0 and written
    // back as 0.
    for (const Name &n : kNames) {
        if (o.contains(n.name))
            p.given |= n.key;
    }
    return p;
}

QJsonObject promotionJson(const Promotion &p, Promotion::Keys keys)
{
    QJsonObject out;
    for (const Name &n : kNames) {
        // A key has to be both given by the server and asked for by the caller. If Type and
        // FullAmt were given and keys holds just TypeKey, the result has Type alone.
        if (p.has(n.key) && (keys & n.key) != 0)
            out.insert(n.name, valueOf(p, n.key));
    }
    return out;
}

void readSingleHitPromotion(QJsonArray &hits, Promotion::Keys keys)
{
    // An empty answer and a list of several hits are left untouched.
    if (hits.size() != 1)
        return;
    // toObject() returns a copy, so the changed hit has to be put back into the array at the end.
    // A hit without a DiscountObj gets an empty one, since reading an empty object marks no key as
    // given.
    QJsonObject only = hits.first().toObject();
    only.insert(
        QStringLiteral("DiscountObj"),
        promotionJson(promotion(only.value(QStringLiteral("DiscountObj")).toObject()), keys));
    hits[0] = only;
}

SalePricing::LineRecord lineRecord(const QJsonObject &p)
{
    SalePricing::LineRecord r;
    // Without the key the record keeps its own default row, where reading it regardless would
    // write 0.
    if (p.contains(QStringLiteral("InsertRow")))
        r.insertRow = whole(p, QStringLiteral("InsertRow"));
    r.salePrice = Json::unitPrice(p, QStringLiteral("ProductSalePrice"));
    r.discountRate = Json::number(p, QStringLiteral("DiscountRate"));
    r.count = Json::number(p, QStringLiteral("Count"));
    r.scaleAmt = Json::money(p, QStringLiteral("ScaleAmt"));
    r.unitRatio = Json::number(p, QStringLiteral("UnitRatio"));
    r.curStoreCount = Json::number(p, QStringLiteral("CurStoreCount"));
    r.activityDiscountRate =
        Rate::fromPercent(Json::number(p, QStringLiteral("ActivityDiscountRate")));
    // The after-price is set just when the server sent one, so a missing or null price can be told
    // from a price of 0, which is kept as 0.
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
    // Parsed from the text just stored, so the typed groups and the text kept on the line come
    // from the same source. The text must be set first.
    r.giftGroups = giftGroups(r.activityGroup);
    r.couponId = Json::text(p, QStringLiteral("CouponId"));
    return r;
}

SalePricing::Product product(const QJsonObject &p)
{
    SalePricing::Product r;
    r.line = lineRecord(p);
    // Without a DiscountObj this reads an empty object, which gives a promotion with no key marked
    // as given.
    r.promotion = promotion(p.value(QStringLiteral("DiscountObj")).toObject());
    r.scale = Json::flag(p, QStringLiteral("isScaleProduct"));
    r.weight = Json::number(p, QStringLiteral("ProductWeight"));
    r.queryType = whole(p, QStringLiteral("QueryType"));
    // Just the value 1 marks the promotion as unanswered; a missing key reads as 0 and so counts
    // as answered.
    r.promotionUnanswered = whole(p, QStringLiteral("QueryClientIsSuccess")) == 1;
    return r;
}

Found found(const QJsonObject &row)
{
    Found f;
    f.row = row;
    f.product = product(row);
    // Tested on the raw value, because the sale price in the line record is already a number and
    // can no longer show that the server sent something else.
    f.priceReadable = Json::isNumber(row.value(QStringLiteral("ProductSalePrice")));
    return f;
}

QList<Found> found(const QJsonArray &rows)
{
    QList<Found> out;
    out.reserve(rows.size());
    for (const QJsonValue &v : rows)
        out.append(found(v.toObject()));
    return out;
}

// Hands back the rows alone and drops the typed products, so a change made to a product but not to
// its row is lost here.
QJsonArray rows(const QList<Found> &found)
{
    QJsonArray out;
    for (const Found &f : found)
        out.append(f.row);
    return out;
}

Found scanned(const Found &hit)
{
    // The two keys are written on the row and on the product read from it alike: the
    // product is not read again at every scan.
    Found out = hit;
    // A weighed product gets 2, the value that the picker's chosen record carries as well; others
    // get 1.
    const int queryType = hit.row.value(QStringLiteral("isScaleProduct")).toBool() ? 2 : 1;
    out.row.insert(QStringLiteral("ProductRemark"), QString());
    out.row.insert(QStringLiteral("QueryType"), queryType);
    out.product.line.remark.clear();
    out.product.queryType = queryType;
    return out;
}

void setCanPoint(Found &hit, bool canPoint)
{
    // Changes the caller's record in place, unlike scanned(), which works on a copy. The row is
    // written too, so that a product read from it later gives the same answer.
    hit.row.insert(QStringLiteral("CanPoint"), canPoint);
    hit.product.line.canPoint = canPoint;
}

} // namespace ProductRecords
