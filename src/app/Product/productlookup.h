#pragma once

// The product look-ups that the picker and the return screen share: the barcode query,
// with a single hit's promotion already read with its types, and whether a product earns
// points.

#include "api/ProductApi.h"

#include <QJsonArray>
#include <QString>

#include <functional>

namespace ProductLookup {

// The barcode query (ProductApi::byBarcode) for `request`; a failure is logged. Several
// hits go on as the server sent them.
ProductApi::Products byBarCode(const QJsonObject &request);

// Whether a product earns points: false when the server says no or cannot be asked.
bool canPoint(const QString &productId, const QString &unitId);

// Every product gets "CanPoint" from `ask` (product id, unit id), in order.
void markCanPoint(QJsonArray &products,
                  const std::function<bool(const QString &, const QString &)> &ask);

} // namespace ProductLookup
