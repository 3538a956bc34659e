/*
 * Reads scale labels under the shop's settings and applies them to the products of a query.
 * narrowToLabel() stops at the first product whose barcode equals the label's product code and
 * passes it through completeProduct(), which writes the label's figures into a copy of the record.
 * The result is an array of one product or an empty one.
 */
#include "elescale_rules.h"

#include "JsonRead.h"
#include "settings/shopsettings.h"

namespace ScaleLabels {

ScaleLabel parse(const QString &code)
{
    return parse(code, ShopSettings::current().scaleFlags(), ShopSettings::current().scaleRule(),
                 ShopSettings::current().scaleAmountPlaces(),
                 ShopSettings::current().countPlaces());
}

QJsonObject completeProduct(QJsonObject product, const ScaleLabel &label)
{
    // Read before the inserts: a product priced by its label gets ProductSalePrice overwritten
    // below, and lineOf() has to work from the queried price.
    const UnitPrice price = Json::unitPrice(product, QStringLiteral("ProductSalePrice"));
    const LabelLine line = lineOf(label, price, ShopSettings::current().countPlaces());
    product.insert(QStringLiteral("isScaleProduct"), label.isScaleProduct);
    product.insert(QStringLiteral("ProductPrice"), label.productAmt.yuan());
    product.insert(QStringLiteral("ProductWeight"), line.quantity.toDouble());
    if (line.chargesLabelAmount)
        product.insert(QStringLiteral("ScaleAmt"), label.productAmt.yuan());
    if (line.pricedByLabel)
        product.insert(QStringLiteral("ProductSalePrice"), line.unitPrice.yuan());
    return product;
}

QJsonArray narrowToLabel(const QJsonArray &products, const ScaleLabel &label)
{
    QJsonArray narrowed;
    // A code that is no label names no product code: nothing can match it, not even a
    // product without a barcode.
    if (label.productCode.isEmpty())
        return narrowed;
    for (const QJsonValue &v : products) {
        const QJsonObject product = v.toObject();
        if (Json::text(product, QStringLiteral("BarCode")) == label.productCode) {
            narrowed.append(completeProduct(product, label));
            break;
        }
    }
    return narrowed;
}

} // namespace ScaleLabels
