#pragma once

// The product picker's look-ups: whether a product earns points.

#include "api/ProductApi.h"

#include <QJsonArray>
#include <QString>

#include <functional>

namespace ProductLookup {

// Whether a product earns points: false when the server says no or cannot be asked.
bool canPoint(const QString &productId, const QString &unitId);

// Every product gets "CanPoint" from `ask` (product id, unit id), in order.
void markCanPoint(QJsonArray &products,
                  const std::function<bool(const QString &, const QString &)> &ask);

} // namespace ProductLookup
