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
