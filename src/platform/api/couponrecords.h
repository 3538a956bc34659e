#pragma once

// The coupon service's requests and answers ("Coupon/TicketQuery", "TicketMate",
// "TicketPrint") as typed records: a code looked up, the member's coupons matched for the
// bill's activities, and the coupons a sale earned, as the print answer lists them
// (Data.cpCouponRecords), read into the settlement's typed records; the bill's coupon
// list as the coupon dialog lists it and a held bill stores it.

#include "checkout/settlement.h"
#include "sale/coupons.h"
#include "sale/salepricing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace CouponRecords {

// The requests. The layer adds the merchant's ContactId and SOBId to each.
// A code typed or scanned: {CouponNo}.
QJsonObject queryRequest(const QString &couponNo);
// The bound member's coupons for the bill's activities: {ClientId, ActivityIdList:
// [{ActivityId}]}.
QJsonObject mateRequest(const QString &clientId, const QList<QString> &activityIds);
// The coupons a sale of `saleAmount` earns the member (none for a guest), for the
// logged-in employee: {ContactId, SOBId, UserId, ClientId, SaleAmt}.
QJsonObject printRequest(const QString &clientId, Money saleAmount);
// The coupons chosen for a stored sale, used up: {CouponIdList: [{CouponId}]}.
QJsonObject usedRequest(const QStringList &couponIds);

// A code looked up. Only an answer that succeeded and gives the coupon's state as a whole
// number is judged; its coupon carries the code (empty when the answer names none), the
// coupon's id, its activity with the activity's name and type, and its last day.
struct Lookup
{
    bool judged = false;
    int state = 0; // 0 usable, 1 expired, 2 stopped, 3 used, 4 unknown, 5 not begun, 6 deleted
    QString message;
    ChosenCoupon coupon;
    QString text; // the answer as it came, for the log
};
Lookup lookup(const QJsonObject &answer);

// The member's coupons matched: those with a code, in the answer's order, each with its
// id, activity, the activity's name and its last day. A failed answer may still list some.
struct Match
{
    bool succeeded = false;
    QString message; // without the blanks around it
    QList<ChosenCoupon> coupons;
    QString text; // the answer as it came, for the log
};
Match match(const QJsonObject &answer);

// One record per earned coupon in the order given; none when the answer is not a
// success. The service stamps its dates in milliseconds; they are read as local days.
QList<CheckoutRules::EarnedCoupon> earned(const QJsonObject &answer);

// A coupon of the bill's list as its record: ActivityType, EndDate, ActivityId,
// ActivityName, CouponCode, CouponId, NO, ClientId, FromWay, chose.
QJsonObject record(const ChosenCoupon &coupon);
// Reads what record() wrote; a missing key reads empty, 0 or false.
ChosenCoupon chosen(const QJsonObject &record);
QList<ChosenCoupon> chosen(const QList<QJsonObject> &records);
// The list as its records in one line, for the log.
QString logText(const QList<ChosenCoupon> &list);

// The activities the coupon dialog bound (type 1) or unbound (any other type), as it
// lists them: [{activityId, type}].
QList<SalePricing::CouponBinding> bindings(const QJsonArray &changes);

} // namespace CouponRecords

Q_DECLARE_METATYPE(SalePricing::CouponBinding)
Q_DECLARE_METATYPE(CouponRecords::Lookup)
Q_DECLARE_METATYPE(CouponRecords::Match)
