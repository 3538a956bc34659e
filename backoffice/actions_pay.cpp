// Online payment (OnlinePay/<TranName>) and activity coupons (Coupon/*) of the local
// back office.
//
// Payments are simulated and deterministic, so tests can steer them. Orders live in
// memory only (the list "onlinepayorders"); a fresh back office knows none.
//
//   Key: every payment request carries "key", the shop's payment key that the login
//   hands out as "PayKey"; a request without it or with another one is refused with
//   "支付密钥无效".
//
//   Pay code ("alipayBarcode", "wxpayBarcode"): the code must be digits only. Its first
//   digit decides what happens:
//     1 or 2  paid at once (paystatus "1"), like an ordinary wallet code
//             (134567890123456789, 284567890123456789);
//     3       waiting for the customer (paystatus "0"); the first order query answers
//             paid ("1");
//     4       waiting ("0"); every order query answers failed ("2");
//     5       waiting ("0") for ever: order queries keep answering "0";
//     other   refused (IsSuccess false) with "付款码无效，请让顾客刷新付款码".
//   An empty code, or one with other characters, is refused too.
//
//   QR code ("alipayQrcode", "wxpayQrcode"): creates an order whose pic_url is a PNG
//   picture the back office serves itself ("http://<host>/pay/qr-<orderid>.png"). The
//   customer "pays" at the third order query, unless the amount ends in 99 fen (12.99,
//   0.99): such an order is never paid by queries, so waiting, closing and cancelling
//   can be tried.
//
//   Every order request needs "money" above 0 and below 100000 (the single-payment
//   limit). Order queries and cancels name an order of the same brand (alipay/wxpay) by
//   the service's orderid or by the till's own number for it; any other order id is
//   refused with "订单不存在".
//
//   Till's number: a QR or pay-code request may carry "TillOrderId", the till's number for
//   the order, so that it can query and cancel an order whose answer it never read. The
//   same number sent again is answered with the order it made (a code is not charged
//   twice); a number whose order was closed is refused with "订单已关闭".
//
//   Cancel: a waiting order is cancelled (is_refund "1"), a paid one refunded (is_refund
//   "2"). The cancel of a till's number the service has no order for closes that number
//   (is_refund "1"): an order request that reaches the service later under it is refused.
//   An unknown id of the service's own form (beginning with "ALI" or "WX") is refused. After
//   setCancelFailsWhenPaid(store, true) the cancel of a paid order fails instead: IsSuccess true,
//   paystatus "2" and no is_refund, and the order stays paid.
//
//   Tests steer orders directly: payOnlineOrder() pays a waiting order, failOnlineOrder()
//   makes its queries answer failed ("2"); onlinePayOrders() lists them.
//
//   The shop's own fixed QR picture (for "AlipayType" 3) is served under
//   "http://<host>/pay/shop-<ContactId>.png"; the login names it as "QRCodeUrl".
//
// Replies are the usual envelope plus "TranName"; every value inside Data is text.
//
// Coupons: the list "coupons" holds Id, CouponCode (11 digits), ActivityId, ClientId
// (the member it was given to, empty for a coupon anyone may present), CouponState
// (0 usable, 2 disabled, 3 used), StartDate and EndDate. A lookup reports 1 when the
// coupon has expired, 5 when its activity has not started, 6 when the activity was
// deleted and 4 when no coupon has the code. Coupon/TicketPrint gives the customer one
// new coupon for every running activity whose IssueMinAmt the sale amount reaches.

#include "backoffice.h"
#include "request.h"

#include <algorithm>
#include <cmath>

