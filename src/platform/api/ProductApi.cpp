#include "api/ProductApi.h"
#include "Session.h"

#include "AppProperty.h"
#include "JsonRead.h"

namespace ProductApi {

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

Lookup lookup(const QString &code, const QString &clientId)
{
    Products answer = byBarcode(QJsonObject{
        {QStringLiteral("BarCode"), code},
        {QStringLiteral("ClientId"), clientId},
        {QStringLiteral("Type"), QStringLiteral("1")},
        {QStringLiteral("SearchKey"), code},
        {QStringLiteral("PageSize"), 30},
        {QStringLiteral("NowPage"), 1},
    });
    Lookup found;
    static_cast<ServerReply &>(found) = answer;
    if (!found.ok)
        return found;
    ProductRecords::readSingleHitPromotion(answer.products);
    found.products = ProductRecords::found(answer.products);
    return found;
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

ServerReply promotion(const SalePricing::LineRecord &product, const QString &clientId)
{
    const QString &barCode = product.barCode;
    const QString &productId = product.productId;
    const QString &unitId = product.unitId;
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
    return promotionForReturn(QJsonObject{{QStringLiteral("ProductId"), productId},
                                          {QStringLiteral("BarCode"), barCode},
                                          {QStringLiteral("UnitId"), unitId}},
                              clientId);
}

ServerReply pointAndDiscount(const QString &productId, const QString &unitId)
{
    return HttpClient::post(QStringLiteral("Product/QueryProductCanPointAndDiscount"),
                            ServerRequest::make({{QStringLiteral("ProductId"), productId},
                                                 {QStringLiteral("UnitId"), unitId}},
                                                ServerRequest::Session));
}

ServerReply classes()
{
    return HttpClient::post(
        QStringLiteral("Product/QueryProductClassList"),
        ServerRequest::make({}, ServerRequest::Session | ServerRequest::WithAppId));
}

ServerReply classLocation(const QString &classId)
{
    return HttpClient::post(
        QStringLiteral("Product/GetClassLocation"),
        ServerRequest::make({{QStringLiteral("ClassId"), classId}}, ServerRequest::Session));
}

ServerReply list(const ListQuery &q)
{
    return HttpClient::post(QStringLiteral("Product/QueryProductList"),
                            ServerRequest::make({{QStringLiteral("SearchKey"), q.searchKey},
                                                 {QStringLiteral("ClassId"), q.classId},
                                                 {QStringLiteral("Page"), q.page},
                                                 {QStringLiteral("rp"), q.pageSize},
                                                 {QStringLiteral("ProductState"), q.productState},
                                                 {QStringLiteral("NowPage"), q.page},
                                                 {QStringLiteral("PageSize"), q.pageSize}},
                                                ServerRequest::Session));
}

} // namespace ProductApi
