#pragma once

// The records of a saved return, as plain functions over the return's typed lines and
// the figures the return screen shows: the checks of the settle button, the RefundInput that
// opens the refund settlement, the typed record with the bill reduction shared over its
// lines, and the member's purse after the refund. The layer writes them
// (SaleApi::returnRequest, api/returnrecords.h). Money is rounded by the one rule of Money.

#include "returns/refundsettlement.h"
#include "returns/refundtender.h"
#include "returns/returnbill.h"
#include "returns/returnlines.h"

#include <QString>
#include <QVector>

#include <optional>

namespace ReturnSave {

// ---- the settle button (the checks of the figures are Returns::reductionProblem and
// OriginalTenders::refundsAll)

// Every line returns what was sold at the price it was sold for.
bool linesUnchanged(const Returns::ReturnBill &lines);

// Every line still returnable of the loaded sale (`linesLeft` of them) comes back whole,
// at the price it was sold for.
bool linesTakeAllLeft(const Returns::ReturnBill &lines, int linesLeft);

// The RefundInput. The original tenders go only with a whole-bill return; the member's
// purse goes as it is, below 0 for a debt. A return of a sale says what of the sale
// is not refunded yet, when the server told it, and whether it takes all that is left
// (`lastReturn`).
RefundInput refundInput(const Returns::RefundParty &party, const QString &clientId, bool wholeBill,
                        bool isRelate, const Returns::OriginalTenders &o, bool lastReturn = false);

// ---- the bill

struct Screen
{
    Money total;            // the line total
    BillDiscount reduction; // the bill reduction typed: a rate, or an amount
    UnitPrice refundDue;    // the refund shown, after the reductions (ReturnFigures)
    Money fullReduAmt;      // the full reduction taken off the refund
    double points = 0;      // the points taken back
    double pointRule = 0;
    QString clientId;
    QString clientName;
    QString contactId, sobId, userId, deviceId;
};

// One line of the return record.
struct RecordLine
{
    QString productId, unitId, productName;
    QString barCode;      // a blank bar code is a sale without one: "无码收银"
    QString saleDetailId; // the line of the sale it comes from, as the sale named it
    QString unitName1;    // the unit's name where the line counts in a unit of its own
    // Not posted: what the stock it puts back comes to (LineUnits).
    double unitRatio = 0;
    QString mainUnitName;
    UnitPrice returnPrice; // the list price, at the shop's price digits
    Quantity count;
    Money discountPrice;
    Rate discountRate;
    Money amount;
    double pointRule = 0; // the shop's rule on a line of a sale, 0 on a free line
    // After the line's share of the bill reduction.
    Money afterPrice, afterAmt, discountAmt;
};

// The return record without its settlement: what the layer writes as the request body
// (SaleApi::returnRequest).
struct Record
{
    QString contactId, sobId, clientId, clientName, userId, deviceId;
    Money returnAmt; // the line total
    double totalPoints = 0;
    double ravAmt = 0; // the reduction as typed: a rate or an amount
    // The rate the record names: the rate in rate mode (an empty or zero one is 100), 100
    // in amount mode with nothing off, none with an amount off.
    std::optional<double> discountRate;
    Money discountAmt;           // what is refunded after the reductions, before the rounding
    Money disAmt;                // what the reductions took off the lines as sold
    std::optional<Money> favAmt; // the amount off, in amount mode when there is one
    Quantity count;              // the units returned
    QVector<RecordLine> lines;
};

// The record of the lines (without the settlement).
// The bill reduction is shared over the lines in proportion to their amounts; what the
// rounding leaves goes to the line with the smallest amount (the first of equals).
Record buildBill(const Returns::ReturnBill &lines, const Screen &s);

// ---- after the save

struct Member
{
    QString clientId;
    QString clientCode;
    double allPoints = 0; // the member's points before the return
    double points = 0;    // the points taken back
};

// The member's purse after the refund: what is not paid out of the refund (a negative
// change) pays off the member's debt; above 0 a balance, below 0 arrears.
Money purseAfter(const Returns::RefundSettlement &refund);
// The stored value the member holds after the refund went onto the card (the refund alone
// where the purse was not above 0).
Money storedValueAfter(const Returns::RefundSettlement &refund);

} // namespace ReturnSave