namespace backoffice {

namespace {

const QString kOrders = QStringLiteral("onlinepayorders");
const QString kCoupons = QStringLiteral("coupons");
const QString kActivities = QStringLiteral("activities");

// A 25-module QR-like picture with a white border, black on white.
const char kQrPicture[] =
    "iVBORw0KGgoAAAANSUhEUgAAAK4AAACuAQAAAACHdwtDAAABCElEQVR42u2XUQoDMQhEhRwgR8rVPdIeIGB1zAa6"
    "6bdTaCUs68uPmDgasY8mv40vcWvxHdItHBkkPDwgx76mjObORcMCb/ZY2Odila7NvgAjYWeAxTgPDffoPMtKjIsc"
    "Xnwf97sU3wY2jpovxJEq9YPyepoCd2ewGJtmPXmKZqzh/yRsE4KXobnm3Rksx0hVBBU4Lg8RZ03bhVR1lU7Cpga1"
    "i17k6oumRMIeHVqi77h1nau4y3Goi2JHV7A0HE1gy15ODRycBt1detONg3cTQAc421Eh3gMUpDdbAQnn2ILKNsyV"
    "XGwzSwqbXIxxe+RAx8KpNCF1aNFvo1wp3o8PWdIrJPx/jT7tBcLy2yNNT+4pAAAAAElFTkSuQmCC";

// The shop's own fixed picture: the same kind of pattern with a hollow mark in the middle.
const char kShopQrPicture[] =
    "iVBORw0KGgoAAAANSUhEUgAAAN4AAADeCAAAAAB3DOFrAAACGElEQVR42u3bUXLCMAwFQO5/6fYAHdInyUkM2Xx1"
    "CnW86Ywtnszr56uvFx4eHh4eHh4eHh4eHh4eHh4eHt6Dea/4yt//bvy/v+/NAQ8PD28H3j/L7uGkc9K7V3tzwMPD"
    "w9uBd7wZHP98PFo+9WQOeHh4eJ/FywvipFzGw8PDew4viTaqJTgeHh7eJ/LyR9DjJdvMzVkLHh4e3gkNsOModhJh"
    "bNHfw8PDwwt4k6uHz+Pdwkzw8PDwbuIl0WrCSGKIPMwdldR4eHh4l/Ami3jOqDbJlm0MeHh4eGNetfBNpnscv1Y3"
    "iRP7e3h4eHhLY9zJFpKPmTTM8PDw8Hbj5Ut578ZVRhJk4OHh4d3L67WpVm0k1bYZHh4e3g68+WbQK4jzxxo9Pjw8"
    "PLybeHkU2yupVzXM8PDw8Hbj5QenerzeVwLw8PDw9uTlLa5JM6x3l1M+MeDh4eEt5U0aZqse0OKSGg8PD28Rb7LQ"
    "V+OMCbi5MeDh4eGdwEvaUfPYNz8okLyKh4eHtwOvV0BX21qTO+Lh4eHtw1sVvyb45EBqL8zFw8PDu57Xa4/lpXBe"
    "plf/Cg8PD+9eXnW5T46xVhtavaNdeHh4eDvzejFEdbRlh67w8PDwtuHl28CqlhgeHh7enrxq06sXMSRbSz4+Hh4e"
    "3l28vBGVBxbz462FfwAeHh7ehbzvuPDw8PDw8PDw8PDw8PDw8PDw8PAewPsFbQRH6s/TyzEAAAAASUVORK5CYII=";

// ---------------------------------------------------------------- online payment

const QString kPaySettings = QStringLiteral("onlinepaysettings");
const QString kCancelFailsWhenPaid = QStringLiteral("CancelFailsWhenPaid");
// The order query at which a QR order is paid.
const int kQrPaidAtQuery = 3;

enum class Brand
{
    Alipay,
    WeChat
};

QString brandPrefix(Brand b)
{
    return b == Brand::Alipay ? QStringLiteral("ALI") : QStringLiteral("WX");
}

// The base of the addresses the back office serves itself, as the request reached it.
QString ownAddress(const Context &c)
{
    const QString host = c.headers.value(QStringLiteral("host")).trimmed();
    return QStringLiteral("http://") + (host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
}

// Every reply of an online payment names the operation it answers; only the shop's
// payment key opens the payment service.
Handler payAction(QJsonObject (*step)(Context &, Brand), Brand b, const QString &tranName)
{
    return [step, b, tranName](Context &c) {
        const QString shopKey = text(c.store.object(QStringLiteral("shop")), QStringLiteral("PayKey"));
        const QJsonValue key = c.body.value(QStringLiteral("key"));
        QJsonObject envelope = !key.isString() || shopKey.isEmpty() || key.toString() != shopKey
                                   ? fail(QStringLiteral("支付密钥无效"))
                                   : step(c, b);
        envelope.insert(QStringLiteral("TranName"), tranName);
        return envelope;
    };
}

bool readMoney(const QJsonObject &body, double *money, QString *error)
{
    const QJsonValue v = body.value(QStringLiteral("money"));
    if (v.isUndefined() || v.isNull()) {
        *error = QStringLiteral("缺少支付金额");
        return false;
    }
    double d = 0;
    if (!asNumber(v, &d) || !std::isfinite(d)) {
        *error = QStringLiteral("支付金额格式不正确");
        return false;
    }
    if (d <= 0) {
        *error = QStringLiteral("支付金额必须大于0");
        return false;
    }
    if (d >= 100000) {
        *error = QStringLiteral("单笔支付金额超过限额");
        return false;
    }
    *money = d;
    return true;
}

QString newOrderId(Context &c, Brand b)
{
    const QString seq = c.store.nextId(QStringLiteral("PAY"), 6).mid(3);
    return brandPrefix(b) + c.now.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")) + seq;
}

// What later order queries answer, fixed when the order is made.
const QString kOnQueryPaid = QStringLiteral("paid");
const QString kOnQueryFail = QStringLiteral("fail");
const QString kOnQueryWait = QStringLiteral("wait");
const QString kOnQueryThird = QStringLiteral("third"); // paid at the kQrPaidAtQuery-th query

QJsonObject newOrder(Context &c, Brand b, const QString &kind, double money, const QString &status,
                     const QString &onQuery)
{
    QJsonObject order{
        {QStringLiteral("orderid"), newOrderId(c, b)},
        {QStringLiteral("tillorderid"), text(c.body, QStringLiteral("TillOrderId")).trimmed()},
        {QStringLiteral("brand"), brandPrefix(b)},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("money"), money},
        {QStringLiteral("paystatus"), status},
        {QStringLiteral("onQuery"), onQuery},
        {QStringLiteral("cancelled"), false},
        {QStringLiteral("queries"), 0},
        {QStringLiteral("createTime"), localStamp(c.now)},
    };
    if (status == QStringLiteral("1"))
        order.insert(QStringLiteral("payTime"), localStamp(c.now));
    c.store.append(kOrders, order);
    return order;
}

// The order an earlier request under the same till's number made; empty when none.
QJsonObject orderOfTillNumber(Context &c, Brand b)
{
    const QString till = text(c.body, QStringLiteral("TillOrderId")).trimmed();
    if (till.isEmpty())
        return QJsonObject();
    for (const QJsonValue &v : c.store.filter(kOrders, QStringLiteral("tillorderid"), till)) {
        if (text(v.toObject(), QStringLiteral("brand")) == brandPrefix(b))
            return v.toObject();
    }
    return QJsonObject();
}

QJsonObject qrCode(Context &c, Brand b)
{
    double money = 0;
    QString error;
    if (!readMoney(c.body, &money, &error))
        return fail(error);
    const QJsonObject earlier = orderOfTillNumber(c, b);
    if (!earlier.isEmpty()) {
        if (earlier.value(QStringLiteral("cancelled")).toBool())
            return fail(QStringLiteral("订单已关闭"));
        const QString orderId = text(earlier, QStringLiteral("orderid"));
        return ok(QJsonObject{
            {QStringLiteral("orderid"), orderId},
            {QStringLiteral("pic_url"),
             ownAddress(c) + QStringLiteral("/pay/qr-") + orderId + QStringLiteral(".png")},
        });
    }
    const qint64 fen = std::llround(money * 100);
    const QString onQuery = fen % 100 == 99 ? kOnQueryWait : kOnQueryThird;
    const QJsonObject order =
        newOrder(c, b, QStringLiteral("qrcode"), money, QStringLiteral("0"), onQuery);
    const QString orderId = order.value(QStringLiteral("orderid")).toString();
    return ok(QJsonObject{
        {QStringLiteral("orderid"), orderId},
        {QStringLiteral("pic_url"),
         ownAddress(c) + QStringLiteral("/pay/qr-") + orderId + QStringLiteral(".png")},
    });
}

QJsonObject payCode(Context &c, Brand b)
{
    double money = 0;
    QString error;
    if (!readMoney(c.body, &money, &error))
        return fail(error);
    const QJsonValue v = c.body.value(QStringLiteral("dynamic_id"));
    if (!v.isString() && !v.isUndefined() && !v.isNull())
        return fail(QStringLiteral("付款码格式不正确"));
    const QString code = v.toString().trimmed();
    if (code.isEmpty())
        return fail(QStringLiteral("付款码不能为空"));
    const QJsonObject earlier = orderOfTillNumber(c, b);
    if (!earlier.isEmpty()) {
        if (earlier.value(QStringLiteral("cancelled")).toBool())
            return fail(QStringLiteral("订单已关闭"));
        return ok(QJsonObject{
            {QStringLiteral("orderid"), text(earlier, QStringLiteral("orderid"))},
            {QStringLiteral("paystatus"), text(earlier, QStringLiteral("paystatus"))},
        });
    }
    for (const QChar ch : code) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return fail(QStringLiteral("付款码格式不正确"));
    }
    QString status;
    QString onQuery;
    switch (code.at(0).unicode()) {
    case '1':
    case '2':
        status = QStringLiteral("1");
        onQuery = kOnQueryPaid;
        break;
    case '3':
        status = QStringLiteral("0");
        onQuery = kOnQueryPaid;
        break;
    case '4':
        status = QStringLiteral("0");
        onQuery = kOnQueryFail;
        break;
    case '5':
        status = QStringLiteral("0");
        onQuery = kOnQueryWait;
        break;
    default:
        return fail(QStringLiteral("付款码无效，请让顾客刷新付款码"));
    }
    QJsonObject order = newOrder(c, b, QStringLiteral("barcode"), money, status, onQuery);
    order.insert(QStringLiteral("dynamic_id"), code);
    c.store.update(kOrders, QStringLiteral("orderid"),
                   order.value(QStringLiteral("orderid")).toString(), order);
    return ok(QJsonObject{
        {QStringLiteral("orderid"), order.value(QStringLiteral("orderid")).toString()},
        {QStringLiteral("paystatus"), status},
    });
}

// The order named by the request, of the brand the operation belongs to.
bool findOrder(Context &c, Brand b, QJsonObject *order, QString *error)
{
    const QJsonValue v = c.body.value(QStringLiteral("orderid"));
    if (!v.isString() || v.toString().trimmed().isEmpty()) {
        *error = QStringLiteral("缺少订单号");
        return false;
    }
    *order = c.store.find(kOrders, QStringLiteral("orderid"), v.toString().trimmed());
    if (order->isEmpty())
        *order = c.store.find(kOrders, QStringLiteral("tillorderid"), v.toString().trimmed());
    if (order->isEmpty() || text(*order, QStringLiteral("brand")) != brandPrefix(b)) {
        *error = QStringLiteral("订单不存在");
        return false;
    }
    return true;
}

QJsonObject orderDetails(Context &c, Brand b)
{
    QJsonObject order;
    QString error;
    if (!findOrder(c, b, &order, &error))
        return fail(error);
    QString status = text(order, QStringLiteral("paystatus"));
    const int queries = static_cast<int>(number(order, QStringLiteral("queries"))) + 1;
    order.insert(QStringLiteral("queries"), queries);
    c.store.update(kOrders, QStringLiteral("orderid"), text(order, QStringLiteral("orderid")),
                   order);
    if (status == QStringLiteral("0")) {
        const QString onQuery = text(order, QStringLiteral("onQuery"));
        if (onQuery == kOnQueryPaid || (onQuery == kOnQueryThird && queries >= kQrPaidAtQuery)) {
            status = QStringLiteral("1");
            order.insert(QStringLiteral("paystatus"), status);
            order.insert(QStringLiteral("payTime"), localStamp(c.now));
            c.store.update(kOrders, QStringLiteral("orderid"),
                           text(order, QStringLiteral("orderid")), order);
        } else if (onQuery == kOnQueryFail) {
            // The order stays open: the customer may try again in the wallet app.
            status = QStringLiteral("2");
        }
    }
    return ok(QJsonObject{
        {QStringLiteral("orderid"), text(order, QStringLiteral("orderid"))},
        {QStringLiteral("paystatus"), status},
        {QStringLiteral("money"), moneyText(number(order, QStringLiteral("money")))},
    });
}

QJsonObject cancelOrder(Context &c, Brand b)
{
    QJsonObject order;
    QString error;
    if (!findOrder(c, b, &order, &error)) {
        const QString id = text(c.body, QStringLiteral("orderid")).trimmed();
        // An id of the service's own form ("ALI…", "WX…") that it never gave out stays
        // unknown; so does one of the other brand.
        if (id.isEmpty() || id.startsWith(brandPrefix(Brand::Alipay)) ||
            id.startsWith(brandPrefix(Brand::WeChat)) ||
            !c.store.find(kOrders, QStringLiteral("orderid"), id).isEmpty() ||
            !c.store.find(kOrders, QStringLiteral("tillorderid"), id).isEmpty())
            return fail(error);
        // No order under this number yet: the number is closed, so that a request still
        // on its way cannot make one that nobody follows.
        c.store.append(kOrders, QJsonObject{
                                    {QStringLiteral("orderid"), id},
                                    {QStringLiteral("tillorderid"), id},
                                    {QStringLiteral("brand"), brandPrefix(b)},
                                    {QStringLiteral("kind"), QStringLiteral("closed")},
                                    {QStringLiteral("money"), 0},
                                    {QStringLiteral("paystatus"), QStringLiteral("3")},
                                    {QStringLiteral("cancelled"), true},
                                    {QStringLiteral("cancelTime"), localStamp(c.now)},
                                });
        return ok(QJsonObject{
            {QStringLiteral("orderid"), id},
            {QStringLiteral("is_refund"), QStringLiteral("1")},
            {QStringLiteral("paystatus"), QStringLiteral("3")},
        });
    }
    const bool paid = text(order, QStringLiteral("paystatus")) == QStringLiteral("1");
    if (paid && c.store.object(kPaySettings).value(kCancelFailsWhenPaid).toBool()) {
        // The service refuses to take the money back: the order stays paid.
        return ok(QJsonObject{
            {QStringLiteral("orderid"), text(order, QStringLiteral("orderid"))},
            {QStringLiteral("paystatus"), QStringLiteral("2")},
        });
    }
    order.insert(QStringLiteral("cancelled"), true);
    order.insert(QStringLiteral("paystatus"), paid ? QStringLiteral("4") : QStringLiteral("3"));
    order.insert(QStringLiteral("cancelTime"), localStamp(c.now));
    c.store.update(kOrders, QStringLiteral("orderid"), text(order, QStringLiteral("orderid")),
                   order);
    return ok(QJsonObject{
        {QStringLiteral("orderid"), text(order, QStringLiteral("orderid"))},
        {QStringLiteral("is_refund"), paid ? QStringLiteral("2") : QStringLiteral("1")},
        {QStringLiteral("paystatus"), paid ? QStringLiteral("4") : QStringLiteral("3")},
    });
}

// ---------------------------------------------------------------- coupons

QJsonObject activityOf(const Store &store, const QJsonObject &coupon)
{
    return store.find(kActivities, QStringLiteral("ActivityId"),
                      text(coupon, QStringLiteral("ActivityId")));
}

// The state a lookup reports: 0 usable, 1 expired, 2 disabled, 3 used, 4 unknown,
// 5 activity not started, 6 activity deleted.
int couponState(const Store &store, const QJsonObject &coupon, const QString &now)
{
    if (coupon.isEmpty())
        return 4;
    const QJsonObject activity = activityOf(store, coupon);
    if (activity.isEmpty() || activity.value(QStringLiteral("IsDeleted")).toBool())
        return 6;
    const int stored = static_cast<int>(number(coupon, QStringLiteral("CouponState")));
    if (stored == 3 || stored == 2)
        return stored;
    const QString end = text(coupon, QStringLiteral("EndDate"));
    const QString activityEnd = text(activity, QStringLiteral("EndDate"));
    if ((!end.isEmpty() && end < now) || (!activityEnd.isEmpty() && activityEnd < now))
        return 1;
    const QString start = text(coupon, QStringLiteral("StartDate"));
    const QString activityStart = text(activity, QStringLiteral("StartDate"));
    if ((!start.isEmpty() && start > now) || (!activityStart.isEmpty() && activityStart > now))
        return 5;
    return 0;
}

QJsonObject couponOut(const Store &store, const QJsonObject &coupon)
{
    const QJsonObject activity = activityOf(store, coupon);
    return QJsonObject{
        {QStringLiteral("Id"), text(coupon, QStringLiteral("Id"))},
        {QStringLiteral("CouponCode"), text(coupon, QStringLiteral("CouponCode"))},
        {QStringLiteral("ActivityId"), text(coupon, QStringLiteral("ActivityId"))},
        {QStringLiteral("ActivityName"), text(activity, QStringLiteral("ActivityName"))},
        {QStringLiteral("ActivityType"), text(activity, QStringLiteral("ActivityType"))},
        {QStringLiteral("EndDate"), text(coupon, QStringLiteral("EndDate"))},
        {QStringLiteral("ClientId"), text(coupon, QStringLiteral("ClientId"))},
        {QStringLiteral("CouponDesc"), text(activity, QStringLiteral("CouponDesc"))},
    };
}

QJsonObject ticketQuery(Context &c)
{
    QString code;
    QString error;
    if (!readText(c.body, QStringLiteral("CouponNo"), true, &code, &error))
        return fail(error);
    code = code.trimmed();
    if (code.isEmpty())
        return fail(QStringLiteral("请输入活动券码"));
    const QJsonObject coupon = c.store.find(kCoupons, QStringLiteral("CouponCode"), code);
    const int state = couponState(c.store, coupon, localStamp(c.now));
    QJsonObject data = coupon.isEmpty() ? QJsonObject{{QStringLiteral("CouponCode"), code}}
                                        : couponOut(c.store, coupon);
    data.insert(QStringLiteral("CouponState"), state);
    return ok(data, state == 4 ? QStringLiteral("查无此活动券") : QString());
}

QJsonObject ticketMate(Context &c)
{
    QString clientId;
    QString error;
    if (!readText(c.body, QStringLiteral("ClientId"), false, &clientId, &error))
        return fail(error);
    clientId = clientId.trimmed();
    const QJsonValue list = c.body.value(QStringLiteral("ActivityIdList"));
    if (!list.isArray())
        return fail(QStringLiteral("缺少参数ActivityIdList"));
    QStringList activities;
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject())
            return fail(QStringLiteral("参数ActivityIdList的元素应为对象"));
        activities.append(text(v.toObject(), QStringLiteral("ActivityId")));
    }
    const QString now = localStamp(c.now);
    QJsonArray out;
    if (!clientId.isEmpty()) {
        for (const QJsonValue &v : c.store.filter(kCoupons, QStringLiteral("ClientId"), clientId)) {
            const QJsonObject coupon = v.toObject();
            if (activities.contains(text(coupon, QStringLiteral("ActivityId"))) &&
                couponState(c.store, coupon, now) == 0)
                out.append(couponOut(c.store, coupon));
        }
    }
    return ok(QJsonObject{{QStringLiteral("CouponList"), out}});
}

