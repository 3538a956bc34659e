#pragma once

// The bill's coupon list as a window over the sale screen reads it and gives it back:
// the checkout opens its coupon dialog from it, keeps what the dialog leaves and settles
// with the chosen ones. The sale screen is one.

#include "sale/coupons.h"

#include <QList>

class BillCoupons
{
public:
    virtual ~BillCoupons() = default;
    virtual QList<ChosenCoupon> billCoupons() const = 0;
    virtual void setBillCoupons(const QList<ChosenCoupon> &listed) = 0;
};
