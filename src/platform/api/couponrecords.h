#pragma once

// The coupons a sale earned, as the coupon service's print answer lists them
// (Data.cpCouponRecords), read into the settlement's typed records; the bill's coupon
// list as the coupon dialog lists it and a held bill stores it.

#include "checkout/settlement.h"
#include "sale/coupons.h"
#include "sale/salepricing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace CouponRecords {

// One record per earned coupon in the order given; none when the answer is not a
// success. The service stamps its dates in milliseconds; they are read as local days.
QList<CheckoutRules::EarnedCoupon> earned(const QJsonObject &answer);

// A coupon of the bill's list as its record: ActivityType, EndDate, ActivityId,
// ActivityName, CouponCode, CouponId, NO, ClientId, FromWay, chose.
QJsonObject record(const ChosenCoupon &coupon);
// Reads what record() wrote; a missing key reads empty, 0 or false.
ChosenCoupon chosen(const QJsonObject &record);
QList<ChosenCoupon> chosen(const QList<QJsonObject> &records);

// The activities the coupon dialog bound (type 1) or unbound (any other type), as it
// lists them: [{activityId, type}].
QList<SalePricing::CouponBinding> bindings(const QJsonArray &changes);

} // namespace CouponRecords
