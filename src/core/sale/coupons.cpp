/*
 * Turns a coupon into its JSON record and back. Both directions use the same ten keys, so a key
 * changed in one must be changed in the other, or the field is lost on the way through.
 */
#include "sale/coupons.h"

#include "JsonRead.h"

// The keys are the record's own spelling, not always the field's name: `chosen` is written as
// "chose" and `no` as "NO".
QJsonObject ChosenCoupon::toJson() const
{
    return QJsonObject{{QStringLiteral("ActivityType"), activityType},
                       {QStringLiteral("EndDate"), endDate},
                       {QStringLiteral("ActivityId"), activityId},
                       {QStringLiteral("ActivityName"), activityName},
                       {QStringLiteral("CouponCode"), couponCode},
                       {QStringLiteral("CouponId"), couponId},
                       {QStringLiteral("NO"), no},
                       {QStringLiteral("ClientId"), clientId},
                       {QStringLiteral("FromWay"), fromWay},
                       {QStringLiteral("chose"), chosen}};
}

ChosenCoupon ChosenCoupon::fromJson(const QJsonObject &record)
{
    ChosenCoupon c;
    c.activityType = Json::text(record, QStringLiteral("ActivityType"));
    c.endDate = Json::text(record, QStringLiteral("EndDate"));
    c.activityId = Json::text(record, QStringLiteral("ActivityId"));
    c.activityName = Json::text(record, QStringLiteral("ActivityName"));
    c.couponCode = Json::text(record, QStringLiteral("CouponCode"));
    c.couponId = Json::text(record, QStringLiteral("CouponId"));
    // The number is rounded to the nearest whole one rather than cut, so 1.9999 reads as 2.
    c.no = qRound(Json::number(record, QStringLiteral("NO")));
    c.clientId = Json::text(record, QStringLiteral("ClientId"));
    c.fromWay = qRound(Json::number(record, QStringLiteral("FromWay")));
    c.chosen = Json::flag(record, QStringLiteral("chose"));
    return c;
}

// Keeps the records' order and leaves none out, coupons not chosen included; no records give an
// empty list.
QList<ChosenCoupon> ChosenCoupon::fromJson(const QList<QJsonObject> &records)
{
    QList<ChosenCoupon> list;
    for (const QJsonObject &r : records)
        list << fromJson(r);
    return list;
}
