#pragma once

// The activity coupons listed for the bill in the checkout's coupon dialog, chosen or
// not: the dialog opens from them again for the same bill, a held bill keeps them with
// its lines, and the settlement reports the chosen ones used once the sale is stored.

#include <QJsonObject>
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

    // The record as the dialog lists it and a held bill stores it: ActivityType, EndDate,
    // ActivityId, ActivityName, CouponCode, CouponId, NO, ClientId, FromWay, chose.
    QJsonObject toJson() const;
    // Reads what toJson wrote; a missing key reads empty, 0 or false.
    static ChosenCoupon fromJson(const QJsonObject &record);
    static QList<ChosenCoupon> fromJson(const QList<QJsonObject> &records);
};
