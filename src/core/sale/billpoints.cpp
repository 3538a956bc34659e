#include "sale/billpoints.h"

#include <cmath>

namespace BillPoints {

qint64 earned(double base, Money total, const BillDiscount &discount, double rule, Cut cut)
{
    // The base stays a share, not an amount charged: it keeps its fraction of a fen until
    // the points are cut to whole ones.
    if (discount.byAmount()) {
        if (!(total > Money()))
            return 0;
        base -= base * discount.figure() / total.yuan();
    } else {
        base = discount.figureOrNone() * base / 100;
    }
    if (!(rule > 0))
        return 0;
    if (cut == Cut::Sale)
        return static_cast<qint64>(std::floor(Decimal::round(base / rule, 6).toDouble()));
    const double points = std::floor(base / rule + 1e-9);
    return points > 0 ? static_cast<qint64>(points) : 0;
}

} // namespace BillPoints
