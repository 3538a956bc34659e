#pragma once

// The return as data: the figures the return screen shows and posts, the member it
// refunds to, the tenders of the original sale, and the checks that read only them.
// The return screen keeps these current as its lines, its reduction and its member
// change; the settle button, the refund settlement and the record read them here, never
// from what a label shows.

#include "money.h"
#include "returns/refundsettlement.h"
#include "sale/billdiscount.h"

#include <QString>

namespace Returns {

// What the original sale took, by tender, with the rounding it had taken off.
struct OriginalTenders
{
    Money cash, bank, pre, fraction;
    QString cashAccountId, bankAccountId, preAccountId;
    // What is left of what the sale took for its goods not returned yet, when the server
    // told it (SaleDetail::leftForGoods): no return pays out more, and the last one takes
    // it.
    bool leftKnown = false;
    Money left;
    // Whether `refund` is exactly what the sale took.
    bool refundsAll(Money refund) const { return cash + bank + pre - fraction == refund; }
};

// The bound member's purse: a balance, or a debt when below 0.
struct MemberPurse
{
    Money balance;
    bool owes() const { return balance.isNegative(); }
};

// The figures of the return after its last change.
struct ReturnFigures
{
    Money total;    // the sum of the lines' amounts
    Quantity count; // the sum of the counts returned
    // The refund after the full reduction and the bill reduction, at the shop's price
    // decimals (8.415 with three): the settlement rounds it by its own rule.
    UnitPrice refundDue;
    // The points taken back from the member, as last shown (a guest's leave them).
    qint64 points = 0;

    // The refund to the fen (8.415 is 8.42).
    Money refund() const { return refundDue.rounded(); }
};

// What `count` units of a sold line refund: their share of what the line was charged
// (count / sold of it, to the fen, halves up), and the last units (`count` reaching
// `left`, what is still returnable) take what is left unrefunded, so that the returns of
// one line never add up to more than the line took. Counts are compared in whole units
// of their last decimal (`countDecimals`), so that the share is exact.
Money shareOfLine(Money charged, Money unrefunded, double sold, double left, double count,
                  int countDecimals);

// What the refund settlement is handed by the return screen: the refund shown and the
// bound member's purse.
struct RefundParty
{
    UnitPrice refundDue; // ReturnFigures::refundDue
    MemberPurse purse;
};

// What is wrong with the bill reduction and the refund before the settlement opens, or
// an empty text. In rate mode a rate above 100 refunds more than the lines are worth, and
// in either mode the refund may not fall below 0.
QString reductionProblem(Money total, const BillDiscount &reduction, Money refund);

// Whether the settlement settles the refund shown (its due less the rounding), exactly:
// a refund shown as 8.415 is settled at 8.42 with a rounding of 0.005.
bool settlementMatches(UnitPrice refundDue, const RefundSettlement &refund);
// Whether the settlement puts money onto a stored-value card while no member is bound
// to the return: such money would belong to nobody.
bool storedValueWithoutMember(const RefundSettlement &refund, const QString &clientId);

} // namespace Returns
