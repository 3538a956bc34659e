// Product area of the local back office: barcode and keyword look-ups, the product
// browser with its categories, unit prices, and the promotion of each product.
//
// Seed layout (seed/products.json, one row per product, prices in yuan, stock in main
// units): ProductId, ProductCode, ProductName, ClassId, BarCode, UnitId, UnitName,
// ProductSalePrice, CurStoreCount, ProductState (1 active, 0 disabled), IsAllowDiscount,
// IsAllowPoints, optional IsWeigh (sold by a scale label whose 5-digit code is the
// barcode), IsNoCode (the price-only product P0000, never found by a search),
// SecondUnit {UnitId, UnitName, BarCode, UnitRatio, ProductSalePrice} and Promotion
// {Type, DiscountRate, ProductPrice, ActivityId, ProductType, ClientPrice,
// isHaveClientPrice}. Activities (seed/activities.json) hold what products of one
// activity share: dates, coupon binding, gift groups and full-reduction terms.
//
// The till reads the promotion object with every number as text and the two flags as
// booleans, so DiscountObj is built that way; the other product keys keep their JSON
// types.

#include "backoffice.h"
#include "indexes.h"
#include "request.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace backoffice {

namespace {

const QString kProducts = QStringLiteral("products");
const QString kActivities = QStringLiteral("activities");
const QString kClasses = QStringLiteral("productclasses");

// An activity runs when it exists, is not deleted and today lies within its dates.
bool activityRunning(const QJsonObject &activity, const QString &now)
{
    if (activity.isEmpty() || activity.value(QStringLiteral("IsDeleted")).toBool())
        return false;
    const QString start = text(activity, QStringLiteral("StartDate"));
    const QString end = text(activity, QStringLiteral("EndDate"));
    return (start.isEmpty() || start <= now) && (end.isEmpty() || now <= end);
}

// One sellable unit of a product: the main unit, or the second unit when asked for.
struct Unit
{
    QString unitId;
    QString unitName;
    QString barCode;
    double ratio = 1;
    double price = 0;
    QJsonValue priceAnswer; // the price as answered
    bool second = false;
    bool allowDiscount = true;
    bool allowPoints = true;
    QJsonObject promotion;
};

// A stored price as it is answered: its number, or the stored value itself when that is
// no number ("NaN", "abc"), so that the till refuses the product rather than sell it at
// 0.00. A price never stored is 0.
QJsonValue storedPrice(const QJsonObject &o)
{
    const QJsonValue v = o.value(QStringLiteral("ProductSalePrice"));
    double d = 0;
    if (v.isUndefined() || v.isNull() || asNumber(v, &d))
        return d;
    return v;
}

Unit mainUnit(const QJsonObject &p)
{
    Unit u;
    u.unitId = text(p, QStringLiteral("UnitId"));
    u.unitName = text(p, QStringLiteral("UnitName"));
    u.barCode = text(p, QStringLiteral("BarCode"));
    u.price = number(p, QStringLiteral("ProductSalePrice"));
    u.priceAnswer = storedPrice(p);
    u.allowDiscount = p.value(QStringLiteral("IsAllowDiscount")).toBool(true);
    u.allowPoints = p.value(QStringLiteral("IsAllowPoints")).toBool(true);
    u.promotion = p.value(QStringLiteral("Promotion")).toObject();
    return u;
}

bool hasSecondUnit(const QJsonObject &p)
{
    return p.value(QStringLiteral("SecondUnit")).isObject();
}

Unit secondUnit(const QJsonObject &p)
{
    const QJsonObject s = p.value(QStringLiteral("SecondUnit")).toObject();
    Unit u;
    u.unitId = text(s, QStringLiteral("UnitId"));
    u.unitName = text(s, QStringLiteral("UnitName"));
    u.barCode = text(s, QStringLiteral("BarCode"));
    u.ratio = number(s, QStringLiteral("UnitRatio"), 1);
    u.price = number(s, QStringLiteral("ProductSalePrice"));
    u.priceAnswer = storedPrice(s);
    u.second = true;
    u.allowDiscount = s.contains(QStringLiteral("IsAllowDiscount"))
                          ? s.value(QStringLiteral("IsAllowDiscount")).toBool()
                          : p.value(QStringLiteral("IsAllowDiscount")).toBool(true);
    u.allowPoints = s.contains(QStringLiteral("IsAllowPoints"))
                        ? s.value(QStringLiteral("IsAllowPoints")).toBool()
                        : p.value(QStringLiteral("IsAllowPoints")).toBool(true);
    // A promotion belongs to the unit it was set up for.
    u.promotion = s.value(QStringLiteral("Promotion")).toObject();
    return u;
}

// The second unit when its `key` (id or barcode) is the one asked for, else the main
// unit: an empty or unknown value (the no-code line sends an all-zero unit id) names
// the main unit.
Unit unitWhere(const QJsonObject &p, QString Unit::*key, const QString &value)
{
    if (hasSecondUnit(p)) {
        const Unit s = secondUnit(p);
        if (!value.isEmpty() && s.*key == value)
            return s;
    }
    return mainUnit(p);
}

Unit unitById(const QJsonObject &p, const QString &unitId)
{
    return unitWhere(p, &Unit::unitId, unitId);
}

Unit unitByBarCode(const QJsonObject &p, const QString &barCode)
{
    return unitWhere(p, &Unit::barCode, barCode);
}

// What the till needs to price a unit: one promotion kind with its terms, all as the
// server sends them (numbers as text). A promotion whose activity is not running is no
// promotion at all.
struct Promotion
{
    int type = 0;
    QJsonObject activity;
    bool bindCoupon = false;
    QJsonObject discountObj;
};

// Whom a look-up is made for: the till names the bound member by its id and sends an
// empty one for a guest. A member of the shop brings its own discount rate.
struct Buyer
{
    bool member = false;
    bool known = false;
    double rate = 100;
};

Buyer buyerOf(const Store &store, const QJsonObject &body)
{
    Buyer b;
    const QString id = fieldText(body, {QStringLiteral("ClientId")}).trimmed();
    b.member = !id.isEmpty();
    const QJsonObject m =
        b.member ? store.find(QStringLiteral("members"), QStringLiteral("clientid"), id)
                 : QJsonObject();
    b.known = !m.isEmpty();
    b.rate = number(m, QStringLiteral("discountrate"), 100);
    return b;
}

Promotion promotionOf(const Store &store, const Unit &unit, const QString &now, const Buyer &buyer)
{
    const bool member = buyer.member;
    const QJsonObject src = unit.promotion;
    Promotion pr;
    pr.type = static_cast<int>(number(src, QStringLiteral("Type"), 0));
    // A member discount is the members' own: a guest pays the plain price. A member price
    // still travels with a guest's product, because the till shows it only while a member
    // is bound and keeps it for a member bound later.
    if (pr.type == 7 && !member)
        pr.type = 0;
    const QString activityId = text(src, QStringLiteral("ActivityId"));
    const bool needsActivity = pr.type == 3 || pr.type == 4 || pr.type == 5;
    if (needsActivity) {
        pr.activity = store.find(kActivities, QStringLiteral("ActivityId"), activityId);
        if (!activityRunning(pr.activity, now)) {
            pr.type = 0;
            pr.activity = QJsonObject();
        }
    }
    pr.bindCoupon = pr.activity.value(QStringLiteral("IsBindCoupon")).toBool();

    const double salePrice = unit.price;
    double rate = 100;
    double price = salePrice;
    double clientPrice = number(src, QStringLiteral("ClientPrice"), 0);
    int haveClientPrice = static_cast<int>(number(src, QStringLiteral("isHaveClientPrice"), 0));
    int productType = 0;
    int disType = 0;
    double fullAmt = 0;
    double disAmt = 0;
    int isDouble = 0;
    switch (pr.type) {
    case 1:
        price = number(src, QStringLiteral("ProductPrice"), salePrice);
        break;
    case 3:
        rate = number(src, QStringLiteral("DiscountRate"), 100);
        break;
    case 4:
        productType = static_cast<int>(number(src, QStringLiteral("ProductType"), 1));
        break;
    case 5:
        disType = static_cast<int>(number(pr.activity, QStringLiteral("DisType"), 1));
        fullAmt = number(pr.activity, QStringLiteral("FullAmt"));
        disAmt = number(pr.activity, QStringLiteral("DisAmt"));
        isDouble = static_cast<int>(number(pr.activity, QStringLiteral("IsDouble")));
        break;
    case 6:
        price = number(src, QStringLiteral("ProductPrice"), salePrice);
        clientPrice = price;
        haveClientPrice = 1;
        break;
    case 7:
        rate = number(src, QStringLiteral("DiscountRate"), 100);
        break;
    default:
        break;
    }
    // A member's discount is the member's own rate, on every discountable product that has
    // no other promotion: the same rate the till gives such a line when the member is
    // bound after the scan, so one member pays one price whatever the order. A member
    // the shop does not know has no rate: the product's own terms stand.
    const bool otherPromotion = pr.type >= 1 && pr.type <= 6;
    if (buyer.known && unit.allowDiscount && !otherPromotion) {
        pr.type = buyer.rate != 100 ? 7 : 0;
        rate = buyer.rate;
    }
    // Only activities that need no coupon are in effect before the till binds one.
    const int effect = needsActivity && pr.type != 0 && !pr.bindCoupon ? 1 : 0;

    pr.discountObj = QJsonObject{
        {QStringLiteral("Type"), QString::number(pr.type)},
        {QStringLiteral("IsAllowDiscount"), unit.allowDiscount},
        {QStringLiteral("DiscountRate"), numberText(rate, 4, Decimals::Trimmed)},
        {QStringLiteral("ProductPrice"), moneyText(price)},
        {QStringLiteral("ActivityIsEffect"), QString::number(effect)},
        {QStringLiteral("ActivityId"),
         pr.type == 0 ? QString() : text(pr.activity, QStringLiteral("ActivityId"))},
        {QStringLiteral("isHaveClientPrice"), QString::number(haveClientPrice)},
        {QStringLiteral("isBindCoupon"), pr.bindCoupon},
        {QStringLiteral("ClientPrice"), moneyText(clientPrice)},
        {QStringLiteral("ProductType"), QString::number(productType)},
        {QStringLiteral("DisType"), QString::number(disType)},
        {QStringLiteral("FullAmt"), moneyText(fullAmt)},
        {QStringLiteral("DisAmt"), moneyText(disAmt)},
        {QStringLiteral("IsDouble"), QString::number(isDouble)},
    };
    return pr;
}

// The product record of the barcode query (the till's ProductInfo) for one unit.
QJsonObject productInfo(const Store &store, const QJsonObject &p, const Unit &u, const QString &now,
                        const Buyer &member)
{
    const Unit main = mainUnit(p);
    const bool twoUnits = hasSecondUnit(p);
    const Promotion pr = promotionOf(store, u, now, member);
    QString group;
    if (pr.type == 4) {
        const QJsonObject g = pr.activity.value(QStringLiteral("ActivityGroup")).toObject();
        if (!g.isEmpty())
            group = QString::fromUtf8(QJsonDocument(g).toJson(QJsonDocument::Compact));
    }
    const QString mainName = twoUnits ? main.unitName : QString();
    return QJsonObject{
        {QStringLiteral("ProductId"), text(p, QStringLiteral("ProductId"))},
        {QStringLiteral("ProductCode"), text(p, QStringLiteral("ProductCode"))},
        {QStringLiteral("ProductName"), text(p, QStringLiteral("ProductName"))},
        {QStringLiteral("ClassId"), text(p, QStringLiteral("ClassId"))},
        {QStringLiteral("BarCode"), u.barCode},
        {QStringLiteral("UnitId"), u.unitId},
        {QStringLiteral("UnitName"), u.unitName},
        {QStringLiteral("UnitRatio"), u.ratio},
        {QStringLiteral("MainUnitId"), main.unitId},
        {QStringLiteral("MainUnitName"), mainName},
        {QStringLiteral("UnitMainName"), mainName},
        {QStringLiteral("ProductSalePrice"), u.priceAnswer},
        {QStringLiteral("CurStoreCount"), number(p, QStringLiteral("CurStoreCount"))},
        {QStringLiteral("ProductState"),
         static_cast<int>(number(p, QStringLiteral("ProductState"), 1))},
        {QStringLiteral("IsAllowDiscount"), u.allowDiscount},
        {QStringLiteral("IsAllowPoints"), u.allowPoints},
        {QStringLiteral("CanPoint"), u.allowPoints},
        {QStringLiteral("IsWeigh"), p.value(QStringLiteral("IsWeigh")).toBool()},
        {QStringLiteral("ProductRemark"), QString()},
        {QStringLiteral("Type"), pr.type},
        {QStringLiteral("ProductPrice"),
         pr.discountObj.value(QStringLiteral("ProductPrice")).toString().toDouble()},
        {QStringLiteral("DiscountRate"), 100},
        {QStringLiteral("DiscountObj"), pr.discountObj},
        {QStringLiteral("ActivityGroup"), group},
        {QStringLiteral("CouponId"),
         pr.bindCoupon ? text(pr.activity, QStringLiteral("ActivityId")) : QString()},
    };
}

QJsonObject findProduct(const Store &store, const QString &productId)
{
    if (productId.isEmpty())
        return QJsonObject();
    return store.find(kProducts, QStringLiteral("ProductId"), productId);
}

// A unit a product search found: the product's place in the list and which unit.
struct Hit
{
    int pos;
    bool second;
};

bool sellable(const ProductFacts &f)
{
    return f.active && !f.noCode;
}

// A scanned code names exactly the units whose barcode or product code it is; only
// when nothing matches exactly does it become a search (barcode prefix, name or code
// containing it), so one scan of a full barcode gives one product. The units are in the
// order of the products, the main unit first. A scan is answered from the index of codes;
// only a search goes through the facts of every product.
QVector<Hit> searchProducts(const ProductIndex &index, const QString &key)
{
    QVector<Hit> found;
    if (!key.isEmpty()) {
        for (int pos : index.withCode(key)) {
            const ProductFacts &f = index.facts(pos);
            if (!sellable(f))
                continue;
            if (f.barCode == key || f.code == key)
                found.append(Hit{pos, false});
            if (f.twoUnits && f.secondBarCode == key)
                found.append(Hit{pos, true});
        }
        if (!found.isEmpty())
            return found;
    }
    for (int pos = 0; pos < index.size(); ++pos) {
        const ProductFacts &f = index.facts(pos);
        if (!sellable(f))
            continue;
        if (key.isEmpty()) {
            found.append(Hit{pos, false});
            continue;
        }
        if (f.barCode.startsWith(key) || f.name.contains(key, Qt::CaseInsensitive) ||
            f.code.startsWith(key))
            found.append(Hit{pos, false});
        if (f.twoUnits && f.secondBarCode.startsWith(key))
            found.append(Hit{pos, true});
    }
    return found;
}

// Category ids under a category, itself included.
void collectClassIds(const QJsonArray &classes, const QString &root, bool inside, QStringList *out)
{
    for (const QJsonValue &v : classes) {
        const QJsonObject c = v.toObject();
        const bool here = inside || text(c, QStringLiteral("ClassId")) == root;
        if (here)
            out->append(text(c, QStringLiteral("ClassId")));
        collectClassIds(c.value(QStringLiteral("List")).toArray(), root, here, out);
    }
}

bool classPath(const QJsonArray &classes, const QString &id, QStringList *path)
{
    for (const QJsonValue &v : classes) {
        const QJsonObject c = v.toObject();
        path->append(text(c, QStringLiteral("ClassName")));
        if (text(c, QStringLiteral("ClassId")) == id)
            return true;
        if (classPath(c.value(QStringLiteral("List")).toArray(), id, path))
            return true;
        path->removeLast();
    }
    return false;
}

QJsonObject queryByBarCode(Context &c)
{
    QString error;
    QString barCode;
    QString searchKey;
    if (!readText(c.body, QStringLiteral("BarCode"), false, &barCode, &error) ||
        !readText(c.body, QStringLiteral("SearchKey"), false, &searchKey, &error))
        return fail(error);
    if (!c.body.contains(QStringLiteral("BarCode")) &&
        !c.body.contains(QStringLiteral("SearchKey")))
        return fail(QStringLiteral("缺少参数BarCode"));
    int pageSize = 0;
    int nowPage = 1;
    if (!readInt(c.body, QStringLiteral("PageSize"), 0, &pageSize, &error) ||
        !readInt(c.body, QStringLiteral("NowPage"), 1, &nowPage, &error))
        return fail(error);
    const QString key = (searchKey.trimmed().isEmpty() ? barCode : searchKey).trimmed();
    const QVector<Hit> found = searchProducts(c.store.productIndex(), key);
    // Only the products of the page are made up.
    const QString now = localStamp(c.now);
    const Buyer buyer = buyerOf(c.store, c.body);
    const PageSpan span = pageSpan(found.size(), nowPage, pageSize);
    QJsonArray page;
    for (int i = span.first; i < span.end; ++i) {
        const QJsonObject p = c.store.row(kProducts, found.at(i).pos);
        page.append(
            productInfo(c.store, p, found.at(i).second ? secondUnit(p) : mainUnit(p), now, buyer));
    }
    return ok(QJsonObject{{QStringLiteral("ProductList"), page},
                          {QStringLiteral("CountObj"), found.size()}});
}

// The promotion of each product asked for, as a flat object of texts. Products the
// shop does not have are left out, so an unknown product reads as "no promotion".
QJsonObject queryListDiscount(Context &c)
{
    QJsonArray asked;
    const QJsonValue list = c.body.value(QStringLiteral("ProductList"));
    if (list.isArray()) {
        asked = list.toArray();
    } else if (!list.isUndefined() && !list.isNull()) {
        return fail(QStringLiteral("参数ProductList应为数组"));
    } else if (c.body.contains(QStringLiteral("ProductId"))) {
        asked.append(c.body);
    } else {
        return fail(QStringLiteral("缺少参数ProductList"));
    }
    const QString now = localStamp(c.now);
    const Buyer member = buyerOf(c.store, c.body);
    QJsonArray out;
    for (const QJsonValue &v : asked) {
        if (!v.isObject())
            return fail(QStringLiteral("参数ProductList的元素应为对象"));
        const QJsonObject item = v.toObject();
        const QJsonObject p = findProduct(c.store, text(item, QStringLiteral("ProductId")));
        if (p.isEmpty())
            continue;
        const QString unitId = text(item, QStringLiteral("UnitId"));
        const Unit u = unitId.isEmpty() ? unitByBarCode(p, text(item, QStringLiteral("BarCode")))
                                        : unitById(p, unitId);
        QJsonObject row = promotionOf(c.store, u, now, member).discountObj;
        row.insert(QStringLiteral("ProductId"), text(p, QStringLiteral("ProductId")));
        row.insert(QStringLiteral("UnitId"), u.unitId);
        row.insert(QStringLiteral("BarCode"), u.barCode);
        out.append(row);
    }
    return ok(QJsonObject{{QStringLiteral("ProductList"), out}});
}

// The single-unit queries: the product a request names by "ProductId" and its unit,
// named by `unitKey` ("UnitId" or "BarCode") and matched on `match`. A key of the
// wrong kind or an unknown product is refused before `answer` is asked.
using UnitAnswer = QJsonObject (*)(const QJsonObject &product, const Unit &unit);

Handler unitQuery(const QString &unitKey, QString Unit::*match, UnitAnswer answer)
{
    return [unitKey, match, answer](Context &c) {
        QString error;
        QString productId;
        QString unitValue;
        if (!readText(c.body, QStringLiteral("ProductId"), true, &productId, &error) ||
            !readText(c.body, unitKey, false, &unitValue, &error))
            return fail(error);
        const QJsonObject p = findProduct(c.store, productId);
        if (p.isEmpty())
            return fail(QStringLiteral("商品不存在：%1").arg(productId));
        return answer(p, unitWhere(p, match, unitValue));
    };
}

QJsonObject canPointMain(const QJsonObject &, const Unit &u)
{
    return ok(QJsonObject{{QStringLiteral("IsSupport"), u.allowPoints}});
}

QJsonObject productDiscount(const QJsonObject &, const Unit &u)
{
    return ok(QJsonObject{{QStringLiteral("IsAllowDiscount"), u.allowDiscount}});
}

QJsonObject canPointAndDiscount(const QJsonObject &p, const Unit &u)
{
    return ok(QJsonObject{
        {QStringLiteral("BarCode"), u.barCode},
        {QStringLiteral("ProductState"),
         static_cast<int>(number(p, QStringLiteral("ProductState"), 1))},
        {QStringLiteral("ProductSalePrice"), u.priceAnswer},
        {QStringLiteral("IsAllowDiscount"), u.allowDiscount},
        {QStringLiteral("IsAllowPoints"), u.allowPoints},
        {QStringLiteral("UnitId"), u.unitId},
        {QStringLiteral("UnitName"), u.unitName},
    });
}

QJsonObject classList(Context &c)
{
    return ok(QJsonObject{{QStringLiteral("List"), c.store.list(kClasses)}});
}

QJsonObject classLocation(Context &c)
{
    QString error;
    QString classId;
    if (!readText(c.body, QStringLiteral("ClassId"), true, &classId, &error))
        return fail(error);
    QStringList path;
    if (classId.isEmpty())
        return ok(QJsonObject{{QStringLiteral("LocationName"), QStringLiteral("全部分类")}});
    if (!classPath(c.store.list(kClasses), classId, &path))
        return fail(QStringLiteral("分类不存在：%1").arg(classId));
    return ok(QJsonObject{{QStringLiteral("LocationName"), path.join(QStringLiteral(" > "))}});
}

// The product browser. ProductState "1" lists the disabled products too, "0" only the
// active ones.
QJsonObject productList(Context &c)
{
    QString error;
    QString key;
    QString classId;
    QString stateText;
    if (!readText(c.body, QStringLiteral("SearchKey"), false, &key, &error) ||
        !readText(c.body, QStringLiteral("ClassId"), false, &classId, &error))
        return fail(error);
    const QJsonValue state = c.body.value(QStringLiteral("ProductState"));
    if (state.isString())
        stateText = state.toString();
    else if (state.isDouble())
        stateText = QString::number(state.toInt());
    else if (!state.isUndefined() && !state.isNull())
        return fail(QStringLiteral("参数ProductState应为文本"));
    int pageNo = 1;
    int pageSize = 12;
    if (!readInt(c.body, QStringLiteral("NowPage"), 0, &pageNo, &error) ||
        !readInt(c.body, QStringLiteral("PageSize"), 0, &pageSize, &error))
        return fail(error);
    if (pageNo <= 0 && !readInt(c.body, QStringLiteral("Page"), 1, &pageNo, &error))
        return fail(error);
    if (pageSize <= 0 && !readInt(c.body, QStringLiteral("rp"), 12, &pageSize, &error))
        return fail(error);
    if (pageSize <= 0)
        return fail(QStringLiteral("每页数量必须大于0"));

    QStringList classes;
    if (!classId.isEmpty()) {
        collectClassIds(c.store.list(kClasses), classId, false, &classes);
        if (classes.isEmpty())
            return fail(QStringLiteral("分类不存在：%1").arg(classId));
    }
    const bool withDisabled = stateText == QStringLiteral("1");
    key = key.trimmed();

    // The products are chosen on the facts the index keeps; only the rows of the page
    // are made.
    const ProductIndex &index = c.store.productIndex();
    QVector<int> matched;
    for (int pos = 0; pos < index.size(); ++pos) {
        const ProductFacts &f = index.facts(pos);
        if (f.noCode || (!withDisabled && !f.active))
            continue;
        if (!classes.isEmpty() && !classes.contains(f.classId))
            continue;
        if (!key.isEmpty() && !f.barCode.contains(key) &&
            !(f.twoUnits && f.secondBarCode.contains(key)) &&
            !f.name.contains(key, Qt::CaseInsensitive) && !f.code.contains(key))
            continue;
        matched.append(pos);
    }
    const PageSpan span = pageSpan(matched.size(), pageNo, pageSize);
    QJsonArray rows;
    for (int i = span.first; i < span.end; ++i) {
        const QJsonObject p = c.store.row(kProducts, matched.at(i));
        const Unit main = mainUnit(p);
        const Unit second = hasSecondUnit(p) ? secondUnit(p) : Unit();
        const auto tick = [](bool b) { return b ? QStringLiteral("√") : QString(); };
        rows.append(QJsonObject{
            {QStringLiteral("barcode"), main.barCode},
            {QStringLiteral("classid"), text(p, QStringLiteral("ClassId"))},
            {QStringLiteral("stockcount"), number(p, QStringLiteral("CurStoreCount"))},
            {QStringLiteral("isAllowDiscount"), tick(main.allowDiscount)},
            {QStringLiteral("isallowpoints"), tick(main.allowPoints)},
            {QStringLiteral("productid"), text(p, QStringLiteral("ProductId"))},
            {QStringLiteral("productname"), text(p, QStringLiteral("ProductName"))},
            {QStringLiteral("productsaleprice"), main.priceAnswer},
            {QStringLiteral("productstate"), index.facts(matched.at(i)).active ? 1 : 0},
            {QStringLiteral("unitid"), main.unitId},
            {QStringLiteral("unitid1"), second.unitId},
            {QStringLiteral("unitname"), main.unitName},
            {QStringLiteral("unitname1"), second.unitName},
            {QStringLiteral("unitratio"), hasSecondUnit(p) ? second.ratio : 1.0},
        });
    }
    return ok(QJsonObject{{QStringLiteral("ProductList"), rows},
                          {QStringLiteral("CountObj"), matched.size()}});
}

} // namespace

