/*
 * Asks the server about products: scans, promotions, points and discount rights, the class tree
 * and the pages of the product browser. The functions build a JSON request and post it; some hand
 * the reply back raw, others first assign the ServerReply part of a derived type and then read its
 * data into typed fields. Both scan lookups go through byBarcode and then rework the promotion of
 * a single hit. The return side and the sale side ask for promotions with the same action but
 * differently built requests.
 */
#include "api/ProductApi.h"
#include "Session.h"

#include "AppProperty.h"
#include "JsonRead.h"

namespace ProductApi {

// Leaves the list empty when the call fails, and also when ProductList is missing or is no array.
// An empty list therefore does not mean that nothing matched; check ok first.
Products byBarcode(const QJsonObject &request)
{
    Products found;
    static_cast<ServerReply &>(found) =
        HttpClient::post(QStringLiteral("Product/QueryProductByBarCode"),
                         ServerRequest::make(request, ServerRequest::Session));
    if (found.ok)
        found.products = found.dataObject().value(QStringLiteral("ProductList")).toArray();
    return found;
}

Products lookup(const QString &code, const QString &clientId)
{
    // The scanned text goes out as both BarCode and SearchKey, so one request covers a barcode and
    // a typed search key.
    Products answer = byBarcode(QJsonObject{
        {QStringLiteral("BarCode"), code},
        {QStringLiteral("ClientId"), clientId},
        {QStringLiteral("Type"), QStringLiteral("1")},
        {QStringLiteral("SearchKey"), code},
        {QStringLiteral("PageSize"), 30},
        {QStringLiteral("NowPage"), 1},
    });
    // Reworks the array in place, so it has to run before the answer is returned; a failed reply
    // has no rows to read.
    if (answer.ok)
        ProductRecords::readSingleHitPromotion(answer.products);
    return answer;
}

Products lookupForReturn(const QString &code, const QString &clientId)
{
    Products answer =
        byBarcode({{QStringLiteral("BarCode"), code},
                   {QStringLiteral("ClientId"), clientId},
                   {QStringLiteral("ContactId"), Session::current().login().ContactId},
                   {QStringLiteral("Type"), QStringLiteral("1")},
                   {QStringLiteral("SearchKey"), code}});
    // ReturnKeys is the one difference from lookup in how the hit is read. With the default mode,
    // a return line would not find the promotion keys it expects.
    if (answer.ok)
        ProductRecords::readSingleHitPromotion(answer.products, SalePricing::Promotion::ReturnKeys);
    return answer;
}

ServerReply canPoint(const QString &productId, const QString &unitId)
{
    return HttpClient::post(QStringLiteral("Product/QueryProductCanPointMain"),
                            ServerRequest::make({{QStringLiteral("ProductId"), productId},
                                                 {QStringLiteral("UnitId"), unitId}},
                                                ServerRequest::Session));
}

ServerReply allowsDiscount(const QString &productId, const QString &clientId,
                           const QString &barCode)
{
    return HttpClient::post(QStringLiteral("Product/QueryProductDiscount"),
                            ServerRequest::make({{QStringLiteral("ProductId"), productId},
                                                 {QStringLiteral("ClientId"), clientId},
                                                 {QStringLiteral("BarCode"), barCode}},
                                                ServerRequest::Session));
}

namespace {

Answer answerOf(const ServerReply &reply, const QString &key)
{
    Answer out;
    // Copies the whole base part, so the caller still has ok and the server's message beside the
    // plain yes or no.
    static_cast<ServerReply &>(out) = reply;
    // The data is read only after ok, so a failed call gives false just as a refusal does. A
    // caller that must tell the two apart looks at ok.
    out.yes = reply.ok && Json::flag(reply.dataObject().value(key));
    return out;
}

} // namespace

Answer earnsPoints(const QString &productId, const QString &unitId)
{
    return answerOf(canPoint(productId, unitId), QStringLiteral("IsSupport"));
}

Answer takesDiscount(const QString &productId, const QString &clientId, const QString &barCode)
{
    return answerOf(allowsDiscount(productId, clientId, barCode),
                    QStringLiteral("IsAllowDiscount"));
}

ServerReply promotion(const SalePricing::LineRecord &product, const QString &clientId)
{
    const QString &barCode = product.barCode;
    const QString &productId = product.productId;
    const QString &unitId = product.unitId;
    // Built without ServerRequest::make, so a key the server needs must be listed here: ContactId
    // is, SOBId is not. The product's ids stand twice, at the top level and in a ProductList of
    // one entry; both come from the same references and cannot differ.
    const QJsonObject request{
        {QStringLiteral("ProductId"), productId},
        {QStringLiteral("BarCode"), barCode},
        {QStringLiteral("UnitId"), unitId},
        {QStringLiteral("ClientId"), clientId},
        {QStringLiteral("ContactId"), Session::current().login().ContactId},
        {QStringLiteral("Type"), QStringLiteral("1")},
        {QStringLiteral("ProductList"),
         QJsonArray{QJsonObject{{QStringLiteral("BarCode"), barCode},
                                {QStringLiteral("ProductId"), productId},
                                {QStringLiteral("UnitId"), unitId}}}},
    };
    return HttpClient::post(QStringLiteral("Product/QueryProductListDiscount"), request);
}

ServerReply promotionForReturn(const QJsonObject &product, const QString &clientId)
{
    // Kept as JSON values so that their type survives: an id held as the number 12 goes out as 12,
    // and one held as "12" goes out as text. A key the product lacks gives an undefined value,
    // which QJsonObject does not store, so it is missing from the request too.
    const QJsonValue productId = product.value(QStringLiteral("ProductId"));
    const QJsonValue barCode = product.value(QStringLiteral("BarCode"));
    const QJsonValue unitId = product.value(QStringLiteral("UnitId"));
    const QJsonObject own{{QStringLiteral("ProductId"), productId},
                          {QStringLiteral("BarCode"), barCode},
                          {QStringLiteral("UnitId"), unitId},
                          {QStringLiteral("ClientId"), clientId},
                          {QStringLiteral("ProductList"),
                           QJsonArray{QJsonObject{{QStringLiteral("BarCode"), barCode},
                                                  {QStringLiteral("ProductId"), productId},
                                                  {QStringLiteral("UnitId"), unitId}}}}};
    return HttpClient::post(QStringLiteral("Product/QueryProductListDiscount"),
                            ServerRequest::make(own, ServerRequest::Session));
}

ServerReply promotionForReturn(const QString &productId, const QString &barCode,
                               const QString &unitId, const QString &clientId)
{
    // Wraps the ids in an object and uses the overload above, so the request is put together in
    // one place; here the ids go out as JSON strings.
    return promotionForReturn(QJsonObject{{QStringLiteral("ProductId"), productId},
                                          {QStringLiteral("BarCode"), barCode},
                                          {QStringLiteral("UnitId"), unitId}},
                              clientId);
}

// ---- the product browser

namespace {

QString markOf(const QJsonValue &v)
{
    // A mark sent as a boolean or a number becomes empty, so an empty mark means "no text given",
    // not "not allowed".
    return v.isString() ? v.toString() : QString();
}

// Calls itself once for each entry, with that entry's own List. The recursion ends by itself at a
// leaf, because toArray gives an empty array when List is missing, null or of another type. The
// server's order is kept at every level.
QVector<ProductClass> classTree(const QJsonArray &list)
{
    QVector<ProductClass> out;
    for (const QJsonValue &v : list) {
        const QJsonObject c = v.toObject();
        ProductClass k;
        k.id = Json::text(c.value(QStringLiteral("ClassId")));
        k.name = Json::text(c.value(QStringLiteral("ClassName")));
        k.children = classTree(c.value(QStringLiteral("List")).toArray());
        out.append(k);
    }
    return out;
}

ListedProduct listed(const QJsonObject &r)
{
    ListedProduct p;
    const auto text = [&r](const char *key) { return Json::text(r, QLatin1String(key)); };
    p.productId = text("productid");
    p.barCode = text("barcode");
    p.name = text("productname");
    p.unitId = text("unitid");
    p.unitName = text("unitname");
    p.unitId1 = text("unitid1");
    p.unitName1 = text("unitname1");
    p.unitRatio = Json::number(r, QStringLiteral("unitratio"));
    p.price = UnitPrice::fromYuan(Json::number(r, QStringLiteral("productsaleprice")));
    p.stock = r.value(QStringLiteral("stockcount")).toDouble();
    const QJsonValue state = r.value(QStringLiteral("productstate"));
    // The type test comes first on purpose of strictness: the number 1 is active, while 0, 2, the
    // text "1" and a missing state are not.
    p.active = state.isDouble() && state.toDouble() == 1;
    // JSON keys are matched by exact case, and this one has capitals among lower-case neighbours.
    // Changing it to the style of the others would leave the mark empty.
    p.discountMark = markOf(r.value(QStringLiteral("isAllowDiscount")));
    p.pointsMark = markOf(r.value(QStringLiteral("isallowpoints")));
    return p;
}

} // namespace

UnitMarks pointAndDiscount(const QString &productId, const QString &unitId)
{
    UnitMarks m;
    static_cast<ServerReply &>(m) =
        HttpClient::post(QStringLiteral("Product/QueryProductCanPointAndDiscount"),
                         ServerRequest::make({{QStringLiteral("ProductId"), productId},
                                              {QStringLiteral("UnitId"), unitId}},
                                             ServerRequest::Session));
    // A failed call is replaced by an empty record, so the reads below need no further test and
    // fall back to their defaults.
    const QJsonObject record = m.ok ? m.dataObject() : QJsonObject();
    m.found = !record.isEmpty();
    m.barCode = Json::text(record.value(QStringLiteral("BarCode")));
    m.price = Json::money(record, QStringLiteral("ProductSalePrice"));
    // A missing state, or one that is no whole number, also reads 0, the value for a stopped
    // product. Test found before trusting it.
    m.state = record.value(QStringLiteral("ProductState")).toInt();
    m.allowDiscount = record.value(QStringLiteral("IsAllowDiscount")).toBool();
    m.allowPoints = record.value(QStringLiteral("IsAllowPoints")).toBool();
    return m;
}

Classes classes()
{
    Classes c;
    static_cast<ServerReply &>(c) = HttpClient::post(
        QStringLiteral("Product/QueryProductClassList"),
        ServerRequest::make({}, ServerRequest::Session | ServerRequest::WithAppId));
    // Runs without testing ok. An account without classes gives an empty tree as well, so a
    // failure shows in ok and not in the size of the tree.
    c.classes = classTree(c.dataObject().value(QStringLiteral("List")).toArray());
    return c;
}

ClassLocation classLocation(const QString &classId)
{
    ClassLocation l;
    static_cast<ServerReply &>(l) = HttpClient::post(
        QStringLiteral("Product/GetClassLocation"),
        ServerRequest::make({{QStringLiteral("ClassId"), classId}}, ServerRequest::Session));
    l.name = Json::text(l.dataObject().value(QStringLiteral("LocationName")));
    return l;
}

ProductPage list(const ListQuery &q)
{
    ProductPage page;
    // The page number goes out as Page and NowPage, the size as rp and PageSize; change each pair
    // together. The query's default pageSize is 0 and is sent unchanged, so the caller has to set
    // it.
    static_cast<ServerReply &>(page) =
        HttpClient::post(QStringLiteral("Product/QueryProductList"),
                         ServerRequest::make({{QStringLiteral("SearchKey"), q.searchKey},
                                              {QStringLiteral("ClassId"), q.classId},
                                              {QStringLiteral("Page"), q.page},
                                              {QStringLiteral("rp"), q.pageSize},
                                              {QStringLiteral("ProductState"), q.productState},
                                              {QStringLiteral("NowPage"), q.page},
                                              {QStringLiteral("PageSize"), q.pageSize}},
                                             ServerRequest::Session));
    // A failed page goes back with no rows and a count of 0.
    if (!page.ok)
        return page;
    const QJsonObject data = page.dataObject();
    for (const QJsonValue &v : data.value(QStringLiteral("ProductList")).toArray())
        page.products.append(listed(v.toObject()));
    const double count = Json::number(data.value(QStringLiteral("CountObj")));
    // This is the total of matches, not the rows of this page. A fraction is cut, so 95.8 gives
    // 95, and a negative count gives 0.
    page.count = count > 0 ? static_cast<int>(count) : 0;
    return page;
}

} // namespace ProductApi
