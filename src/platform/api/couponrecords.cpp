#include "couponrecords.h"

#include "JsonRead.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace CouponRecords {

namespace {

QDate localDay(const QJsonValue &stamp)
{
    const double ms = Json::number(stamp);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::trunc(ms))).toLocalTime().date();
}

} // namespace

QList<CheckoutRules::EarnedCoupon> earned(const QJsonObject &answer)
{
    QList<CheckoutRules::EarnedCoupon> coupons;
    if (!Json::succeeded(answer))
        return coupons;
    const QJsonArray records = answer.value(QStringLiteral("Data"))
                                   .toObject()
                                   .value(QStringLiteral("cpCouponRecords"))
                                   .toArray();
    for (const QJsonValue &value : records) {
        const QJsonObject r = value.toObject();
        CheckoutRules::EarnedCoupon c;
        c.activityName = Json::text(r.value(QStringLiteral("activityname")));
        c.beginDate = localDay(r.value(QStringLiteral("startdate")));
        c.endDate = localDay(r.value(QStringLiteral("enddate")));
        c.couponCode = Json::text(r.value(QStringLiteral("couponcode")));
        c.couponDesc = Json::text(r.value(QStringLiteral("coupondesc")));
        coupons.append(c);
    }
    return coupons;
}

QJsonObject record(const ChosenCoupon &c)
{
    return QJsonObject{{QStringLiteral("ActivityType"), c.activityType},
                       {QStringLiteral("EndDate"), c.endDate},
                       {QStringLiteral("ActivityId"), c.activityId},
                       {QStringLiteral("ActivityName"), c.activityName},
                       {QStringLiteral("CouponCode"), c.couponCode},
                       {QStringLiteral("CouponId"), c.couponId},
                       {QStringLiteral("NO"), c.no},
                       {QStringLiteral("ClientId"), c.clientId},
                       {QStringLiteral("FromWay"), c.fromWay},
                       {QStringLiteral("chose"), c.chosen}};
}

ChosenCoupon chosen(const QJsonObject &record)
{
    ChosenCoupon c;
    c.activityType = Json::text(record, QStringLiteral("ActivityType"));
    c.endDate = Json::text(record, QStringLiteral("EndDate"));
    c.activityId = Json::text(record, QStringLiteral("ActivityId"));
    c.activityName = Json::text(record, QStringLiteral("ActivityName"));
    c.couponCode = Json::text(record, QStringLiteral("CouponCode"));
    c.couponId = Json::text(record, QStringLiteral("CouponId"));
    c.no = qRound(Json::number(record, QStringLiteral("NO")));
    c.clientId = Json::text(record, QStringLiteral("ClientId"));
    c.fromWay = qRound(Json::number(record, QStringLiteral("FromWay")));
    c.chosen = Json::flag(record, QStringLiteral("chose"));
    return c;
}

QList<ChosenCoupon> chosen(const QList<QJsonObject> &records)
{
    QList<ChosenCoupon> list;
    for (const QJsonObject &r : records)
        list << chosen(r);
    return list;
}

QList<SalePricing::CouponBinding> bindings(const QJsonArray &changes)
{
    QList<SalePricing::CouponBinding> list;
    for (const QJsonValue &value : changes) {
        const QJsonObject change = value.toObject();
        const double type = Json::number(change.value(QStringLiteral("type")));
        list.append({Json::text(change.value(QStringLiteral("activityId"))),
                     static_cast<int>(std::trunc(type)) == 1});
    }
    return list;
}

} // namespace CouponRecords
