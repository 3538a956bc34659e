#pragma once

// The print job of an earned coupon (BillType 4), as the print thread takes it.

#include "checkout/settlement.h"

#include <QJsonObject>

namespace CouponJob {

// The coupon under `printSet`, its dates as "yyyy-MM-dd".
QJsonObject of(const CheckoutRules::EarnedCoupon &coupon, const QJsonObject &printSet);

} // namespace CouponJob
