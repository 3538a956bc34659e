#pragma once

// The payment service's requests and answers ("OnlinePay/<TranName>") as typed records:
// the payment windows, the order follower and the replay of an earlier run say what they
// ask for and read what came back, and only this file knows the keys, their number format
// and where in the answer a value stands.

#include "money.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace OnlinePay {

// Pay types: 1 Alipay, anything else WeChat Pay (the openers pass 2).
enum PayType : int
{
    Alipay = 1,
    WeChatPay = 2,
};

enum class Operation
{
    Qrcode,          // make a QR order
    Barcode,         // pay by the customer's pay code
    GetOrderDetails, // ask how an order stands
    Cancel,          // cancel (or refund) an order
};

// "alipayQrcode", "wxpayCancel", ...
QString tranName(int payType, Operation op);
// The operation a reply's TranName names, whatever the brand; false for none.
bool operationOf(const QString &tranName, Operation *op);

// One request to the payment service. The two that make an order carry the amount and
// the till's number for the order; the pay code goes with the second; a query or a cancel
// names the order.
struct Request
{
    int payType = Alipay;
    Operation op = Operation::GetOrderDetails;
    Money money;
    QString payCode;
    QString tillOrderId;
    QString orderId;
};
Request qrCodeRequest(int payType, Money money, const QString &tillOrderId);
Request payCodeRequest(int payType, Money money, const QString &payCode,
                       const QString &tillOrderId);
Request orderRequest(int payType, Operation op, const QString &orderId);

// The request's body, with the shop's payment key (the session's); the layer adds the
// session's own keys when it posts it.
QJsonObject body(const Request &request);

// An answer as the layer hands it on: the operation it answers (its TranName, also for
// an answer that never came), the till's number of the order its request made, whether
// the service carried the operation out, whether the request reached the service at all
// (false: the network or the transport failed, or what came back was not the service's),
// its message and what its Data says of the order.
struct Reply
{
    QString tranName;
    QString tillOrderId;
    bool succeeded = false;
    bool reachedService = false;
    QString message;
    QString orderId;    // the service's number of the order
    QString payStatus;  // "1" paid, "0" waiting for the customer, "2" failed
    QString pictureUrl; // a QR order's picture
    QString refund;     // a cancel: "1" or "2" when it stopped the order or gave the money back
    QString text;       // the answer as it came, for the log (it carries no key)

    // A cancel that stopped the order or returned its money.
    bool cancelReturnedMoney() const;
    bool paid() const { return payStatus == QLatin1String("1"); }
};
// Reads the answer the layer's online-pay action delivers.
Reply reply(const QJsonObject &answer);

} // namespace OnlinePay

Q_DECLARE_METATYPE(OnlinePay::Reply)
