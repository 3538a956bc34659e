#pragma once

// The arithmetic and records of the return screen, as plain functions over the return's
// typed lines (Returns::ReturnBill, shown by ReturnTableModel) and the return state
// beside it. The screen keeps the widgets, the requests and the focus; what it shows
// about the lines, the refund and the points comes from here.
//
// The two records the server sends for a return are read with the default conversions
// of a JSON value: a missing key, or a value of another type than expected, reads as "",
// 0 or false (a bill number sent as a number is no bill number).

#include "KeyBoard/tablemodelfactory.h"

#include "money.h"
#include "returns/returnlines.h"
#include "returns/returnrecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace ReturnRules {

using Col = TableModelFactory::ReturnCol;

// The state of a return that the rules read; the return screen is one (it derives
// from it). Names are the screen's own.
struct ReturnState
{
    bool isRelate = true; // lines of an original sale, or lines without one
    QString clientId;     // the bound member, empty for a guest
    double pointRule = 0;
    int reductionByAmount = 0; // 0: the bill reduction is a rate, 1: an amount
    double fullReduAmt = 0;    // full reduction of the loaded sale, taken off the refund
};

// ---- text formats of the lines
QString amountText(double x); // two decimals
QString countText(double x);  // AppProperty::CountPlace decimals
QString rateText(double x);   // two decimals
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

// ---- the lines

// What a line refunds, the one rule every writer of a line's amount follows: a line of an
// original sale at the price it was sold for refunds its share of what it was charged;
// any other line is priced as the sale screen prices a line.
Money lineAmount(const Returns::ReturnLine &line);

// One line in the form of the mode: from a line of the original sale (isRelate) or from
// a product record. `memberBound`: a member is shown on the screen (member prices apply
// to free lines).
Returns::ReturnLine lineOf(const ReturnState &state, const QJsonObject &product, bool memberBound,
                           double freePointRule);

// Whether a line may be returned with its count; `failure` gets the reason.
bool validateNumber(const Returns::ReturnLine &line, QString *failure);

// ---- totals, refund and points

// What is left of `total` after the bill reduction typed in `text` (a rate in percent, or
// an amount); an empty text reduces nothing.
double afterReduction(double total, const QString &text, int reductionByAmount);
// The refund shown, with AppProperty::PriceDecimalDigits decimals: the line total less the
// full reduction, then less the bill reduction. A rate is taken of what the full
// reduction leaves, as the sale took it, so a whole return refunds what the sale took.
QString refundText(double total, const QString &text, const ReturnState &state);
// The amount reduction is more than the line total.
bool reductionTooLarge(double total, const QString &text, int reductionByAmount);

// The points to take back from the member, or a null string when no member is bound
// (the points label then keeps its text). `total` is the line total shown.
QString pointsText(const Returns::ReturnBill &bill, const ReturnState &state, double total,
                   const QString &reductionText);

} // namespace ReturnRules
