/*
 * Copies the sale window's bill fields into a SaleState and back, field by field. of() only reads
 * the window and take() overwrites it, so the two belong around one pricing run. The table of
 * lines is not copied: model() hands out the live one.
 */
#pragma once

// The sale window's bill state handed to the plain pricing (salepricing.h) and taken
// back after it ran: the window keeps its own members, the pricing works on a copy.

#include "Sale/sale.h"
#include "Sale/salepricing.h"

#include "KeyBoard/tablemodelfactory.h"

#include <QLineEdit>
#include <QStandardItemModel>

namespace SaleWindowState {

// The pointer is borrowed, and null while the window has no table factory, so check it before use.
inline QStandardItemModel *model(const Sale &sale)
{
    return sale.tableModelFactory ? sale.tableModelFactory->saleModel.data() : nullptr;
}

// A snapshot: if it holds 3 rows and the window goes to 4 before take(), an unchanged state puts 3
// back.
inline SalePricing::SaleState of(const Sale &sale)
{
    SalePricing::SaleState s;
    s.saleRowCount = sale.saleRowCount;
    s.clientId = sale.clientId;
    s.clientDiscountRate = sale.clientDiscountRate;
    s.isAllowMemberFold = sale.isAllowMemberFold;
    s.isAllowNegativeInventory = sale.isAllowNegativeInventory;
    s.pointRule = sale.pointRule;
    s.billDiscountType = sale.billDiscountType;
    // The input is found by its object name, at any depth below the window. Renaming it in the
    // form still compiles, but the text then silently keeps SaleState's default.
    if (const auto *discount = sale.findChild<QLineEdit *>(QStringLiteral("discountRateOrAmt")))
        s.billDiscountText = discount->text();
    s.fullReduDisType = sale.fullReduDisType;
    s.fullReduFullAmt = sale.fullReduFullAmt;
    s.fullReduDisAmt = sale.fullReduDisAmt;
    s.fullReduIsDouble = sale.fullReduIsDouble;
    s.fullReduAmt = sale.fullReduAmt;
    s.couponEffectIds = sale.couponEffectIds;
    s.couponActivityIds = sale.couponActivityIds;
    s.giftActivityIds = sale.giftActivityIds;
    s.noCodeProductId = sale.noCodeProductId;
    s.activityPriceMap = sale.activityPriceMap;
    s.giftLineMap = sale.giftLineMap;
    return s;
}

// Everything but the bill-discount text, which stays the input's own.
inline void take(Sale &sale, const SalePricing::SaleState &s)
{
    // Keep this list in step with of(): a field copied only there would lose whatever the pricing
    // changed in it.
    sale.saleRowCount = s.saleRowCount;
    sale.clientId = s.clientId;
    sale.clientDiscountRate = s.clientDiscountRate;
    sale.isAllowMemberFold = s.isAllowMemberFold;
    sale.isAllowNegativeInventory = s.isAllowNegativeInventory;
    sale.pointRule = s.pointRule;
    sale.billDiscountType = s.billDiscountType;
    sale.fullReduDisType = s.fullReduDisType;
    sale.fullReduFullAmt = s.fullReduFullAmt;
    sale.fullReduDisAmt = s.fullReduDisAmt;
    sale.fullReduIsDouble = s.fullReduIsDouble;
    sale.fullReduAmt = s.fullReduAmt;
    sale.couponEffectIds = s.couponEffectIds;
    sale.couponActivityIds = s.couponActivityIds;
    sale.giftActivityIds = s.giftActivityIds;
    sale.noCodeProductId = s.noCodeProductId;
    sale.activityPriceMap = s.activityPriceMap;
    sale.giftLineMap = s.giftLineMap;
}

} // namespace SaleWindowState
