#pragma once

// The product look-ups that the picker and the return screen share: the barcode query,
// answered as JSON text {IsSuccess: "true"/"false", Message, Data: products} with a single
// hit's promotion already read with its types, and whether a product earns points.

#include <QJsonObject>
#include <QString>

#include <functional>

namespace ProductLookup {

// "Product/QueryProductByBarCode" for `request` (ContactId and SOBId are the session's).
// Several hits go on as the server sent them.
QString byBarCode(const QJsonObject &request);

// "Product/QueryProductCanPointMain": false when the server says no or cannot be asked.
bool canPoint(const QString &productId, const QString &unitId);

// Every product of a query answer's "Data" gets "CanPoint" from `ask` (product id, unit
// id), in order.
void markCanPoint(QJsonObject &answer,
                  const std::function<bool(const QString &, const QString &)> &ask);

} // namespace ProductLookup
