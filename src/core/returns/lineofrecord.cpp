#include "returns/lineofrecord.h"

#include "JsonRead.h"
#include "returns/returnbill.h"
#include "sale/lineprice.h"

namespace Returns {

namespace {

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

double num(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toDouble();
}

// An amount of the record: a number of yuan, to the fen.
Money money(const QJsonObject &o, const char *key)
{
    return Json::money(o, QLatin1String(key));
}

} // namespace

ReturnLine lineOf(const ReturnState &state, const QJsonObject &product, bool memberBound,
                  double freePointRule, int countPlaces)
{
    ReturnLine l;
    l.ofSale = state.isRelate;
    if (state.isRelate) {
        const double left = num(product, "NoReturnCount");
        const double sold = num(product, "SaleCount");
        // What the line was charged (after the sale's reductions, when its record holds
        // that), and what of it is not refunded yet; a server that does not say is taken
        // to have refunded the returned units' share.
        l.afterDiscountPrice = money(product, "DiscountPrice");
        if (state.linesHoldCharges)
            l.charged = money(product, "AfterAmt");
        else if (product.contains(QStringLiteral("SaleAmt")))
            l.charged = money(product, "SaleAmt");
        else
            l.charged = Money::times(l.afterDiscountPrice.yuan(), sold);
        l.unrefunded = product.contains(QStringLiteral("NoReturnAmt"))
                           ? money(product, "NoReturnAmt")
                           : shareOfLine(l.charged, l.charged, sold, sold, left, countPlaces);
        l.count = Quantity::fromDouble(left);
        l.price = money(product, "SalePrice");
        l.discountRate = Rate::fromPercent(num(product, "DiscountRate"));
        l.amount = shareOfLine(l.charged, l.unrefunded, sold, left, left, countPlaces);
        l.pointRule = num(product, "PointRule");
        l.originalSalePrice = l.afterDiscountPrice;
        // Counts keep their own decimals: with three, 1.235 left must not read 1.24.
        l.left = Quantity::fromDouble(left);
        l.afterPrice = l.price;
        l.discountAmt = money(product, "DiscountAmt");
        l.sold = Quantity::fromDouble(sold);
        l.favType = product.value(QStringLiteral("FavType")).toInt();
        l.unit = str(product, "UnitName");
        l.unitRatio = num(product, "UnitRatio");
        l.mainUnitName = str(product, "MainName");
        l.unitName = str(product, "UnitName");
    } else {
        const double ratio = num(product, "UnitRatio");
        if (ratio > 0) {
            l.unitRatio = ratio;
            l.mainUnitName = str(product, "UnitMainName");
            l.unitName = str(product, "UnitName");
        }
        l.unit = str(product, "UnitName");

        const Money listPrice = money(product, "ProductSalePrice");
        const QJsonObject d = product.value(QStringLiteral("DiscountObj")).toObject();
        const int type = d.value(QStringLiteral("Type")).toInt();
        // The rate the price is taken at, or none for a price of its own.
        double rate = num(product, "DiscountRate");
        bool byRate = true;
        Money after = Money::product(listPrice.yuan(), rate / 100);
        if (memberBound && type == 6) {
            after = money(d, "ProductPrice");
            byRate = false;
        }
        const QJsonValue fixed = product.value(QStringLiteral("AfterDicountPrice"));
        if (!fixed.isUndefined() && !fixed.isNull()) {
            after = money(product, "AfterDicountPrice");
            byRate = false;
        }
        if (memberBound && type == 7 && d.value(QStringLiteral("IsAllowDiscount")).toBool()) {
            rate = num(d, "DiscountRate");
            after = Money::product(listPrice.yuan(), rate / 100);
            byRate = true;
        }
        // A product priced 0 is given away whole: its discount reads 100 %, not a
        // division by zero. A rate shows as it is (the member's 88, not the 87.97 its
        // rounded price gives), and the line is priced as the sale screen prices it.
        if (listPrice.isZero())
            rate = 100;
        else if (!byRate)
            rate = after.yuan() / listPrice.yuan() * 100;
        const double count = num(product, "Count");
        l.canPoint = product.value(QStringLiteral("CanPoint")).toBool();

        l.count = Quantity::fromDouble(count);
        l.price = listPrice;
        l.amount =
            LinePrice::amount(Quantity::fromDouble(count), UnitPrice::of(listPrice), rate, after);
        l.pointRule = l.canPoint ? freePointRule : 0;
        l.originalSalePrice = listPrice;
        l.sold = Quantity::fromDouble(count);
        l.discountRate = Rate::fromPercent(rate);
        l.afterDiscountPrice = after;
    }
    l.barCode = str(product, "BarCode");
    l.productName = str(product, "ProductName");
    l.productId = str(product, "ProductId");
    l.unitId = str(product, "UnitId");
    l.saleDetailId = str(product, "Id");
    l.allowDiscount = product.value(QStringLiteral("IsAllowDiscount")).toBool();
    return l;
}

} // namespace Returns
