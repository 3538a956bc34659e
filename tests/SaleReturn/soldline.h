/*
 * Builds the JSON of one sale line with a fixed product, unit and barcode, so a suite varies only
 * the counts, the prices and the point rule.
 */
#pragma once

// A line of an original sale for the suites that write return lines without a window.

#include <QJsonObject>
#include <QString>

// A line of an original sale as "Sale/QuerySaleDetail" gives it.
inline QJsonObject saleLine(double left, double sold, double price, double paid, double rule = 10)
{
    // `paid` is the price of one unit after discount, not a line total: price 10, paid 8 and sold
    // 3 give a rate of 80 and a discount amount of 6, taken over all units sold whatever `left`
    // is. A zero price gets rate 100, which avoids dividing by zero. `left` is not checked against
    // `sold`.
    return QJsonObject{{QStringLiteral("Id"), QStringLiteral("L1")},
                       {QStringLiteral("ProductId"), QStringLiteral("P1")},
                       {QStringLiteral("UnitId"), QStringLiteral("U1")},
                       {QStringLiteral("BarCode"), QStringLiteral("6900000000011")},
                       {QStringLiteral("ProductName"), QStringLiteral("商品一")},
                       {QStringLiteral("UnitName"), QStringLiteral("个")},
                       {QStringLiteral("UnitRatio"), 1},
                       {QStringLiteral("MainName"), QString()},
                       {QStringLiteral("NoReturnCount"), left},
                       {QStringLiteral("SaleCount"), sold},
                       {QStringLiteral("SalePrice"), price},
                       {QStringLiteral("DiscountPrice"), paid},
                       {QStringLiteral("DiscountRate"), price != 0 ? paid / price * 100 : 100},
                       {QStringLiteral("DiscountAmt"), (price - paid) * sold},
                       {QStringLiteral("PointRule"), rule},
                       {QStringLiteral("FavType"), 5},
                       {QStringLiteral("IsAllowDiscount"), true}};
}