// All or nothing: a report naming a coupon that is unknown or no longer usable marks
// none of them, so a coupon is never half spent.
QJsonObject ticketUsed(Context &c)
{
    const QJsonValue list = c.body.value(QStringLiteral("CouponIdList"));
    if (!list.isArray())
        return fail(QStringLiteral("缺少参数CouponIdList"));
    const QString now = localStamp(c.now);
    QList<QJsonObject> toMark;
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject())
            return fail(QStringLiteral("参数CouponIdList的元素应为对象"));
        const QString id = text(v.toObject(), QStringLiteral("CouponId"));
        const QJsonObject coupon = c.store.find(kCoupons, QStringLiteral("Id"), id);
        const int state = couponState(c.store, coupon, now);
        if (state == 4)
            return fail(QStringLiteral("活动券%1不存在").arg(id));
        if (state != 0)
            return fail(
                QStringLiteral("活动券%1不可用").arg(text(coupon, QStringLiteral("CouponCode"))));
        toMark.append(coupon);
    }
    for (QJsonObject coupon : toMark) {
        coupon.insert(QStringLiteral("CouponState"), 3);
        coupon.insert(QStringLiteral("UsedDate"), now);
        c.store.update(kCoupons, QStringLiteral("Id"), text(coupon, QStringLiteral("Id")), coupon);
    }
    return ok(QJsonObject{{QStringLiteral("Count"), static_cast<int>(toMark.size())}});
}

