#pragma once

// What the online-payment windows say and keep, without a window: how a reply is sorted
// to its handler, the customer-display messages, the result a window reports, where the
// pictures lie and the cashier's remembered way. The requests to the payment service and
// its answers are the layer's typed records (api/onlinepayrecords.h).

#include "api/onlinepayrecords.h"
#include "display/displayevent.h"
#include "money.h"

#include <QMetaType>
#include <QString>

class SysDataDBHelper;

namespace OnlinePay {

// Pay ways: 1 a QR code shown to the customer, 2 the customer's pay code scanned.
enum PayWay : int
{
    QrCode = 1,
    PayCode = 2,
};

// The order number the till gives an order it asks for, before the service answers: a
// query or a cancel may name the order by it when the service's answer never came.
QString newTillOrderId();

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

// What the customer display is told when the pay way is applied.
DisplayEvent::PayStarted payStarted(int payType, int payWay, Money money);

// What a payment window reports: whether the payment went through, the message to show
// when it did not (may be empty), and with a payment the order it was taken by, which the
// opener cancels if the payment is not kept (none from the shop's fixed picture).
struct PayOutcome
{
    bool paid = false;
    QString message;
    QString orderId;
};
PayOutcome payOverResult(bool success, const QString &message = QString(),
                         const QString &orderId = QString());
// The outcome as the log writes it.
QString logText(const PayOutcome &outcome);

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

Q_DECLARE_METATYPE(OnlinePay::PayOutcome)
