#pragma once

// The bill record of the sale screen: the lines of the sale table and the figures shown
// beside them turned into the one JSON object that the server takes as a sale
// ("Sale/AddSale") or as a held bill ("Sale/AddSaleHangUp"). On the way the bill
// discount and the whole-bill full reduction are spread over the lines, so that every
// line carries the price and amount actually charged, and what rounding leaves over
// lands on the largest line.

#include "checkout/settlement.h"
#include "money.h"

#include <QJsonObject>
#include <QString>

class Bill;

namespace SaleBill {

// What the record reads beside the lines: the sale screen's figures as last shown, the
// typed bill discount, the member and the session.
struct Screen
{
    Money total;              // "totalAmt": the sum of the line subtotals
    double points = 0;        // "integral": the points of this sale
    UnitPrice receivable;     // "fareceAmt": the amount due, at the shop's price digits
    int billDiscountType = 0; // 0 a rate in percent, 1 an amount
    // The bill discount typed in "discountRateOrAmt": a rate in rate mode (0 is no
    // discount), an amount in amount mode; the other one is not read.
    Rate discountRate;
    Money discountAmount;
    Money fullReduAmt;        // the whole-bill full reduction in force
    double pointRule = 0;     // the yuan that earn one point: a rule, not an amount
    QString clientId;         // the bound member; empty for a guest
    QString clientName;       // the member button's caption
    QString contactId;
    QString sobId;
    QString userId;
    QString deviceId;
};

// The record of the first `rowCount` lines of the sale screen's bill. In rate mode a rate
// of 0 counts as 100 (no discount); the caller shows it.
//
// The rate applies to the amount left after the full reduction, so that the lines add
// up to what the cashier collects: with a total of 100, a reduction of 10 and a rate of
// 90, FavAmt is 9 and DiscountAmt 91, and the lines come to 81. The lines' AfterAmt plus
// FullReduAmt always add up exactly to DiscountAmt. `balance`, when given, receives the
// largest line after the rounding balance and the remainder it took.
QJsonObject build(const Bill *saleLines, int rowCount, const Screen &screen,
                  QJsonObject *balance = nullptr);

// Whether a settlement agrees with the record: what the checkout asked before its
// rounding (the amount due less the exact fraction: the amount due, which may run to
// three price digits) comes, taken to the fen, to the sum of the lines' AfterAmt.
bool settlementMatches(const QJsonObject &bill, const CheckoutRules::Settlement &settlement);

// Writes how the sale was settled into its record: the amounts collected and paid by each
// tender, the change, the checkout's rounding, the stored value left and the pay type.
void settle(QJsonObject *bill, const CheckoutRules::Settlement &settlement);

// What makes two records one sale for the server: the same goods (product, unit, count
// and amount charged of each line, in order) for the same member. How it is paid may
// differ between two settlements of one sale. Two records with the same key are the
// same sale; the key is no id for anything else.
QString sameSaleKey(const QJsonObject &bill);

} // namespace SaleBill
