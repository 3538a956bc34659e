#pragma once

// Product records as the server's barcode query, the picker, the promotion query and a
// held bill give them, and the local database's no-code product, read into the pricing's
// typed records. Each key is read as the pricing always read it (JsonRead.h): a number
// given as text is read, a missing key or a value of another kind reads as 0, false or
// "", a whole number is cut toward zero, the gift groups are kept as their compact text.

#include "sale/linerecord.h"
#include "sale/salepricing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace ProductRecords {

// A product's promotion object ("DiscountObj") as the server sends it; an object already
// read and written reads the same again.
SalePricing::Promotion promotion(const QJsonObject &serverObj);

// The object with the keys the server gave (of `keys`), each in its type: Type,
// ProductType and DisType integers, the flags booleans, ActivityId a text, the rest
// numbers.
QJsonObject promotionJson(const SalePricing::Promotion &promotion,
                          SalePricing::Promotion::Keys keys = SalePricing::Promotion::AllKeys);

// A barcode query's single hit becomes a line at once: its promotion is read now, keeping
// `keys`. A list goes to the picker as the server sent it.
void readSingleHitPromotion(QJsonArray &hits,
                            SalePricing::Promotion::Keys keys = SalePricing::Promotion::AllKeys);

// The fields a line is written from.
SalePricing::LineRecord lineRecord(const QJsonObject &product);

// The whole product: its line record, its promotion (DiscountObj), and how it was found
// (isScaleProduct, ProductWeight, QueryType, QueryClientIsSuccess).
SalePricing::Product product(const QJsonObject &product);

// A product a lookup found, read once: the pricing's product (its line with the stock,
// its promotion, the label's scale mark and weight) and whether its price can be sold at.
// The row stays as the server sent it, with what the scan completed on it: the pickers
// list rows and hand the chosen one back.
struct Found
{
    QJsonObject row;
    SalePricing::Product product;
    // ProductSalePrice is a number: a price that is none would sell the goods at 0.00.
    bool priceReadable = false;
};
Found found(const QJsonObject &row);
QList<Found> found(const QJsonArray &rows);
QJsonArray rows(const QList<Found> &found);
// The product as a scan's single hit becomes a line: without the server's remark, and a
// weighed one with its promotion fetched before the line is made.
Found scanned(const Found &hit);
// Whether the product earns points, as the points question answered.
void setCanPoint(Found &hit, bool canPoint);

} // namespace ProductRecords
