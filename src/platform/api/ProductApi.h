#pragma once

// The product actions of the server (Product/...).

#include "HttpClient.h"
#include "api/productrecords.h"
#include "money.h"
#include "sale/linerecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace ProductApi {

// A product query: the products found (Data.ProductList), as the server sent them.
struct Products : ServerReply
{
    QJsonArray products;
};

// The sale screen's scan question: the products whose barcode or search key is `code`,
// priced for the member `clientId` (empty: a guest), the first page of 30. A single hit's
// promotion is read and written back typed (readSingleHitPromotion), as it becomes a line
// at once; the rows are read into a line record by the screen that adds one.
Products lookup(const QString &code, const QString &clientId);
// The return screen's question: the same products, without paging, with the session's
// ContactId in the request; a single hit keeps the promotion keys a return line reads.
Products lookupForReturn(const QString &code, const QString &clientId);

// The products a scan finds: `request` holds the scan's own keys (BarCode, SearchKey,
// ClientId, Type, paging); the session's ContactId and SOBId go with them.
Products byBarcode(const QJsonObject &request);
// Whether a product's unit earns points: Data {IsSupport}.
ServerReply canPoint(const QString &productId, const QString &unitId);
// Whether a product may be discounted for a member: Data {IsAllowDiscount}.
ServerReply allowsDiscount(const QString &productId, const QString &clientId,
                           const QString &barCode);
// The same two questions answered: `yes` only when the server answered and said so.
struct Answer : ServerReply
{
    bool yes = false;
};
Answer earnsPoints(const QString &productId, const QString &unitId);
Answer takesDiscount(const QString &productId, const QString &clientId, const QString &barCode);
// The promotion of `product` (its ProductId, BarCode, UnitId) for the member `clientId`:
// Data {ProductList}. The sale screen asks with the ids as text, the account's ContactId
// and Type "1"; the return screen with the ids as the product holds them and the
// session's ContactId and SOBId.
ServerReply promotion(const SalePricing::LineRecord &product, const QString &clientId);
ServerReply promotionForReturn(const QJsonObject &product, const QString &clientId);
// The same for a line of the return screen, its ids as text.
ServerReply promotionForReturn(const QString &productId, const QString &barCode,
                               const QString &unitId, const QString &clientId);

// ---- the product browser
// Its replies read into typed rows; the browser formats them and reads no key.

// Points and discount of a product's unit (Data {ProductState, BarCode,
// ProductSalePrice, IsAllowDiscount, IsAllowPoints}). `found` only when the server
// answered with a record.
struct UnitMarks : ServerReply
{
    bool found = false;
    QString barCode;
    Money price;
    int state = 0;              // ProductState: 1 active, 0 stopped
    bool allowDiscount = false; // the boolean true only
    bool allowPoints = false;   // the boolean true only
};
UnitMarks pointAndDiscount(const QString &productId, const QString &unitId);

// The product classes, a tree to any depth (Data {List: [{ClassId, ClassName, List}]}).
struct ProductClass
{
    QString id;
    QString name;
    QVector<ProductClass> children;
};
struct Classes : ServerReply
{
    QVector<ProductClass> classes;
};
Classes classes();

// Where a class stands in the tree: Data {LocationName}.
struct ClassLocation : ServerReply
{
    QString name;
};
ClassLocation classLocation(const QString &classId);

// A page of the product browser.
struct ListQuery
{
    QString searchKey;
    QString classId;
    int page = 1;
    int pageSize = 0;
    QString productState;
};
// One product of a page, from the reply's lower-case keys.
struct ListedProduct
{
    QString productId;
    QString barCode;
    QString name;
    QString unitId;
    QString unitName;
    QString unitId1;   // the second unit; empty without one
    QString unitName1;
    double unitRatio = 0; // main units in one second unit, 0 when none is given
    UnitPrice price;
    double stock = 0;     // in main units; a stock that is no JSON number reads 0
    bool active = false;  // productstate is the whole number 1
    QString discountMark; // isAllowDiscount as the server wrote it, when it is text
    QString pointsMark;   // isallowpoints, the same
};
// Data {ProductList, CountObj}: the products and how many match in all (0 when the
// count is missing or unreadable).
struct ProductPage : ServerReply
{
    QVector<ListedProduct> products;
    int count = 0;
};
ProductPage list(const ListQuery &q);

} // namespace ProductApi
