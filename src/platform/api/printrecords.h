#pragma once

// Print jobs the layer writes in the receipt templates' shape: the test page's sample sale
// and an earned coupon. The templates name the fields, so a job is the templates' record.

#include "checkout/settlement.h"

#include <QJsonObject>
#include <QString>

class UserLoginInfo;

namespace PrintRecords {

// The print settings page's state as the test page prints it.
struct TestPage
{
    QString topTitle;
    QString bottomTitle;
    QString printName;
    QString widthText; // "1" 58 mm, else 80 mm
};

// The sample sale of the test page: two products paid in cash, printed with the titles,
// queue and paper shown on the page. `isMemberStore` is the shop's "IsMemberStore" code
// as a number, which the chain edition ignores.
QJsonObject testPageJob(const TestPage &page, const UserLoginInfo &session, bool chainEdition,
                        int isMemberStore);

// The print job of an earned coupon (BillType 4) under `printSet`, its dates as
// "yyyy-MM-dd".
QJsonObject couponJob(const CheckoutRules::EarnedCoupon &coupon, const QJsonObject &printSet);

// The shop's stored-value switch as a sale receipt carries it ("isOpenClientPayVal"): the
// "IsMemberStore" code as a number, 0 in the chain edition.
int storedValueSwitch();

} // namespace PrintRecords
