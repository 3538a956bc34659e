#pragma once

// The arithmetic and records of the return screen, as plain functions over the return
// table (the QStandardItemModel of TableModelFactory::createSaleReturnModel: 27 columns,
// every value an item text) and the return state beside it. The screen keeps the
// widgets, the requests and the focus; what it shows about the lines, the refund and
// the points comes from here.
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

class QAbstractItemModel;
class QStandardItemModel;

namespace ReturnRules {

using Col = TableModelFactory::ReturnCol;

// The state of a return that the rules read; the return screen is one (it derives
// from it). Names are the screen's own.
struct ReturnState
{
    bool isRelate = true; // lines of an original sale, or lines without one
    int lineCount = 0;    // lines are rows 0 .. lineCount - 1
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

QString cellText(const QAbstractItemModel *model, int row, int column);
double cellNumber(const QAbstractItemModel *model, int row, int column);
void setCell(QStandardItemModel *model, int row, int column, const QString &text);

// A line of an original sale keeps, on its sold-count cell, what the line was charged and
// what of that is not refunded yet, in fen.
enum LineRole
{
    ChargedFenRole = Qt::UserRole + 1,
    UnrefundedFenRole,
};

// The amount text of line `row`, the one rule every writer of a line's amount follows: a
// line of an original sale at the price it was sold for refunds its share of what it was
// charged; any other line is priced as the sale screen prices a line.
QString lineAmountText(const QAbstractItemModel *model, int row);

// One line in the form of the mode: from a line of the original sale (isRelate) or from
// a product record. `memberBound`: a member is shown on the screen (member prices apply
// to free lines).
Returns::ReturnLine lineOf(const ReturnState &state, const QJsonObject &product, bool memberBound,
                           double freePointRule);

// Writes one line at row state.lineCount, in the form of the mode: from a line of the
// original sale (isRelate) or from a product record. The product id (column 10) is
// written after the count, prices and amount, so that a change handler that skips rows
// without a product id stays out while the line is filled. Does not count the line.
// `memberBound`: a member is shown on the screen (member prices apply to free lines).
void writeLine(QStandardItemModel *model, const ReturnState &state, const QJsonObject &product,
               bool memberBound, double freePointRule);

// Whether a line may be returned with its count and price; `failure` gets the reason.
bool validateNumber(const QAbstractItemModel *model, int row, QString *failure);

// Whether any line / every line is ticked.
bool anyTicked(const QAbstractItemModel *model, int lineCount);
bool allTicked(const QAbstractItemModel *model, int lineCount);

// ---- totals, refund and points

struct LineTotals
{
    Money amount;     // the sum of "小计(元)"
    double count = 0; // the sum of "退货数量"
};
LineTotals lineTotals(const QAbstractItemModel *model, int lineCount);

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
QString pointsText(const QAbstractItemModel *model, const ReturnState &state, double total,
                   const QString &reductionText);

} // namespace ReturnRules
