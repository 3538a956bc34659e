/*
 * Supplies the scale settings held in AppProperty to the overloads that take them as arguments,
 * reading them afresh on each call.
 */
#include "Sale/elescale_rules.h"

#include "AppProperty.h"

namespace ScaleLabels {

ScaleLabel parse(const QString &code)
{
    return parse(code, AppProperty::ScaleNO, AppProperty::RuleCode, AppProperty::AmtPlace,
                 AppProperty::CountPlace);
}

QJsonObject getWEN(const QString &code)
{
    return parse(code).toJson();
}

QJsonObject completeProduct(const QJsonObject &product, const ScaleLabel &label)
{
    return completeProduct(product, label, AppProperty::CountPlace);
}

QJsonArray narrowToLabel(const QJsonArray &products, const QJsonObject &labelRecord)
{
    // The label arrives as JSON, the form getWEN returns, and is rebuilt before matching.
    return narrowToLabel(products, ScaleLabel::fromJson(labelRecord), AppProperty::CountPlace);
}

} // namespace ScaleLabels
