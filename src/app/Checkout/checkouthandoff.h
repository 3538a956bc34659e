#pragma once

// The step from ringing up to paying, as plain functions over the sale screen's state:
// the checks that decide whether the bill may be settled, and the CheckoutInput that the
// checkout dialog is opened with. The sale screen fills a SaleScreenState from its bill,
// its member and the figures it shows (SaleController::handoffState), asks check(), shows the
// refusal or opens the dialog. The lines are read from the typed bill, never from the
// table's cells.

#include "checkout/checkoutinput.h"
#include "sale/billdiscount.h"

#include <QString>

class Bill;

namespace CheckoutHandoff {

struct SaleScreenState
{
    const Bill *bill = nullptr; // the sale screen's bill
    QString noCodeProductId;
    Money total;           // the sum of the line subtotals, as shown
    Money fullReduAmt;     // the full reduction taken off the total
    BillDiscount discount; // the bill discount the cashier typed
    // for the CheckoutInput
    UnitPrice amountDue; // SaleController::amountDue()
    QString clientId;
    QString clientCode;           // the bound member's card code
    QString clientName;           // the member's name, "来宾" for a guest
    Money memberBalance;          // SaleController::memberBalance()
    bool memberOwes = false;      // SaleController::memberOwes()
    bool weChatMarkShown = false; // the member follows the shop's WeChat account
};

struct Outcome
{
    bool passed = false;
    QString message; // a refusal's banner text (severity 2); empty when refused silently
    QString focus;   // the sale screen's input to focus: "scanBarcode", "discountRateOrAmt" or none
    QString activityIds; // the met activities, each followed by ","
    // "IsAllowNegativeInventory" when a stock shortfall made the check read it; -1 otherwise.
    int isAllowNegativeInventory = -1;
};

// The gates in order: network, open account book, the "Sale" permission, an empty bill,
// each line (input, stock, met activities), the 10亿 bill ceiling, a bill discount larger
// than the total.
Outcome check(const SaleScreenState &state);

// The CheckoutInput for the dialog.
CheckoutInput buildInput(const SaleScreenState &state, const QString &activityIds);

} // namespace CheckoutHandoff
