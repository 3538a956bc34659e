#pragma once

// The coupons a sale earned, as the coupon service's print answer lists them
// (Data.cpCouponRecords), read into the settlement's typed records.

#include "checkout/settlement.h"
#include "sale/salepricing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace CouponRecords {

// One record per earned coupon in the order given; none when the answer is not a
// success. The service stamps its dates in milliseconds; they are read as local days.
QList<CheckoutRules::EarnedCoupon> earned(const QJsonObject &answer);

// The activities the coupon dialog bound (type 1) or unbound (any other type), as it
// lists them: [{activityId, type}].
QList<SalePricing::CouponBinding> bindings(const QJsonArray &changes);

} // namespace CouponRecords
