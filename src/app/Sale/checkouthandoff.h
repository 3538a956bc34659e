#pragma once

// The step from ringing up to paying, as plain functions over the sale screen's state:
// the checks that decide whether the bill may be settled, and the CheckoutInput that the
// checkout dialog is opened with. The sale screen reads its widgets into a
// SaleScreenState, asks check(), shows the refusal or opens the dialog.

#include "checkout/checkoutinput.h"

#include <QString>

class QAbstractItemModel;
class QWidget;

namespace CheckoutHandoff {

struct SaleScreenState
{
    const QAbstractItemModel *model = nullptr; // the sale-line model (SaleCol columns)
    int saleRowCount = 0;
    QString noCodeProductId;
    QString totalAmtText;     // "totalAmt"
    int billDiscountType = 0; // 0 a rate, 1 an amount
    double fullReduAmt = 0;
    QString discountText; // "discountRateOrAmt"
    // for the CheckoutInput
    Money amountDue; // Sale::amountDue()
    QString clientId;
    QString clientCode;           // "scanClient"
    QString clientName;           // "clientName"
    Money memberBalance;          // Sale::memberBalance()
    bool memberOwes = false;      // Sale::memberOwes()
    bool weChatMarkShown = false; // "lbl_weixin" is not hidden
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

// The line check: "" when the line's quantity, discount and discounted price may be
// settled, else the refusal text.
QString checkRowInput(const QAbstractItemModel *model, int row);

// The gates in order: network, open account book, the "Sale" permission, an empty bill,
// each line (input, stock, met activities), the 10亿 bill ceiling, a bill discount larger
// than the total.
Outcome check(const SaleScreenState &state);

// The CheckoutInput for the dialog.
CheckoutInput buildInput(const SaleScreenState &state, const QString &activityIds);

// The state read from the sale window's widgets by their object names ("totalAmt",
// "discountRateOrAmt", "scanClient", "clientName", "lbl_weixin"); the caller adds the
// window's members and figures.
SaleScreenState readSaleScreen(const QWidget *saleWindow);

} // namespace CheckoutHandoff
