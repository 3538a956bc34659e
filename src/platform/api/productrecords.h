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

// The line editor's confirmed values ("SelectRow", "Count", "ProductSalePrice",
// "Discount", "AfterDiscountAmt", "TotalAmt"): a key that is there is a value sent, even
// one that reads as 0; "SelectRow" missing is row 0.
SalePricing::LineEdit lineEdit(const QJsonObject &edit);

} // namespace ProductRecords
