/*
 * Packs a coupon's texts, its two dates and the given print settings into one JSON object, under
 * the field names CouponReceipt asks for.
 */
#include "Print/couponjob.h"

namespace CouponJob {

QJsonObject of(const CheckoutRules::EarnedCoupon &coupon, const QJsonObject &printSet)
{
    // An invalid date formats as an empty string, so its key stays in the job without text.
    const QString day = QStringLiteral("yyyy-MM-dd");
    return QJsonObject{
        {QStringLiteral("BillType"), 4},
        {QStringLiteral("ActivityName"), coupon.activityName},
        {QStringLiteral("BeginDate"), coupon.beginDate.toString(day)},
        {QStringLiteral("EndDate"), coupon.endDate.toString(day)},
        {QStringLiteral("CouponCode"), coupon.couponCode},
        {QStringLiteral("CouponDesc"), coupon.couponDesc},
        {QStringLiteral("PrintSet"), printSet},
    };
}

} // namespace CouponJob
