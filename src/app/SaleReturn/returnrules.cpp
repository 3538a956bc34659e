#include "SaleReturn/returnrules.h"

#include "AppProperty.h"
#include "Common.h"
#include "JsonRead.h"
#include "Sale/salepricing.h"
#include "sale/lineprice.h"

#include <cmath>

namespace ReturnRules {

namespace {

// The limits of a count: above 0 and below a thousand million.
constexpr double kMaxCount = 1000000000.0;

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

double num(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toDouble();
}

// A count as the table shows it, with the count decimals.
double shownCount(Quantity q)
{
    return Decimal::read(q.text(AppProperty::CountPlace));
}

} // namespace

QString amountText(double x)
{
    return Common::formatNumber(x);
}

QString countText(double x)
{
    return Common::formatNumberByDigit(x, AppProperty::CountPlace);
}

QString rateText(double x)
{
    return Common::formatNumberByDigit(x, 2);
}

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

Money lineAmount(const Returns::ReturnLine &l)
{
    if (l.ofSale && l.price == l.afterPrice && l.afterDiscountPrice == l.originalSalePrice)
        return Returns::shareOfLine(l.charged, l.unrefunded, shownCount(l.sold), shownCount(l.left),
                                    shownCount(l.count), AppProperty::CountPlace);
    return LinePrice::amount(shownCount(l.count), l.price.yuan(), l.discountRate.percent(),
                             l.afterDiscountPrice.yuan());
}

Returns::ReturnLine lineOf(const ReturnState &state, const QJsonObject &product, bool memberBound,
                           double freePointRule)
{
    Returns::ReturnLine l;
    l.ofSale = state.isRelate;
    if (state.isRelate) {
        const double left = num(product, "NoReturnCount");
        const double sold = num(product, "SaleCount");
        const double paid = num(product, "DiscountPrice");
        // What the line was charged, and what of it is not refunded yet; a server that
        // does not say is taken to have refunded the returned units' share.
        l.charged = product.contains(QStringLiteral("SaleAmt"))
                        ? Money::fromYuan(num(product, "SaleAmt"))
                        : Money::times(paid, sold);
        l.unrefunded = product.contains(QStringLiteral("NoReturnAmt"))
                           ? Money::fromYuan(num(product, "NoReturnAmt"))
                           : Returns::shareOfLine(l.charged, l.charged, sold, sold, left,
                                                  AppProperty::CountPlace);
        l.count = Quantity::fromDouble(left);
        l.price = Money::fromYuan(num(product, "SalePrice"));
        l.discountRate = Rate::fromPercent(num(product, "DiscountRate"));
        l.afterDiscountPrice = Money::fromYuan(paid);
        l.amount = Returns::shareOfLine(l.charged, l.unrefunded, sold, left, left,
                                        AppProperty::CountPlace);
        l.pointRule = num(product, "PointRule");
        l.originalSalePrice = Money::fromYuan(paid);
        // Counts keep their own decimals: with three, 1.235 left must not read 1.24.
        l.left = Quantity::fromDouble(left);
        l.afterPrice = Money::fromYuan(num(product, "SalePrice"));
        l.discountAmt = Money::fromYuan(num(product, "DiscountAmt"));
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

        const double listPrice = num(product, "ProductSalePrice");
        const QJsonObject d = product.value(QStringLiteral("DiscountObj")).toObject();
        const int type = d.value(QStringLiteral("Type")).toInt();
        // The rate the price is taken at, or none for a price of its own.
        double rate = num(product, "DiscountRate");
        bool byRate = true;
        Money after = Money::fromYuan(listPrice * rate / 100);
        if (memberBound && type == 6) {
            after = Money::fromYuan(num(d, "ProductPrice"));
            byRate = false;
        }
        const QJsonValue fixed = product.value(QStringLiteral("AfterDicountPrice"));
        if (!fixed.isUndefined() && !fixed.isNull()) {
            after = Money::fromYuan(fixed.toDouble());
            byRate = false;
        }
        if (memberBound && type == 7 && d.value(QStringLiteral("IsAllowDiscount")).toBool()) {
            rate = num(d, "DiscountRate");
            after = Money::fromYuan(rate * listPrice / 100);
            byRate = true;
        }
        // A product priced 0 is given away whole: its discount reads 100 %, not a
        // division by zero. A rate shows as it is (the member's 88, not the 87.97 its
        // rounded price gives), and the line is priced as the sale screen prices it.
        if (listPrice == 0)
            rate = 100;
        else if (!byRate)
            rate = after.yuan() / listPrice * 100;
        const double count = num(product, "Count");
        l.canPoint = product.value(QStringLiteral("CanPoint")).toBool();

        l.count = Quantity::fromDouble(count);
        l.price = Money::fromYuan(listPrice);
        l.amount = LinePrice::amount(count, listPrice, rate, after.yuan());
        l.pointRule = l.canPoint ? freePointRule : 0;
        l.originalSalePrice = Money::fromYuan(listPrice);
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

bool validateNumber(const Returns::ReturnLine &l, QString *failure)
{
    auto fail = [failure](const char *text) {
        if (failure)
            *failure = QString::fromUtf8(text);
        return false;
    };
    const double n = shownCount(l.count);
    if (n <= 0 || n >= kMaxCount)
        return fail("数量必须大于0小于10亿");
    // Both counts carry the same decimals; compared at those decimals, not past them.
    const double scale = std::pow(10.0, AppProperty::CountPlace);
    if (l.hasLimit() && std::llround(n * scale) > std::llround(shownCount(l.left) * scale))
        return fail("退货数量大于未退货数量");
    return true;
}

double afterReduction(double total, const QString &text, int reductionByAmount)
{
    if (text.isEmpty())
        return total;
    const double value = text.toDouble();
    return reductionByAmount == 1 ? total - value : value * total / 100;
}

QString refundText(double total, const QString &text, const ReturnState &state)
{
    return Common::formatNumberByDigit(
        afterReduction(total - state.fullReduAmt, text, state.reductionByAmount),
        AppProperty::PriceDecimalDigits);
}

bool reductionTooLarge(double total, const QString &text, int reductionByAmount)
{
    return reductionByAmount == 1 && Money::fromYuan(total) < Money::fromYuan(text.toDouble());
}

QString pointsText(const Returns::ReturnBill &bill, const ReturnState &state, double total,
                   const QString &reductionText)
{
    if (state.clientId.isEmpty())
        return QString();
    double base = 0;
    double rule = 0;
    if (state.isRelate) {
        // The sold lines that earn, at the price they were charged; the last one's rule.
        base = bill.salePointsBase();
        rule = bill.lastPointRule();
        if (state.fullReduAmt > 0)
            base -= state.fullReduAmt;
    } else {
        base = bill.freePointsBase().yuan();
        rule = state.pointRule;
    }

    if (state.reductionByAmount == 1) {
        const double value = reductionText.isEmpty() ? 0 : reductionText.toDouble();
        // Nothing to share the reduction over: no points to take back.
        if (total == 0)
            return QStringLiteral("0");
        base -= base / total * value;
    } else {
        const double value = reductionText.isEmpty() ? 100 : reductionText.toDouble();
        base = value * base / 100;
    }

    const bool counts = state.isRelate ? base > 0 : rule > 0;
    if (!counts || rule <= 0)
        return QStringLiteral("0");
    // A base that is a whole number of rules must not fall one short through binary
    // fractions (24.000000001 / 2 is 12, and so is 23.9999999999 / 2).
    const double points = std::floor(base / rule + 1e-9);
    if (points <= 0)
        return QStringLiteral("0");
    return Common::formatNumberByDigit(points, 0);
}

} // namespace ReturnRules
