/*
 * Writes the request bodies of the coupon service and reads its answers into typed coupons.
 * lookup(), match() and earned() each take a whole answer and look inside its Data, whereas
 * record() and chosen() turn a coupon of the bill into JSON and back under a key set of their own.
 * printRequest() takes the account and the user from the login session; no state is kept here
 * between calls. Posting is left to the caller, and missing parts come out as empty text, empty
 * lists or a flag left false.
 */
#include "couponrecords.h"

#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace CouponRecords {

namespace {

// The stamp counts milliseconds from the epoch in UTC, so it must be moved to local time before
// the day is cut out. On a till at UTC+8 a stamp for 16:00 UTC is already midnight of the next
// day, and taking the UTC day would put the coupon's dates one day early. A missing stamp reads as
// 0, the start of the epoch, not as an invalid date.
QDate localDay(const QJsonValue &stamp)
{
    const double ms = Json::number(stamp);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::trunc(ms))).toLocalTime().date();
}

// A whole number given as a number or as its text; false for anything else.
bool wholeNumber(const QJsonValue &v, int *out)
{
    if (!Json::isNumber(v))
        return false;
    const double d = Json::number(v);
    // 3 passes, 3.5 fails the first test and 2000000000 the second. The limit keeps the cast below
    // within the range of an int. `out` is written only on success.
    if (std::floor(d) != d || std::fabs(d) > 1e9)
        return false;
    *out = static_cast<int>(d);
    return true;
}

} // namespace

QJsonObject queryRequest(const QString &couponNo)
{
    return QJsonObject{{QStringLiteral("CouponNo"), couponNo}};
}

QJsonObject mateRequest(const QString &clientId, const QList<QString> &activityIds)
{
    QJsonArray ids;
    // Each id gets an object of its own. With no activities the list is still sent, as an empty
    // array.
    for (const QString &id : activityIds)
        ids.append(QJsonObject{{QStringLiteral("ActivityId"), id}});
    return QJsonObject{{QStringLiteral("ClientId"), clientId},
                       {QStringLiteral("ActivityIdList"), ids}};
}

QJsonObject printRequest(const QString &clientId, Money saleAmount)
{
    const UserLoginInfo &login = Session::current().login();
    return QJsonObject{{QStringLiteral("ContactId"), login.ContactId},
                       {QStringLiteral("SOBId"), login.SOBId},
                       {QStringLiteral("UserId"), login.UserId},
                       {QStringLiteral("ClientId"), clientId},
                       {QStringLiteral("SaleAmt"), saleAmount.yuan()}};
}

QJsonObject usedRequest(const QStringList &couponIds)
{
    QJsonArray ids;
    for (const QString &id : couponIds)
        ids.append(QJsonObject{{QStringLiteral("CouponId"), id}});
    return QJsonObject{{QStringLiteral("CouponIdList"), ids}};
}

Lookup lookup(const QJsonObject &answer)
{
    Lookup l;
    // Text and message are taken before anything is judged, so a failed answer can still be logged
    // and shown.
    l.text = StringUtil::QJsonToQString(answer);
    l.message = Json::text(answer, QStringLiteral("Message"));
    const QJsonObject data = answer.value(QStringLiteral("Data")).toObject();
    // The success test comes first and ends the expression early, so the state of a failed answer
    // is not read at all. wholeNumber() writes straight into l.state.
    l.judged =
        Json::succeeded(answer) && wholeNumber(data.value(QStringLiteral("CouponState")), &l.state);
    // State 0 also means usable, so a caller must look at judged before state. The coupon of an
    // unjudged answer stays as it was created, even if Data names one.
    if (!l.judged) {
        l.state = 0;
        return l;
    }
    ChosenCoupon &c = l.coupon;
    c.activityId = Json::text(data, QStringLiteral("ActivityId"));
    c.couponCode = Json::text(data, QStringLiteral("CouponCode"));
    // The service calls the coupon's id "Id"; record() writes the same id as "CouponId". The
    // number in the list, the member, the way it came and the chosen mark are not in this answer
    // and keep their initial values.
    c.couponId = Json::text(data, QStringLiteral("Id"));
    c.activityName = Json::text(data, QStringLiteral("ActivityName"));
    c.endDate = Json::text(data, QStringLiteral("EndDate"));
    c.activityType = Json::text(data, QStringLiteral("ActivityType"));
    return l;
}

