#pragma once

// The bill record of the sale screen: the lines of the sale table and the figures shown
// beside them turned into the one record that the server takes as a sale ("Sale/AddSale")
// or as a held bill ("Sale/AddSaleHangUp"). On the way the bill discount and the
// whole-bill full reduction are spread over the lines, so that every line carries the
// price and amount actually charged, and what rounding leaves over lands on the largest
// line. The layer writes the record's keys (api/salerecords.h).

#include "checkout/settlement.h"
#include "money.h"

#include <QList>
#include <QString>

#include <optional>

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
    Money fullReduAmt;    // the whole-bill full reduction in force
    double pointRule = 0; // the yuan that earn one point: a rule, not an amount
    QString clientId;     // the bound member; empty for a guest
    QString clientName;   // the member button's caption
    QString contactId;
    QString sobId;
    QString userId;
    QString deviceId;
};

// One line of the record, as it is charged.
struct Line
{
    QString productId, unitId, productName;
    QString barCode;     // a line without one is a sale without a code: "无码收银"
    QString unitName1;   // the unit's name where the line counts in a unit of its own
    UnitPrice salePrice; // the list price shown, at the shop's price digits
    Quantity saleCount;
    Money discountPrice; // after the line's own discount
    Rate discountRate;
    Money saleAmt;
    QString saleRemark;
    QString favType;      // the kind of offer, as the line shows it
    double pointRule = 0; // the shop's rule on a line that earns points, 0 on the others
    // After the line's shares of the full reduction and of the bill discount.
    Money afterPrice, afterAmt, discountAmt;
    // What the line charges at its list price where that is a whole number of fen and not
    // the price shown times the count: the amount of its scale labels (15.93 for 1.245 kg
    // of goods at 12.80, where 12.80 x 1.245 is 15.936). A held bill carries it, so that
    // the line comes back charging the labels' amount.
    std::optional<Money> labelAmount;
};

// How the sale was paid (settle).
struct Payment
{
    Money due;      // after the shop's rounding
    Money received; // less the change
    Money cash, bankCard, storedValue, alipay, weChatPay;
    Money remainingStoredValue;
    Money change;
    // The exact difference (0.005 at three price digits), not one in whole fen.
    UnitPrice fraction;
    QString payType; // CheckoutRules::payTypeDigits
};

struct Record
{
    QString contactId, sobId, clientId, clientName, userId, deviceId;
    // The rate the record names: the rate charged in rate mode (an empty or zero one is
    // 100), 100 in amount mode with nothing off, none with an amount off.
    std::optional<Rate> discountRate;
    std::optional<Money> favAmt; // the amount off, in amount mode when there is one
    Money discountAmt;           // the total less the bill discount
    double ravAmt = 0;           // the bill discount as typed: a rate or an amount
    Money saleAmt;               // the sum of the line subtotals
    double totalPoints = 0;
    QString effectActivityIds; // each activity in force once, each followed by a comma
    Money disAmt;              // the list prices less the amount due, rounded once
    QList<Line> lines;

    // A saved sale only: how it was paid, and what the save adds beside it.
    std::optional<Payment> payment;
    std::optional<Quantity> productCount;
    std::optional<Money> fullReduAmt;
    std::optional<QString> tillBillId;
};

// Where build() left what the rounding left over: on the line `line` (the largest, the
// first of equals), `remainder` of it. No line, no balance (line -1).
struct Balance
{
    int line = -1;
    Money remainder;
};

// The record of the first `rowCount` lines of the sale screen's bill. In rate mode a rate
// of 0 counts as 100 (no discount); the caller shows it.
//
// The rate applies to the amount left after the full reduction, so that the lines add
// up to what the cashier collects: with a total of 100, a reduction of 10 and a rate of
// 90, FavAmt is 9 and DiscountAmt 91, and the lines come to 81. The lines' AfterAmt plus
// FullReduAmt always add up exactly to DiscountAmt.
Record build(const Bill *saleLines, int rowCount, const Screen &screen, Balance *balance = nullptr);

// Whether a settlement agrees with the record: what the checkout asked before its
// rounding (the amount due less the exact fraction: the amount due, which may run to
// three price digits) comes, taken to the fen, to the sum of the lines' AfterAmt.
bool settlementMatches(const Record &bill, const CheckoutRules::Settlement &settlement);

// Writes how the sale was settled into its record: the amounts collected and paid by each
// tender, the change, the checkout's rounding, the stored value left and the pay type.
void settle(Record *bill, const CheckoutRules::Settlement &settlement);

// What makes two records one sale for the server: the same goods (product, unit, count
// and amount charged of each line, in order) for the same member. How it is paid may
// differ between two settlements of one sale. Two records with the same key are the
// same sale; the key is no id for anything else.
QString sameSaleKey(const Record &bill);

} // namespace SaleBill
