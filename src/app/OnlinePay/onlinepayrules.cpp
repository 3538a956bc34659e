#include "onlinepayrules.h"

#include "JsonRead.h"
#include "Session.h"
#include "SysDataDBHelper.h"

#include <QCryptographicHash>
#include <QUuid>

namespace OnlinePay {

namespace {

const QString kRememberRow = QStringLiteral("isrememberonlinepaytype");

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

QJsonObject withKey(QJsonObject request)
{
    request.insert(QStringLiteral("key"), Session::current().payKey);
    return request;
}

QString tempFolder(const QString &homeDir)
{
    return homeDir + QStringLiteral("/temp/");
}

// A name that stays directly in its folder: taken as it is unless it would climb out of
// the folder or name the folder itself; then a name made from it.
QString fileNameFor(const QString &name, const QString &fallbackPrefix)
{
    const bool usable = !name.isEmpty() && name != QLatin1String(".") &&
                        name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
                        !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
    if (usable)
        return name;
    return fallbackPrefix +
           QString::fromLatin1(
               QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

QString tranName(int payType, Operation op)
{
    return (payType == Alipay ? QStringLiteral("alipay") : QStringLiteral("wxpay")) + suffix(op);
}

bool operationOf(const QString &name, Operation *op)
{
    for (Operation o :
         {Operation::Qrcode, Operation::Barcode, Operation::GetOrderDetails, Operation::Cancel}) {
        if (name == tranName(Alipay, o) || name == tranName(WeChatPay, o)) {
            *op = o;
            return true;
        }
    }
    return false;
}

QString newTillOrderId()
{
    // Letters and digits only, as payment services take them for a merchant's number.
    return QStringLiteral("T") + QUuid::createUuid().toString(QUuid::Id128);
}

QJsonObject qrCodeRequest(int payType, Money money, const QString &tillOrderId)
{
    return withKey({{QStringLiteral("TranName"), tranName(payType, Operation::Qrcode)},
                    {QStringLiteral("money"), money.yuan()},
                    {QStringLiteral("TillOrderId"), tillOrderId}});
}

QJsonObject payCodeRequest(int payType, Money money, const QString &payCode,
                           const QString &tillOrderId)
{
    return withKey({{QStringLiteral("TranName"), tranName(payType, Operation::Barcode)},
                    {QStringLiteral("money"), money.yuan()},
                    {QStringLiteral("dynamic_id"), payCode},
                    {QStringLiteral("TillOrderId"), tillOrderId}});
}

QJsonObject orderRequest(int payType, Operation op, const QString &orderId)
{
    return withKey({{QStringLiteral("TranName"), tranName(payType, op)},
                    {QStringLiteral("orderid"), orderId}});
}

QString tillOrderIdOf(const QJsonObject &requestOrReply)
{
    return Json::text(requestOrReply, QStringLiteral("TillOrderId"));
}

ReplyKind sortReply(const QString &name, int requestState)
{
    Operation op = Operation::GetOrderDetails;
    if (!operationOf(name, &op))
        return ReplyKind::OrderDetails;
    if (op == Operation::Qrcode && requestState == 1)
        return ReplyKind::QrCode;
    if (op == Operation::Barcode && requestState == 2)
        return ReplyKind::PayCode;
    if (op == Operation::Cancel)
        return ReplyKind::Cancel;
    return ReplyKind::OrderDetails;
}

bool replySucceeded(const QJsonObject &reply)
{
    return Json::succeeded(reply);
}

bool replyReachedService(const QJsonObject &reply)
{
    return Json::flag(reply, QStringLiteral("state"));
}

QString dataText(const QJsonObject &reply, const QString &key)
{
    return Json::text(reply.value(QStringLiteral("Data")).toObject(), key);
}

bool cancelReturnedMoney(const QJsonObject &reply)
{
    const QString refund = dataText(reply, QStringLiteral("is_refund"));
    return replySucceeded(reply) && (refund == QLatin1String("1") || refund == QLatin1String("2"));
}

QJsonObject payWayMessage(int payType, int payWay, Money money)
{
    return {{QStringLiteral("type"), 9},
            {QStringLiteral("Paytype"), payType},
            {QStringLiteral("Payway"), payWay},
            {QStringLiteral("amt"), money.yuan()}};
}

QJsonObject pictureMessage(const QString &path)
{
    return {{QStringLiteral("type"), 10}, {QStringLiteral("Path"), path}};
}

QJsonObject closedMessage()
{
    return {{QStringLiteral("type"), 11}};
}

QJsonObject payOverResult(bool success, const QString &message, const QString &orderId)
{
    QJsonObject result{{QStringLiteral("IsSuccess"), success},
                       {QStringLiteral("Message"), message}};
    if (success && !orderId.isEmpty())
        result.insert(QStringLiteral("orderid"), orderId);
    return result;
}

QString qrPicturePath(const QString &homeDir, const QString &orderId)
{
    return tempFolder(homeDir) + fileNameFor(orderId, QStringLiteral("order_")) +
           QStringLiteral(".png");
}

QString fixedPictureDownloadPath(const QString &homeDir, const QString &contactId)
{
    return tempFolder(homeDir) + fileNameFor(contactId, QStringLiteral("shop_")) +
           QStringLiteral("_defaultpay");
}

QString fixedPictureStoredPath(const QString &homeDir, const QString &contactId)
{
    return fixedPictureDownloadPath(homeDir, contactId) + QStringLiteral(".png");
}

int rememberedPayWay(SysDataDBHelper &db, const QString &userId)
{
    const auto rows =
        db.query(QStringLiteral("select value from z_ProductState where ID = ? and name = ?"),
                 {userId, kRememberRow});
    if (rows.isEmpty()) {
        db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                 "values (?, ?, ?, ?)"),
                  {userId, kRememberRow, 0, QString()});
        return 0;
    }
    return rows.first().value(QStringLiteral("value")).toInt();
}

void rememberPayWay(SysDataDBHelper &db, const QString &userId, int payWay)
{
    const auto rows =
        db.query(QStringLiteral("select value from z_ProductState where ID = ? and name = ?"),
                 {userId, kRememberRow});
    if (rows.isEmpty())
        db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                 "values (?, ?, ?, ?)"),
                  {userId, kRememberRow, payWay, QString()});
    else
        db.exeSQL(QStringLiteral("update z_ProductState set value = ? where ID = ? and name = ?"),
                  {payWay, userId, kRememberRow});
}

} // namespace OnlinePay