Match match(const QJsonObject &answer)
{
    Match m;
    m.text = StringUtil::QJsonToQString(answer);
    // The result is only noted: the coupons are read from a failed answer too, where earned()
    // would return none.
    m.succeeded = Json::succeeded(answer);
    m.message = Json::text(answer, QStringLiteral("Message")).trimmed();
    const QJsonArray found = answer.value(QStringLiteral("Data"))
                                 .toObject()
                                 .value(QStringLiteral("CouponList"))
                                 .toArray();
    for (const QJsonValue &v : found) {
        if (!v.isObject())
            continue;
        const QJsonObject r = v.toObject();
        ChosenCoupon c;
        c.couponCode = Json::text(r, QStringLiteral("CouponCode"));
        // The code is read first so that a coupon without one is left out before the rest is read.
        // Hence the list can be shorter than CouponList. The activity's type is not read here, as
        // it is in lookup().
        if (c.couponCode.isEmpty())
            continue;
        c.activityName = Json::text(r, QStringLiteral("ActivityName"));
        c.endDate = Json::text(r, QStringLiteral("EndDate"));
        c.activityId = Json::text(r, QStringLiteral("ActivityId"));
        c.couponId = Json::text(r, QStringLiteral("Id"));
        m.coupons << c;
    }
    return m;
}

QList<CheckoutRules::EarnedCoupon> earned(const QJsonObject &answer)
{
    QList<CheckoutRules::EarnedCoupon> coupons;
    if (!Json::succeeded(answer))
        return coupons;
    const QJsonArray records = answer.value(QStringLiteral("Data"))
                                   .toObject()
                                   .value(QStringLiteral("cpCouponRecords"))
                                   .toArray();
    // Nothing is filtered out: a record without a code still gives an entry. The keys inside are
    // all lower case, unlike those of the other answers.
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

// The keys have to match those in chosen() letter for letter, "NO" and "chose" included. A key
// changed on one side only would read back as empty, 0 or false, also for bills already held with
// the old key.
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
    // Rounds to the nearest whole number, so 2.6 gives 3; bindings() cuts its fraction off
    // instead.
    c.no = qRound(Json::number(record, QStringLiteral("NO")));
    c.clientId = Json::text(record, QStringLiteral("ClientId"));
    c.fromWay = qRound(Json::number(record, QStringLiteral("FromWay")));
    c.chosen = Json::flag(record, QStringLiteral("chose"));
    return c;
}

QList<ChosenCoupon> chosen(const QList<QJsonObject> &records)
{
    QList<ChosenCoupon> list;
    // Each record gives one coupon, in the same order, even when it is empty.
    for (const QJsonObject &r : records)
        list << chosen(r);
    return list;
}

QString logText(const QList<ChosenCoupon> &list)
{
    QJsonArray a;
    for (const ChosenCoupon &c : list)
        a.append(record(c));
    // The compact form writes no line breaks, which keeps the log entry on one line; an empty list
    // gives "[]".
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

QList<SalePricing::CouponBinding> bindings(const QJsonArray &changes)
{
    QList<SalePricing::CouponBinding> list;
    for (const QJsonValue &value : changes) {
        const QJsonObject change = value.toObject();
        const double type = Json::number(change.value(QStringLiteral("type")));
        // The fraction is cut off before the comparison: 1.9 becomes 1 and binds, 0.9 becomes 0
        // and unbinds. A missing type reads as 0 and unbinds as well. An entry without an
        // activityId is still added, with an empty id.
        list.append({Json::text(change.value(QStringLiteral("activityId"))),
                     static_cast<int>(std::trunc(type)) == 1});
    }
    return list;
}

} // namespace CouponRecords
