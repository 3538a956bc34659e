/*
 * Builds the bodies sent to the payment service and reads its answers, both named by a brand
 * prefix joined to an operation suffix. A caller fills a Request through one of the makers, body()
 * writes just the keys that the operation needs, and reply() flattens the answer and its Data
 * object into one Reply. operationOf() leads from the name in a Reply back to the operation.
 * Nothing is kept between calls: the payment key is taken from the session each time a body is
 * built.
 */
#include "onlinepayrecords.h"

#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"

namespace OnlinePay {

namespace {

QString suffix(Operation op)
{
    switch (op) {
    case Operation::Qrcode:
        return QStringLiteral("Qrcode");
    case Operation::Barcode:
        return QStringLiteral("Barcode");
    case Operation::GetOrderDetails:
        return QStringLiteral("GetOrderDetails");
    case Operation::Cancel:
        return QStringLiteral("Cancel");
    }
    return QString();
}

} // namespace

QString tranName(int payType, Operation op)
{
    return (payType == Alipay ? QStringLiteral("alipay") : QStringLiteral("wxpay")) + suffix(op);
}

bool operationOf(const QString &name, Operation *op)
{
    // The candidates come from tranName() itself, so both directions agree by construction:
    // "wxpayCancel" is matched at Cancel under the second brand. Without a match *op keeps its old
    // value.
    for (Operation o :
         {Operation::Qrcode, Operation::Barcode, Operation::GetOrderDetails, Operation::Cancel}) {
        if (name == tranName(Alipay, o) || name == tranName(WeChatPay, o)) {
            *op = o;
            return true;
        }
    }
    return false;
}

Request qrCodeRequest(int payType, Money money, const QString &tillOrderId)
{
    Request r;
    r.payType = payType;
    r.op = Operation::Qrcode;
    r.money = money;
    r.tillOrderId = tillOrderId;
    return r;
}

Request payCodeRequest(int payType, Money money, const QString &payCode, const QString &tillOrderId)
{
    // The operation must be set after this call, which leaves it at Qrcode.
    Request r = qrCodeRequest(payType, money, tillOrderId);
    r.op = Operation::Barcode;
    r.payCode = payCode;
    return r;
}

Request orderRequest(int payType, Operation op, const QString &orderId)
{
    Request r;
    r.payType = payType;
    r.op = op;
    r.orderId = orderId;
    return r;
}

QJsonObject body(const Request &r)
{
    QJsonObject o{{QStringLiteral("TranName"), tranName(r.payType, r.op)},
                  {QStringLiteral("key"), Session::current().payKey}};
    switch (r.op) {
    case Operation::Barcode:
        o.insert(QStringLiteral("dynamic_id"), r.payCode);
        // A pay code order also needs the amount and the till's number, so it shares the QR
        // order's lines.
        Q_FALLTHROUGH();
    case Operation::Qrcode:
        o.insert(QStringLiteral("money"), r.money.yuan());
        o.insert(QStringLiteral("TillOrderId"), r.tillOrderId);
        break;
    case Operation::GetOrderDetails:
    case Operation::Cancel:
        o.insert(QStringLiteral("orderid"), r.orderId);
        break;
    }
    return o;
}

bool Reply::cancelReturnedMoney() const
{
    return succeeded && (refund == QLatin1String("1") || refund == QLatin1String("2"));
}

Reply reply(const QJsonObject &answer)
{
    Reply r;
    r.tranName = answer.value(QStringLiteral("TranName")).toString();
    r.tillOrderId = Json::text(answer, QStringLiteral("TillOrderId"));
    r.succeeded = Json::succeeded(answer);
    r.reachedService = Json::flag(answer, QStringLiteral("state"));
    r.message = answer.value(QStringLiteral("Message")).toString();
    // Data that is missing or no object becomes an empty object, so a bare refusal can be read
    // too.
    const QJsonObject data = answer.value(QStringLiteral("Data")).toObject();
    r.orderId = Json::text(data, QStringLiteral("orderid"));
    r.payStatus = Json::text(data, QStringLiteral("paystatus"));
    r.pictureUrl = Json::text(data, QStringLiteral("pic_url"));
    r.refund = Json::text(data, QStringLiteral("is_refund"));
    r.text = StringUtil::QJsonToQString(answer);
    return r;
}

} // namespace OnlinePay
