#pragma once

// The records of a saved return, as plain functions over the return table and the
// figures the return screen shows: the checks of the settle button, the RefundInput that
// opens the refund settlement, the ReturnBill with the bill reduction shared over its
// lines, its completion with the RefundResult, the two push messages and the receipt job.
// Money is rounded as Common::formatNumber writes it.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QAbstractItemModel;

namespace ReturnSave {

// ---- the settle button

// What is wrong with the bill reduction and the refund before the settlement opens, or
// an empty text. `reductionText` is the input; in rate mode a rate above 100 refunds more
// than the lines are worth, and in either mode the refund may not fall below 0.
QString reductionProblem(double total, const QString &reductionText, int reductionByAmount,
                         double refund);

// Every line returns what was sold at the price it was sold for.
bool linesUnchanged(const QAbstractItemModel *model, int lineCount);

struct Original
{
    double cashAmt = 0, bankAmt = 0, preAmt = 0, fractionAmt = 0;
    QString cashAccountId, bankAccountId, preAccountId;
};
// Whether the refund equals what the original sale took, compared as amount texts.
bool refundMatchesOriginal(const Original &o, double refund);

// The RefundInput. The original tenders go only with a whole-bill return. `balanceText`
// is the member's balance as shown; `owes` puts a "-" before it.
QJsonObject refundInput(const QString &refundText, const QString &clientId, bool wholeBill,
                        bool isRelate, const Original &o, const QString &balanceText, bool owes);

// ---- the bill

struct Screen
{
    double total = 0;      // the line total
    QString reductionText; // the reduction input: a rate, or an amount
    int reductionByAmount = 0;
    double refund = 0; // the refund shown, after the reductions
    double fullReduAmt = 0; // the full reduction taken off the refund
    double points = 0; // the points taken back
    double pointRule = 0;
    QString clientId;
    QString clientName;
    QString contactId, sobId, userId, deviceId;
};

// The ReturnBill of the lines 0 .. lineCount - 1 (without the keys of the settlement).
// The bill reduction is shared over the lines in proportion to their amounts; what the
// rounding leaves goes to the line with the smallest amount (the first of equals).
QJsonObject buildBill(const QAbstractItemModel *model, int lineCount, const Screen &s);

// The ReturnBill with the RefundResult's keys. `fullReduAmt` < 0 sends no "FullReduAmt".
void addRefund(QJsonObject &bill, const QJsonObject &refund, double fractionAmt, double fullReduAmt,
               const QString &saleId);

// A key of what the return gives back: a bill settled again with the same goods keeps
// its TillBillId.
QString sameReturnKey(const QJsonObject &bill);

// Whether the RefundResult settles the refund shown (its due less the rounding).
bool settlementMatches(double refundShown, const QJsonObject &refund);
// Whether the RefundResult puts money onto a stored-value card while no member is bound
// to the return: such money would belong to nobody.
bool storedValueWithoutMember(const QJsonObject &refund, const QString &clientId);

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
void addSaved(QJsonObject &bill, const QJsonObject &refund, const QJsonObject &saved,
              const Member &m);

QJsonObject memberPush(const QJsonObject &bill, const QJsonObject &refund, const QJsonObject &saved,
                       const QString &originalSaleNo, const Member &m);
QJsonObject smsPush(const QJsonObject &bill, const QJsonObject &refund, const QJsonObject &saved,
                    const Member &m, const QString &contactId, const QString &sobId,
                    const QString &userId);

// The return receipt (BillType 2). `memberStore` is "IsMemberStore" as a number.
QJsonObject receiptJob(const QJsonObject &bill, const QJsonObject &printSet, bool chainEdition,
                       int memberStore);

} // namespace ReturnSave