QJsonObject ticketPrint(Context &c)
{
    const QJsonValue amountValue = c.body.value(QStringLiteral("SaleAmt"));
    double saleAmt = 0;
    if (!asNumber(amountValue, &saleAmt))
        return fail(amountValue.isUndefined() ? QStringLiteral("缺少参数SaleAmt")
                                              : QStringLiteral("参数SaleAmt应为数字"));
    QString clientId;
    QString error;
    if (!readText(c.body, QStringLiteral("ClientId"), false, &clientId, &error))
        return fail(error);

    const QDateTime local = c.now.toLocalTime();
    const QString now = localStamp(local);
    QJsonArray records;
    for (const QJsonValue &v : c.store.list(kActivities)) {
        const QJsonObject a = v.toObject();
        const double threshold = number(a, QStringLiteral("IssueMinAmt"));
        if (threshold <= 0 || saleAmt < threshold || a.value(QStringLiteral("IsDeleted")).toBool())
            continue;
        if (text(a, QStringLiteral("StartDate")) > now || text(a, QStringLiteral("EndDate")) < now)
            continue;
        const int days =
            std::max(1, static_cast<int>(number(a, QStringLiteral("IssueValidDays"), 30)));
        const QDateTime start(local.date(), QTime(0, 0, 0), local.timeSpec());
        const QDateTime end = start.addDays(days).addSecs(-1);
        const QString id = c.store.nextId(QStringLiteral("CPN"), 6);
        const QString code =
            unusedId(c.store, kCoupons, QStringLiteral("CouponCode"), QStringLiteral("2"), 10);
        c.store.append(kCoupons,
                       QJsonObject{
                           {QStringLiteral("Id"), id},
                           {QStringLiteral("CouponCode"), code},
                           {QStringLiteral("ActivityId"), text(a, QStringLiteral("ActivityId"))},
                           {QStringLiteral("ClientId"), clientId.trimmed()},
                           {QStringLiteral("CouponState"), 0},
                           {QStringLiteral("StartDate"), localStamp(start)},
                           {QStringLiteral("EndDate"), localStamp(end)},
                           {QStringLiteral("IssueDate"), now},
                       });
        records.append(QJsonObject{
            {QStringLiteral("activityname"), text(a, QStringLiteral("ActivityName"))},
            {QStringLiteral("activityid"), text(a, QStringLiteral("ActivityId"))},
            {QStringLiteral("startdate"), static_cast<double>(start.toMSecsSinceEpoch())},
            {QStringLiteral("enddate"), static_cast<double>(end.toMSecsSinceEpoch())},
            {QStringLiteral("couponcode"), code},
            {QStringLiteral("coupondesc"), text(a, QStringLiteral("CouponDesc"))},
        });
    }
    return ok(QJsonObject{{QStringLiteral("cpCouponRecords"), records}});
}

