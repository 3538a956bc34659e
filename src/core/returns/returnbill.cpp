/*
 * Works out a sold line's refund share and checks the reduction and the settlement, from the
 * arguments alone.
 */
#include "returns/returnbill.h"

#include <cmath>

namespace Returns {

Money shareOfLine(Money charged, Money unrefunded, double sold, double left, double count,
                  int countDecimals)
{
    const double scale = std::pow(10.0, countDecimals);
    const qint64 n = std::llround(count * scale);
    const qint64 of = std::llround(sold * scale);
    // The last units take the whole remainder; so does a line with nothing sold, which would
    // divide by zero below.
    if (n >= std::llround(left * scale) || of <= 0)
        return qMax(unrefunded, Money());
    // Rounded half up, in integers.
    const qint64 share = (2 * n * charged.fen() + of) / (2 * of);
    // One of 3 units charged 1000 fen: 2003 / 6 = 333, capped at what is unrefunded.
    return Money::fromFen(qBound<qint64>(0, share, unrefunded.fen()));
}

QString reductionProblem(Money total, const BillDiscount &reduction, Money refund)
{
    const Money value = reduction.amount();
    if (!reduction.allowed())
        return BillDiscount::refusalText();
    if (reduction.byAmount() && total < value)
        return QStringLiteral("折扣金额不能大于总计金额");
    if (refund.isNegative())
        return QStringLiteral("折扣金额不能大于总计金额");
    return QString();
}

bool settlementMatches(UnitPrice refundDue, const RefundSettlement &refund)
{
    return UnitPrice::of(refund.due) - refund.fraction == refundDue;
}

bool storedValueWithoutMember(const RefundSettlement &refund, const QString &clientId)
{
    if (!clientId.trimmed().isEmpty())
        return false;
    // Either sign is enough: the tender chosen, or an amount paid onto it.
    return refund.onStoredValue() || !refund.storedValue.isZero();
}

} // namespace Returns
