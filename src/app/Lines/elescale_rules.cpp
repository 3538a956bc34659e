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

QString narrowToLabel(const QString &answer, const QJsonObject &labelRecord)
{
    return StringUtil::QJsonToQString(narrowToLabel(StringUtil::QStringToQJson(answer),
                                                    ScaleLabel::fromJson(labelRecord),
                                                    ShopSettings::current().countPlaces()));
}

} // namespace ScaleLabels