// A waiting order changed as a test asks; false when there is no such order.
bool steerOrder(Store &store, const QString &orderId, const QString &onQuery, bool payNow)
{
    QJsonObject order = store.find(kOrders, QStringLiteral("orderid"), orderId);
    if (order.isEmpty() || order.value(QStringLiteral("cancelled")).toBool())
        return false;
    order.insert(QStringLiteral("onQuery"), onQuery);
    if (payNow && text(order, QStringLiteral("paystatus")) == QStringLiteral("0"))
        order.insert(QStringLiteral("paystatus"), QStringLiteral("1"));
    return store.update(kOrders, QStringLiteral("orderid"), orderId, order);
}

} // namespace

bool payOnlineOrder(Store &store, const QString &orderId)
{
    return steerOrder(store, orderId, kOnQueryPaid, true);
}

bool failOnlineOrder(Store &store, const QString &orderId)
{
    return steerOrder(store, orderId, kOnQueryFail, false);
}

void setCancelFailsWhenPaid(Store &store, bool fails)
{
    QJsonObject settings = store.object(kPaySettings);
    settings.insert(kCancelFailsWhenPaid, fails);
    store.setObject(kPaySettings, settings);
}

QJsonArray onlinePayOrders(const Store &store)
{
    return store.list(kOrders);
}

