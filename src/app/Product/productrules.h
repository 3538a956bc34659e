#pragma once

// Rules of the two product windows that need no screen: how the product browser
// shows a price, how a stock reads in a product's second unit, the
// pages of a list, and what the product picker hands its opener.

#include "api/pickerrecords.h"
#include "money.h"

#include <QJsonObject>
#include <QString>

namespace ProductRules {

// ---- the product browser

constexpr int PageSize = 12;

// Pages for `count` matching products: 25 gives 3, 24 gives 2, 0 gives 0.
int pageCount(int count, int pageSize = PageSize);

// A list price as the browser shows it: to the fen, from every digit the price carries.
QString listPriceText(const UnitPrice &price);

// A stock without needless decimals: 12 for 12.00, 12.5 for 12.50, 12.05 kept.
QString trimmedStock(double stock);

// The stock (`mainStock` in main units) told in the chosen unit. With a ratio above 1
// it is split into whole second units and a rest in main units, each part truncated
// toward zero (27 with 12 gives "2箱3个", -27 gives "-2箱-3个"); with a ratio of 1 or
// less it is the bare number ("27.5").
QString unitStockText(double mainStock, double ratio, const QString &mainUnit,
                      const QString &chosenUnit);

// ---- the product picker

// The matches a picker shows above its list: the count, or "50+" from 50 on.
QString matchCountText(int count);

// A product the picker must refuse in the sale mode: nothing in stock and the shop sells
// no stock it does not have. A return takes anything.
bool outOfStock(const QString &mode, double stock, bool negativeAllowed);

// The stock text of the picker's list: in the product's units when it has a main unit
// other than the one sold, else the number without needless decimals.
QString pickerStockText(const PickerRecords::Hit &hit);

// The search request of the picker for `key` (already trimmed).
QJsonObject searchRequest(const QString &key, const QString &clientId);

} // namespace ProductRules
