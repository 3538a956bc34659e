#include "returns/lineofrecord.h"

#include "returns/returnbill.h"
#include "sale/lineprice.h"

namespace Returns {

ReturnLine lineOf(const ReturnState &state, const LineRecord &product, bool memberBound,
                  double freePointRule, int countPlaces)
{
    ReturnLine l;
    l.ofSale = state.isRelate;
    if (state.isRelate) {
        const double left = product.noReturnCount;
        const double sold = product.saleCount;
        // What the line was charged (after the sale's reductions, when its record holds
        // that), and what of it is not refunded yet; a server that does not say is taken
        // to have refunded the returned units' share.
        l.afterDiscountPrice = product.discountPrice;
        if (state.linesHoldCharges)
            l.charged = product.afterAmt;
        else if (product.saleAmt)
            l.charged = *product.saleAmt;
        else
            l.charged = Money::times(l.afterDiscountPrice.yuan(), sold);
        l.unrefunded = product.noReturnAmt
                           ? *product.noReturnAmt
                           : shareOfLine(l.charged, l.charged, sold, sold, left, countPlaces);
        l.count = Quantity::fromDouble(left);
        l.price = product.salePrice;
        l.discountRate = Rate::fromPercent(product.discountRate);
        l.amount = shareOfLine(l.charged, l.unrefunded, sold, left, left, countPlaces);
        l.pointRule = product.pointRule;
        l.originalSalePrice = l.afterDiscountPrice;
        // Counts keep their own decimals: with three, 1.235 left must not read 1.24.
        l.left = Quantity::fromDouble(left);
        l.afterPrice = l.price;
        l.discountAmt = product.discountAmt;
        l.sold = Quantity::fromDouble(sold);
        l.favType = product.favType;
        l.unit = product.unitName;
        l.unitRatio = product.unitRatio;
        l.mainUnitName = product.mainName;
        l.unitName = product.unitName;
    } else {
        const double ratio = product.unitRatio;
        if (ratio > 0) {
            l.unitRatio = ratio;
            l.mainUnitName = product.unitMainName;
            l.unitName = product.unitName;
        }
        l.unit = product.unitName;

        const UnitPrice listPrice = product.productSalePrice;
        const int type = product.discountType;
        // The rate the price is taken at, or none for a price of its own.
        double rate = product.discountRate;
        bool byRate = true;
        Money after = listPrice.atPercent(rate).rounded();
        if (memberBound && type == 6) {
            after = product.discountObjPrice;
            byRate = false;
        }
        if (product.afterDiscountPrice) {
            after = *product.afterDiscountPrice;
            byRate = false;
        }
        if (memberBound && type == 7 && product.discountObjAllowsDiscount) {
            rate = product.discountObjRate;
            after = listPrice.atPercent(rate).rounded();
            byRate = true;
        }
        // A product priced 0 is given away whole: its discount reads 100 %, not a
        // division by zero. A rate shows as it is (the member's 88, not the 87.97 its
        // rounded price gives), and the line is priced as the sale screen prices it.
        if (listPrice.isZero())
            rate = 100;
        else if (!byRate)
            rate = after.yuan() / listPrice.yuan() * 100;
        const double count = product.count;
        l.canPoint = product.canPoint;

        l.count = Quantity::fromDouble(count);
        l.price = listPrice;
        l.amount = LinePrice::amount(Quantity::fromDouble(count), listPrice, rate, after);
        l.pointRule = l.canPoint ? freePointRule : 0;
        l.originalSalePrice = listPrice.rounded();
        l.sold = Quantity::fromDouble(count);
        l.discountRate = Rate::fromPercent(rate);
        l.afterDiscountPrice = after;
    }
    l.barCode = product.barCode;
    l.productName = product.productName;
    l.productId = product.productId;
    l.unitId = product.unitId;
    l.saleDetailId = product.id;
    l.allowDiscount = product.allowDiscount;
    return l;
}

} // namespace Returns