QJsonObject payLoginFields(const Store &store, const QString &host)
{
    const QJsonObject shop = store.object(QStringLiteral("shop"));
    const QString contactId = text(shop, QStringLiteral("ContactId"));
    QJsonObject fields{{QStringLiteral("PayKey"), text(shop, QStringLiteral("PayKey"))}};
    const bool hasPicture = shop.value(QStringLiteral("FixedPayPicture")).toBool();
    fields.insert(QStringLiteral("QRCodeUrl"),
                  hasPicture ? QStringLiteral("http://") +
                                   (host.isEmpty() ? QStringLiteral("127.0.0.1") : host) +
                                   QStringLiteral("/pay/shop-") + contactId + QStringLiteral(".png")
                             : QString());
    return fields;
}

bool payPicture(const Store &store, const QString &name, QByteArray *png)
{
    const QString shopName = QStringLiteral("shop-") +
                             text(store.object(QStringLiteral("shop")), QStringLiteral("ContactId")) +
                             QStringLiteral(".png");
    if (name == shopName &&
        store.object(QStringLiteral("shop")).value(QStringLiteral("FixedPayPicture")).toBool()) {
        *png = QByteArray::fromBase64(kShopQrPicture);
        return true;
    }
    if (!name.startsWith(QLatin1String("qr-")) || !name.endsWith(QLatin1String(".png")))
        return false;
    const QString orderId = name.mid(3, name.size() - 3 - 4);
    const QJsonObject order = store.find(kOrders, QStringLiteral("orderid"), orderId);
    if (order.isEmpty() || text(order, QStringLiteral("kind")) != QLatin1String("qrcode"))
        return false;
    *png = QByteArray::fromBase64(kQrPicture);
    return true;
}

void registerPayActions(QHash<QString, Handler> &h)
{
    for (const Brand b : {Brand::Alipay, Brand::WeChat}) {
        const QString p = b == Brand::Alipay ? QStringLiteral("alipay") : QStringLiteral("wxpay");
        const QString area = QStringLiteral("OnlinePay/");
        const auto add = [&](const QString &name, QJsonObject (*step)(Context &, Brand)) {
            h[area + p + name] = payAction(step, b, p + name);
        };
        add(QStringLiteral("Qrcode"), qrCode);
        add(QStringLiteral("Barcode"), payCode);
        add(QStringLiteral("GetOrderDetails"), orderDetails);
        add(QStringLiteral("Cancel"), cancelOrder);
    }
    h[QStringLiteral("Coupon/TicketQuery")] = ticketQuery;
    h[QStringLiteral("Coupon/TicketMate")] = ticketMate;
    h[QStringLiteral("Coupon/TicketUsed")] = ticketUsed;
    h[QStringLiteral("Coupon/TicketPrint")] = ticketPrint;
}

} // namespace backoffice
