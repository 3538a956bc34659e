#include "elescale_rules.h"

#include "AppProperty.h"
#include "StringUtil.h"
#include "settings/shopsettings.h"

namespace ScaleLabels {

ScaleLabel parse(const QString &code)
{
    return parse(code, ShopSettings::current().scaleFlags(), ShopSettings::current().scaleRule(),
                 ShopSettings::current().scaleAmountPlaces(),
                 ShopSettings::current().countPlaces());
}

QJsonObject getWEN(const QString &code)
{
    return parse(code).toJson();
}

QJsonObject completeProduct(const QJsonObject &product, const ScaleLabel &label)
{
    return completeProduct(product, label, ShopSettings::current().countPlaces());
}

QJsonArray narrowToLabel(const QJsonArray &products, const QJsonObject &labelRecord)
{
    return narrowToLabel(products, ScaleLabel::fromJson(labelRecord), ShopSettings::current().countPlaces());
}

} // namespace ScaleLabels
