#pragma once

// What a sale was settled with, as the checkout hands it to the sale screen: the amount
// collected and how it was paid, the member's purse after it, the receipt choice and the
// coupons. The sale screen saves it with the bill: SaleBill::settle puts it into the sale's
// typed record, and the layer's record writer is the one place that turns it into keys.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace CheckoutRules {

// The five tenders; a tender's code is also its digit in the record's pay type.
enum Tender : int
{
    NoTender = 0,
    Cash = 1,
    BankCard = 2,
    StoredValue = 3,
    Alipay = 4,
    WeChatPay = 5,
};

// A coupon the sale earned, as the coupon service gave it; printed after the receipt.
struct EarnedCoupon
{
    QString activityName;
    QDate beginDate; // the local days of the service's stamps
    QDate endDate;
    QString couponCode;
    QString couponDesc;
};

struct Settlement
{
    Money due;      // the amount due after the shop's rounding
    Money received; // what was received, less the change given
    Money change;   // the change given; negative while underpaid
    // The money taken less the amount due, exactly (0.005 at three price digits).
    UnitPrice fraction;
    // What each tender paid; cash is what was handed over less the change.
    Money cash;
    Money bankCard;
    Money storedValue;
    Money alipay;
    Money weChatPay;
    // The tenders chosen, stored value first, then cash, bank card, Alipay, WeChat Pay.
    QVector<Tender> tenders;
    Money remainingStoredValue;         // the member's stored value left after the sale
    Money remainingArrears;             // the debt left; negative when change was given
    bool print = false;                 // the cashier wants the receipt printed
    QList<EarnedCoupon> couponReceipts; // the coupons this sale earned, to be printed
    QStringList chosenCouponIds;        // the coupons chosen for the bill, used once it is saved
};

// The record's pay type: each chosen tender's digit, in the order of `tenders` ("31").
QString payTypeDigits(const QVector<Tender> &tenders);

} // namespace CheckoutRules
