#include "returns/returnfigures.h"

#include "returns/returnbill.h"
#include "sale/lineprice.h"

#include <cmath>

namespace Returns {

namespace {

// The limits of a count: above 0 and below a thousand million.
constexpr double kMaxCount = 1000000000.0;

// A count as the table shows it.
double shownCount(Quantity q, int countPlaces)
{
    return Decimal::read(q.text(countPlaces));
}

} // namespace

Money lineAmount(const ReturnLine &l, int countPlaces)
{
    const double count = shownCount(l.count, countPlaces);
    if (l.ofSale && l.price == l.afterPrice && l.afterDiscountPrice == l.originalSalePrice)
        return shareOfLine(l.charged, l.unrefunded, shownCount(l.sold, countPlaces),
                           shownCount(l.left, countPlaces), count, countPlaces);
    return LinePrice::amount(Quantity::fromDouble(count), UnitPrice::of(l.price), l.discountRate,
                             l.afterDiscountPrice);
}

ReturnLine repriced(ReturnLine line, bool newRate, int countPlaces)
{
    if (newRate)
        line.afterDiscountPrice = line.price.atRate(line.discountRate);
    line.amount = lineAmount(line, countPlaces);
    return line;
}

double priceRate(Money price, Money listPrice)
{
    return listPrice.isZero() ? 100.0 : price.yuan() / listPrice.yuan() * 100;
}

QString countProblem(const ReturnLine &l, int countPlaces)
{
    const double n = shownCount(l.count, countPlaces);
    if (n <= 0 || n >= kMaxCount)
        return QStringLiteral("数量必须大于0小于10亿");
    // Both counts carry the same decimals; compared at those decimals, not past them.
    const double scale = std::pow(10.0, countPlaces);
    if (l.hasLimit() &&
        std::llround(n * scale) > std::llround(shownCount(l.left, countPlaces) * scale))
        return QStringLiteral("退货数量大于未退货数量");
    return QString();
}

QString refundText(Money total, const QString &reductionText, const ReturnState &state,
                   int priceDigits)
{
    // Worked out exactly and rounded once at the shop's price digits, which may be three.
    const Money left = total - state.fullReduAmt;
    if (reductionText.isEmpty())
        return UnitPrice::of(left).text(priceDigits);
    if (state.reductionByAmount == 1)
        return UnitPrice::of(left - Money::fromText(reductionText)).text(priceDigits);
    return UnitPrice::of(left).atPercent(Decimal::read(reductionText)).text(priceDigits);
}

bool reductionTooLarge(Money total, const QString &reductionText, int reductionByAmount)
{
    return reductionByAmount == 1 && total < Money::fromText(reductionText);
}

QString pointsText(const ReturnBill &bill, const ReturnState &state, Money total,
                   const QString &reductionText)
{
    if (state.clientId.isEmpty())
        return QString();
    // The base is in yuan, to the fraction of a fen: only points are counted of it.
    double base = 0;
    double rule = 0;
    if (state.isRelate) {
        // The sold lines that earn, at the price they were charged; the last one's rule.
        // Lines that hold the sale's reductions count at what they refund.
        base = state.linesHoldCharges ? bill.saleRefundPointsBase().yuan() : bill.salePointsBase();
        rule = bill.lastPointRule();
        if (state.fullReduAmt > Money())
            base -= state.fullReduAmt.yuan();
    } else {
        base = bill.freePointsBase().yuan();
        rule = state.pointRule;
    }

    if (state.reductionByAmount == 1) {
        const double value = reductionText.isEmpty() ? 0 : Decimal::read(reductionText);
        // Nothing to share the reduction over: no points to take back.
        if (total.isZero())
            return QStringLiteral("0");
        base -= base / total.yuan() * value;
    } else {
        const double value = reductionText.isEmpty() ? 100 : Decimal::read(reductionText);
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
    return Decimal::round(points, 0);
}

} // namespace Returns
