#include "elescale_rules.h"

#include "AppProperty.h"
#include "StringUtil.h"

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

QString narrowToLabel(const QString &answer, const QJsonObject &labelRecord)
{
    return StringUtil::QJsonToQString(narrowToLabel(StringUtil::QStringToQJson(answer),
                                                    ScaleLabel::fromJson(labelRecord),
                                                    AppProperty::CountPlace));
}

} // namespace ScaleLabels
