#pragma once

// The scale-label rules (scale/scalelabels.h) under the shop's settings (ShopSettings:
// ScaleNO, RuleCode, AmtPlace, CountPlace), and what a label completes on the product
// records the scan road and the return screen hand on as a product query found them.

#include "scale/scalelabels.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace ScaleLabels {

// parse() under the shop's rule.
ScaleLabel parse(const QString &code);

// The product of an exact label match, completed for the bill with the shop's count
// places: isScaleProduct, the label's amount as ProductPrice and the line's quantity as
// ProductWeight (lineOf()); ScaleAmt, the amount the line charges, when the quantity was
// worked out from the label's amount; ProductSalePrice, the label's amount, when the
// product has no price.
QJsonObject completeProduct(QJsonObject product, const ScaleLabel &label);

// The products a query found narrowed to the first one whose barcode is exactly the
// label's product code, completed as above: that one product or none. A code that is no
// label matches nothing.
QJsonArray narrowToLabel(const QJsonArray &products, const ScaleLabel &label);

} // namespace ScaleLabels
