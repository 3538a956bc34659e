#include "returns/returnfigures.h"

#include "returns/returnbill.h"
#include "sale/billpoints.h"
#include "sale/lineprice.h"
#include "sale/lineunits.h"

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
    return LinePrice::amount(Quantity::fromDouble(count), l.price, l.discountRate,
                             l.afterDiscountPrice);
}

ReturnLine repriced(ReturnLine line, bool newRate, int countPlaces)
{
    if (newRate)
        line.afterDiscountPrice = line.price.atRate(line.discountRate).rounded();
    line.amount = lineAmount(line, countPlaces);
    return line;
}

double priceRate(Money price, UnitPrice listPrice)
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
    if (!LineUnits::countAllowed(l.count.roundedTo(countPlaces), l.unitRatio, l.mainUnitName))
        return LineUnits::WholeCountText;
    return QString();
}

UnitPrice refund(Money total, const BillDiscount &reduction, const ReturnState &state,
                 int priceDigits)
{
    // Worked out exactly and rounded once at the shop's price digits, which may be three.
    const Money left = total - state.fullReduAmt;
    if (reduction.isEmpty())
        return UnitPrice::of(left).roundedTo(priceDigits);
    if (reduction.byAmount())
        return UnitPrice::of(left - reduction.amount()).roundedTo(priceDigits);
    return UnitPrice::of(left).atPercent(reduction.figure()).roundedTo(priceDigits);
}

bool reductionTooLarge(Money total, const BillDiscount &reduction)
{
    return reduction.byAmount() && total < reduction.amount();
}

std::optional<qint64> points(const ReturnBill &bill, const ReturnState &state, Money total,
                             const BillDiscount &reduction, bool lastReturn)
{
    if (state.clientId.isEmpty())
        return std::nullopt;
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
        if (state.pointsLeft) {
            // Each part of a sale counts its points down on its own, so the parts give
            // back fewer than the sale earned (6 for 62.60; 1 for 19.40 and 4 for the
            // 43.20 left): the last takes back what is left.
            const qint64 left = qMax<qint64>(0, *state.pointsLeft);
            if (lastReturn && !bill.isEmpty())
                return left;
            return qMin(BillPoints::earned(base, total, reduction, rule, BillPoints::Cut::Return),
                        left);
        }
    } else {
        base = bill.freePointsBase().yuan();
        rule = state.pointRule;
    }
    return BillPoints::earned(base, total, reduction, rule, BillPoints::Cut::Return);
}

} // namespace Returns
