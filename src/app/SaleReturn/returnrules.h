#pragma once

// The return screen's lines as it makes them from the server's records: a typed line
// (Returns::ReturnLine, shown by ReturnTableModel) from a line of the original sale or a
// product, with the shop's count decimals and the sale screen's discount object. The
// arithmetic over the lines (amounts, counts, refund, points) is the core's
// (returns/returnfigures.h); the screen keeps the widgets, the requests and the focus.
//
// The two records the server sends for a return are read with the default conversions
// of a JSON value: a missing key, or a value of another type than expected, reads as "",
// 0 or false (a bill number sent as a number is no bill number).

#include "KeyBoard/tablemodelfactory.h"

#include "money.h"
#include "returns/returnfigures.h"
#include "returns/returnlines.h"
#include "returns/returnrecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace ReturnRules {

using Col = TableModelFactory::ReturnCol;

// The state of a return that the rules read (the return screen derives from it).
using Returns::ReturnState;

// ---- text formats of the lines
// A rule or ratio: at most six significant digits, no trailing zeros ("10", "0.5").
QString numberText(double x);

// ---- the server's records (read in the core)
using Returns::ReturnableSale;
using Returns::SaleDetail;

// A product's discount object as the return screen keeps it: of the server's keys only
// Type (integer), IsAllowDiscount (flag), DiscountRate, ProductPrice, ActivityIsEffect,
// isHaveClientPrice (numbers), ActivityId (text) and isBindCoupon (flag), each only
// when the server sent it.
QJsonObject discountObject(const QJsonObject &server);

// ---- the lines (what a line refunds and whether its count may go back are
// Returns::lineAmount and Returns::countProblem)

// One line in the form of the mode: from a line of the original sale (isRelate) or from
// a product record. `memberBound`: a member is shown on the screen (member prices apply
// to free lines).
Returns::ReturnLine lineOf(const ReturnState &state, const QJsonObject &product, bool memberBound,
                           double freePointRule);

} // namespace ReturnRules
