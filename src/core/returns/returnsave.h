#pragma once

// The records of a saved return, as plain functions over the return's typed lines and
// the figures the return screen shows: the checks of the settle button, the RefundInput that
// opens the refund settlement, the ReturnBill with the bill reduction shared over its
// lines, its completion with the settlement, the two push messages and the receipt job.
// Money is rounded by the one rule of Money.

#include "returns/refundsettlement.h"
#include "returns/refundtender.h"
#include "returns/returnbill.h"
#include "returns/returnlines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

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

// The ReturnBill of the lines (without the keys of the settlement).
// The bill reduction is shared over the lines in proportion to their amounts; what the
// rounding leaves goes to the line with the smallest amount (the first of equals).
QJsonObject buildBill(const Returns::ReturnBill &lines, const Screen &s);

// The ReturnBill with how it was settled: the one place that writes the settlement's keys.
// Without `fullReduAmt` no "FullReduAmt" goes. The rounding goes exactly, the difference
// between the refund shown and the money paid; a tender not used goes as 0.
void addRefund(QJsonObject &bill, const Returns::RefundSettlement &refund, const Money *fullReduAmt,
               const QString &saleId);

// A key of what the return gives back: a bill settled again with the same goods keeps
// its TillBillId.
QString sameReturnKey(const QJsonObject &bill);

// ---- after the save

struct Member
{
    QString clientId;
    QString clientCode;
    double allPoints = 0; // the member's points before the return
    double points = 0;    // the points taken back
};

// The saved bill for the receipt and the messages: points, card number, the server's
// bill number and date, and the member's balance or arrears after the refund.
void addSaved(QJsonObject &bill, const Returns::RefundSettlement &refund, const QJsonObject &saved,
              const Member &m);

QJsonObject memberPush(const QJsonObject &bill, const Returns::RefundSettlement &refund,
                       const QJsonObject &saved, const QString &originalSaleNo, const Member &m);
QJsonObject smsPush(const QJsonObject &bill, const Returns::RefundSettlement &refund,
                    const QJsonObject &saved, const Member &m, const QString &contactId,
                    const QString &sobId, const QString &userId);

// The return receipt (BillType 2). `memberStore` is "IsMemberStore" as a number.
QJsonObject receiptJob(const QJsonObject &bill, const QJsonObject &printSet, bool chainEdition,
                       int memberStore);

} // namespace ReturnSave
