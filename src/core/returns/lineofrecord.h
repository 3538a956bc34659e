#pragma once

// A return line made from what the server says: a line of the original sale (what of it
// is still returnable, what it was sold for and charged) or a product taken back without
// one, priced as the sale screen prices a line.

#include "money.h"
#include "returns/returnfigures.h"
#include "returns/returnlines.h"

#include <QString>

#include <optional>

namespace Returns {

// A line of the sale or a product record, typed (the layer reads it:
// ReturnRecords::lineRecord). What one form does not carry stays empty.
struct LineRecord
{
    // ---- a line of the sale
    double noReturnCount = 0;         // the units still returnable
    double saleCount = 0;             // the units sold
    Money discountPrice;              // the price it was sold at
    Money afterAmt;                   // what it was charged after the sale's reductions
    std::optional<Money> saleAmt;     // what it was charged, where the server says
    std::optional<Money> noReturnAmt; // what of it is not refunded yet, where it says
    UnitPrice salePrice;              // the list price, at the shop's price digits
    double discountRate = 0;
    double pointRule = 0;
    Money discountAmt;
    int favType = 0;
    QString mainName;
    // ---- a product
    QString unitMainName;
    UnitPrice productSalePrice;              // at the shop's price digits
    std::optional<Money> afterDiscountPrice; // a price of its own
    double count = 0;
    bool canPoint = false;
    // The product's discount object: its kind, its member price, its rate.
    int discountType = 0;
    Money discountObjPrice;
    bool discountObjAllowsDiscount = false;
    double discountObjRate = 0;
    // The product's own offer beside its discount object ("Type", "ProductPrice"): a
    // member price (6) prices a member's line.
    int offerType = 0;
    Money offerPrice;
    // Found by a scale label: its weight is the count returned.
    bool scaleProduct = false;
    double weight = 0;
    // Its promotion is asked of the server again before it is returned (a product of the
    // picker, or one found by its scale label).
    bool asksPromotion = false;
    // ---- both
    QString unitName;
    double unitRatio = 0;
    QString barCode, productName, productId, unitId, id;
    bool allowDiscount = false;
};

// One line in the form of the mode: from a line of the original sale (state.isRelate) or
// from a product record. `memberBound`: a member is bound to the return (member prices
// apply to free lines); `freePointRule`: the shop's rule for a free line that earns;
// counts are compared at `countPlaces` decimals. Amounts are read to the fen.
ReturnLine lineOf(const ReturnState &state, const LineRecord &product, bool memberBound,
                  double freePointRule, int countPlaces);

} // namespace Returns