CatalogPrice catalogPrice(const Store &store, const QString &productId, const QString &unitId,
                          const QString &clientId, const QString &now)
{
    CatalogPrice out;
    const QJsonObject p = findProduct(store, productId);
    if (p.isEmpty())
        return out;
    out.known = true;
    out.priceFree = p.value(QStringLiteral("IsNoCode")).toBool();
    const Unit u = unitById(p, unitId);
    out.list = u.price;
    double lowest = u.price;
    const auto lower = [&lowest](double price) { lowest = std::min(lowest, price); };

    // The member's own rate; a promotion's rate may be taken on top of it where the shop
    // folds the two.
    const QJsonObject member =
        clientId.isEmpty()
            ? QJsonObject()
            : store.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId);
    const double memberRate = !member.isEmpty() && u.allowDiscount
                                  ? number(member, QStringLiteral("discountrate"), 100)
                                  : 100;
    const bool fold = text(store.find(QStringLiteral("sysconfig"), QStringLiteral("ConfigCode"),
                                      QStringLiteral("IsAllowMemberFold")),
                           QStringLiteral("ConfigValue")) == QLatin1String("1");
    lower(u.price * std::min(memberRate, 100.0) / 100);

    const QJsonObject promo = u.promotion;
    const int type = static_cast<int>(number(promo, QStringLiteral("Type"), 0));
    const bool needsActivity = type == 3 || type == 4 || type == 5;
    const bool running =
        !needsActivity || activityRunning(store.find(kActivities, QStringLiteral("ActivityId"),
                                                     text(promo, QStringLiteral("ActivityId"))),
                                          now);
    if (!running)
        return out.withLowest(lowest);
    if (number(promo, QStringLiteral("isHaveClientPrice"), 0) == 1 && !member.isEmpty())
        lower(number(promo, QStringLiteral("ClientPrice"), u.price));
    switch (type) {
    case 1:
        lower(number(promo, QStringLiteral("ProductPrice"), u.price));
        break;
    case 6:
        if (!member.isEmpty())
            lower(number(promo, QStringLiteral("ProductPrice"), u.price));
        break;
    case 3:
    case 7: {
        if (type == 7 && member.isEmpty())
            break;
        const double rate = std::min(number(promo, QStringLiteral("DiscountRate"), 100), 100.0);
        lower(u.price * rate / 100);
        if (fold)
            lower(u.price * rate / 100 * std::min(memberRate, 100.0) / 100);
        break;
    }
    case 4:
        // A gift activity gives its gift away.
        lower(0);
        break;
    default:
        break;
    }
    return out.withLowest(lowest);
}

