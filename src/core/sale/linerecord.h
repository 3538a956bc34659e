#pragma once

// What a sale line is written from: the fields of a product record that the pricing
// reads, typed once when the record comes in (the layer reads the server's and the local
// database's records: api/productrecords.h). The pricing keeps one per barcode on the
// bill (SaleState::giftLineMap) to write a split or ordinary line of it later; a record
// kept whole would be a product's every key, nested promotion included, on every line.

#include "money.h"
#include "sale/promotion.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace SalePricing {

// A gift activity's groups ("ActivityGroup" of a product record): which barcodes make up
// each group, and what each barcode takes part as, in what quantity.
struct GiftGroups
{
    struct Entry // of "GiftList"
    {
        QString groupId;  // GroupId
        QString barCodes; // ProductList: the group's barcodes, comma separated
    };
    struct Item // of a group's "ProductList"
    {
        QString barCode;
        double saleCount = 0; // the quantity of a set
        bool gift = false;    // ProductType 2: taken as a gift, else bought
    };
    QList<Entry> entries;
    QHash<QString, QList<Item>> items; // per group id
};

struct LineRecord
{
    std::optional<int> insertRow; // the row to write at; after the last line when none
    UnitPrice salePrice;          // ProductSalePrice, at the shop's price digits
    // DiscountRate, in percent, as the record gives it: a member's rate folded into an
    // activity's runs to more decimals than a Rate keeps, and the line is priced at it.
    double discountRate = 0;
    double count = 0;
    // ScaleAmt: what the scale labels of the line say together, which the line charges
    // whatever its count times its price comes to; 0 for a line without one.
    Money scaleAmt;
    double unitRatio = 0;
    double curStoreCount = 0;
    Rate activityDiscountRate;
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
    QString activityGroup; // the gift groups as the compact text of their record
    GiftGroups giftGroups; // the same, read
    QString couponId;
};

// A product as a scan, the picker or a held bill hands it to the pricing: the fields its
// line is written from (its promotion, once resolved, writes its own into them), the
// promotion as the server gave it, and how the scan found it.
struct Product
{
    LineRecord line;
    Promotion promotion; // DiscountObj
    bool scale = false;  // isScaleProduct: the scan adds the label's weight, not one
    double weight = 0;   // ProductWeight
    int queryType = 0;   // 2: the promotion is fetched before the line is made
    // QueryClientIsSuccess 1: the promotion could not be fetched; no line is made.
    bool promotionUnanswered = false;
};

} // namespace SalePricing
