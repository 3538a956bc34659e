#pragma once

// The activity coupons listed for the bill in the checkout's coupon dialog, chosen or
// not: the dialog opens from them again for the same bill, a held bill keeps them with
// its lines, and the settlement reports the chosen ones used once the sale is stored.
// The layer writes and reads their record (api/couponrecords.h).

#include <QList>
#include <QString>

struct ChosenCoupon
{
    QString activityType;
    QString endDate; // yyyy-MM-dd
    QString activityId;
    QString activityName;
    QString couponCode;
    QString couponId;
    int no = 0;       // its place in the list ("NO")
    QString clientId; // the member the coupon was matched for
    int fromWay = 0;  // 2 matched for the member; otherwise entered by its code
    bool chosen = false;
};
