#include "SaleReturn/returnrules.h"

#include "sale/salepricing.h"

namespace ReturnRules {

QString numberText(double x)
{
    return QString::number(x, 'g', 6);
}

QJsonObject discountObject(const QJsonObject &server)
{
    static const char *const kept[] = {
        "Type",       "IsAllowDiscount",   "DiscountRate", "ProductPrice", "ActivityIsEffect",
        "ActivityId", "isHaveClientPrice", "isBindCoupon"};
    const QJsonObject typed = SalePricing::typedDiscountObj(server);
    QJsonObject out;
    for (const char *key : kept) {
        const QString k = QLatin1String(key);
        if (typed.contains(k))
            out.insert(k, typed.value(k));
    }
    return out;
}

} // namespace ReturnRules
