#pragma once

// What the online-payment windows say and keep, without a window: the requests to the
// payment service, how a reply is sorted to its handler, the customer-display messages,
// the result a window reports, where the pictures lie and the cashier's remembered way.

#include "money.h"

#include <QJsonObject>
#include <QString>

class SysDataDBHelper;

namespace OnlinePay {

// Pay types: 1 Alipay, anything else WeChat Pay (the openers pass 2).
enum PayType : int
{
    Alipay = 1,
    WeChatPay = 2,
};
// Pay ways: 1 a QR code shown to the customer, 2 the customer's pay code scanned.
enum PayWay : int
{
    QrCode = 1,
    PayCode = 2,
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

// The order number the till gives an order it asks for, before the service answers: a
// query or a cancel may name the order by it when the service's answer never came.
QString newTillOrderId();

// The requests, each with the shop's payment key; the two that make an order carry the
// till's number for it as "TillOrderId".
QJsonObject qrCodeRequest(int payType, Money money, const QString &tillOrderId);
QJsonObject payCodeRequest(int payType, Money money, const QString &payCode,
                           const QString &tillOrderId);
QJsonObject orderRequest(int payType, Operation op, const QString &orderId);
// The till's number a request that makes an order carries, and the answer to it; empty
// for any other.
QString tillOrderIdOf(const QJsonObject &requestOrReply);

// What the window's request state makes of a reply.
enum class ReplyKind
{
    QrCode,       // the QR order asked for
    PayCode,      // the pay code sent
    Cancel,       // a cancel, in any state
    OrderDetails, // anything else: an order query, or a reply that no longer fits
};
// requestState: 0 idle, 1 QR order requested, 2 pay code sent, 3 polling, 4 cancel sent.
ReplyKind sortReply(const QString &tranName, int requestState);

// The reply's parts: the service carried the operation out; the request reached the
// service at all (false: the network or the transport failed); the Data object.
bool replySucceeded(const QJsonObject &reply);
bool replyReachedService(const QJsonObject &reply);
QString dataText(const QJsonObject &reply, const QString &key);

// A cancel that stopped the order or returned its money.
bool cancelReturnedMoney(const QJsonObject &reply);

// Customer-display messages: 9 the pay way applied, 10 the QR picture downloaded, 11 the
// payment window closed.
QJsonObject payWayMessage(int payType, int payWay, Money money);
QJsonObject pictureMessage(const QString &path);
QJsonObject closedMessage();

// What a payment window reports: {IsSuccess, Message}, and with a payment the order it
// was taken by ("orderid"), which the opener cancels if the payment is not kept.
QJsonObject payOverResult(bool success, const QString &message = QString(),
                          const QString &orderId = QString());

// The picture of a QR order: "<home>/temp/<orderid>.png", or, when the order id would
// not name a file directly in that folder (a path separator, "." or "..", nothing at
// all), a name made from it that does.
QString qrPicturePath(const QString &homeDir, const QString &orderId);
// The shop's fixed picture as downloaded ("<home>/temp/<ContactId>_defaultpay") and as
// kept for later openings (the same followed by ".png"), by the same rule.
QString fixedPictureDownloadPath(const QString &homeDir, const QString &contactId);
QString fixedPictureStoredPath(const QString &homeDir, const QString &contactId);

// The cashier's remembered pay way (the "isrememberonlinepaytype" row of the user):
// 0 ask each time. Reading makes the row with 0 when there is none.
int rememberedPayWay(SysDataDBHelper &db, const QString &userId);
void rememberPayWay(SysDataDBHelper &db, const QString &userId, int payWay);

} // namespace OnlinePay