double fullReductionBound(const Store &store, double total, const QString &now)
{
    // Each running activity as if the whole bill took part in it: more than any bill can
    // get, never less.
    double bound = 0;
    for (const QJsonValue &v : store.list(kActivities)) {
        const QJsonObject a = v.toObject();
        if (number(a, QStringLiteral("ActivityType")) != 5 || !activityRunning(a, now))
            continue;
        const double full = number(a, QStringLiteral("FullAmt"));
        const double off = std::max(0.0, number(a, QStringLiteral("DisAmt")));
        if (full <= 0 || total + 1e-9 < full)
            continue;
        const bool repeats = number(a, QStringLiteral("IsDouble")) == 1;
        bound += off * (repeats ? std::floor((total + 1e-9) / full) : 1.0);
    }
    return std::min(bound, total);
}

void registerProductActions(QHash<QString, Handler> &h)
{
    h[QStringLiteral("Product/QueryProductByBarCode")] = queryByBarCode;
    h[QStringLiteral("Product/QueryProductListDiscount")] = queryListDiscount;
    h[QStringLiteral("Product/QueryProductCanPointMain")] =
        unitQuery(QStringLiteral("UnitId"), &Unit::unitId, canPointMain);
    h[QStringLiteral("Product/QueryProductDiscount")] =
        unitQuery(QStringLiteral("BarCode"), &Unit::barCode, productDiscount);
    h[QStringLiteral("Product/QueryProductCanPointAndDiscount")] =
        unitQuery(QStringLiteral("UnitId"), &Unit::unitId, canPointAndDiscount);
    h[QStringLiteral("Product/QueryProductClassList")] = classList;
    h[QStringLiteral("Product/GetClassLocation")] = classLocation;
    h[QStringLiteral("Product/QueryProductList")] = productList;
}

} // namespace backoffice
