#pragma once

// The product actions of the server (Product/...).

#include "HttpClient.h"
#include "api/productrecords.h"
#include "sale/linerecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace ProductApi {

// A product query: the products found (Data.ProductList), as the server sent them.
struct Products : ServerReply
{
    QJsonArray products;
};

// The products a code finds, each read into its typed product (a single hit with its
// promotion read, as it becomes a line at once).
struct Lookup : ServerReply
{
    QList<ProductRecords::Found> products;
};
// The scan's question: the products whose barcode or search key is `code`, priced for
// the member `clientId` (empty: a guest), the first page of 30.
Lookup lookup(const QString &code, const QString &clientId);

// The products a scan finds: `request` holds the scan's own keys (BarCode, SearchKey,
// ClientId, Type, paging); the session's ContactId and SOBId go with them.
Products byBarcode(const QJsonObject &request);
// Whether a product's unit earns points: Data {IsSupport}.
ServerReply canPoint(const QString &productId, const QString &unitId);
// Whether a product may be discounted for a member: Data {IsAllowDiscount}.
ServerReply allowsDiscount(const QString &productId, const QString &clientId,
                           const QString &barCode);
// The promotion of `product` (its ProductId, BarCode, UnitId) for the member `clientId`:
// Data {ProductList}. The sale screen asks with the ids as text, the account's ContactId
// and Type "1"; the return screen with the ids as the product holds them and the
// session's ContactId and SOBId.
ServerReply promotion(const SalePricing::LineRecord &product, const QString &clientId);
ServerReply promotionForReturn(const QJsonObject &product, const QString &clientId);
// The same for a line of the return screen, its ids as text.
ServerReply promotionForReturn(const QString &productId, const QString &barCode,
                               const QString &unitId, const QString &clientId);
// Points and discount of a product's unit: Data {IsSupport, IsAllowDiscount}.
ServerReply pointAndDiscount(const QString &productId, const QString &unitId);
// The product classes: Data {List}.
ServerReply classes();
// Where a class stands in the tree: Data {LocationName}.
ServerReply classLocation(const QString &classId);

// A page of the product browser.
struct ListQuery
{
    QString searchKey;
    QString classId;
    int page = 1;
    int pageSize = 0;
    QString productState;
};
// Data {ProductList, Count...}.
ServerReply list(const ListQuery &q);

} // namespace ProductApi
