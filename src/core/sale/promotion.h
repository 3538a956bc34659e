#pragma once

// A product's promotion ("DiscountObj") as the till prices by it: the object that the
// barcode query puts on a product and that Product/QueryProductListDiscount sends per
// product, each key in the type it is priced by (the layer reads and writes the object:
// api/productrecords.h), and the keys the server left out remembered as left out: a
// promotion that does not say whether the product may be discounted leaves the product's
// own answer standing.

#include "money.h"

#include <QString>

namespace SalePricing {

struct Promotion
{
    // The keys of the server's object that the till reads; any other key is dropped.
    enum Key : unsigned
    {
        TypeKey = 1u << 0,              // Type: integer, cut toward zero
        IsAllowDiscountKey = 1u << 1,   // flag
        DiscountRateKey = 1u << 2,      // rate (percent)
        ProductPriceKey = 1u << 3,      // price (yuan)
        ActivityIsEffectKey = 1u << 4,  // number
        ActivityIdKey = 1u << 5,        // text
        IsHaveClientPriceKey = 1u << 6, // number
        IsBindCouponKey = 1u << 7,      // flag
        ClientPriceKey = 1u << 8,       // price (yuan)
        ProductTypeKey = 1u << 9,       // integer
        DisTypeKey = 1u << 10,          // integer
        FullAmtKey = 1u << 11,          // amount (yuan)
        DisAmtKey = 1u << 12,           // amount (yuan)
        IsDoubleKey = 1u << 13,         // number
    };
    using Keys = unsigned;
    static constexpr Keys AllKeys = (1u << 14) - 1;
    // What a found product carries on the return screen and in the picker: the keys a
    // return line prices by, without the whole-bill offer and the member price.
    static constexpr Keys ReturnKeys = TypeKey | IsAllowDiscountKey | DiscountRateKey |
                                       ProductPriceKey | ActivityIsEffectKey | ActivityIdKey |
                                       IsHaveClientPriceKey | IsBindCouponKey;

    bool has(Key key) const { return (given & key) != 0; }

    int type = 0; // 1 special price, 3 timed discount, 4 gift, 5 whole-bill offer,
                  // 6 member price, 7 member rate; anything else is none
    bool allowDiscount = false;
    Rate discountRate;
    UnitPrice productPrice; // a special or member price, at the shop's price digits
    double activityIsEffect = 0;
    QString activityId;
    double haveClientPrice = 0; // isHaveClientPrice
    bool bindCoupon = false;    // isBindCoupon
    UnitPrice clientPrice;
    int productType = 0;
    int disType = 0; // of a whole-bill offer: 2 takes DisAmt off every FullAmt
    Money fullAmt;
    Money disAmt;
    double isDouble = 0;
    Keys given = 0; // the keys the server sent
};

} // namespace SalePricing
