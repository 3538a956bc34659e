#pragma once

// What a sale line is written from: the fields of a product record that the pricing
// reads, typed once when the record comes in. The pricing keeps one per barcode on the
// bill (SaleState::giftLineMap) to write a split or ordinary line of it later; a record
// kept whole would be a product's every key, nested promotion included, on every line.
//
// The fields are read as the pricing always read the record: numbers and flags by the
// JSON readers (a number given as text is read, anything else is 0), a whole number cut
// toward zero, the activity group as its compact JSON text.

#include "money.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace SalePricing {

struct LineRecord
{
    static LineRecord fromJson(const QJsonObject &product);

    std::optional<int> insertRow; // the row to write at; after the last line when none
    double salePrice = 0;         // ProductSalePrice
    double discountRate = 0;      // DiscountRate, in percent, as the record gives it
    double count = 0;
    double scaleAmt = 0;
    double unitRatio = 0;
    double curStoreCount = 0;
    double activityDiscountRate = 0;
    std::optional<Money> afterPrice; // AfterDicountPrice, when the record has one
    Money clientPrice;
    Money fullAmt;
    Money disAmt;
    bool bindCoupon = false; // isBindCoupon
    bool allowDiscount = false;
    bool canPoint = false;
    int haveClientPrice = 0; // isHaveClientPrice
    int favType = 0;
    int productType = 0;
    int activityPriceType = 0;
    int isDouble = 0;
    int activityIsEffect = 0;
    int meetActivity = 0; // isMeetActivity
    QString remark;       // ProductRemark
    QString barCode;
    QString productName;
    QString productId;
    QString unitId;
    QString unitName;
    QString mainUnitName;
    QString activityId;
    QString activityGroup;
    QString couponId;
};

} // namespace SalePricing
