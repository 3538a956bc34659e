#pragma once

// The scale-label rules (scale/scalelabels.h) under the shop's settings in AppProperty
// (ScaleNO, RuleCode, AmtPlace, CountPlace): the chooser window `EleScale`, the scan road
// and the return screen call these.

#include "scale/scalelabels.h"

#include <QJsonObject>
#include <QString>

namespace ScaleLabels {

// parse() under the shop's rule.
ScaleLabel parse(const QString &code);

// What EleScale::getWEN returns: parse(code).toJson().
QJsonObject getWEN(const QString &code);

// completeProduct() with the shop's count places.
QJsonObject completeProduct(const QJsonObject &product, const ScaleLabel &label);

// The products a query found narrowed to the label record's product, with the shop's
// count places.
QJsonArray narrowToLabel(const QJsonArray &products, const QJsonObject &labelRecord);

} // namespace ScaleLabels
