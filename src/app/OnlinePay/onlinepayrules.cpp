/*
 * Holds the small rules the online payment windows share: order numbers, matching replies to
 * requests, outcome values, picture paths and the remembered way to pay. The functions keep no
 * state of their own; the remembered way lives in one z_ProductState row per user, which is read
 * and written through the database helper passed in.
 */
#include "onlinepayrules.h"

#include "SysDataDBHelper.h"

#include <QCryptographicHash>
#include <QUuid>

namespace OnlinePay {

namespace {

// Both the reading and the writing function find the row by this name, so changing it would orphan
// the ways already stored.
const QString kRememberRow = QStringLiteral("isrememberonlinepaytype");

QString tempFolder(const QString &homeDir)
{
    return homeDir + QStringLiteral("/temp/");
}

// A name that stays directly in its folder: taken as it is unless it would climb out of
// the folder or name the folder itself; then a name made from it.
QString fileNameFor(const QString &name, const QString &fallbackPrefix)
{
    // For example, "a/b" is refused and becomes the prefix followed by 32 hex digits, the same
    // ones each time, so the picture can be found again.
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

// The Id128 form has no braces or hyphens, which gives "T" plus 32 hex digits, 33 characters in
// all.
QString newTillOrderId()
{
    // Letters and digits only, as payment services take them for a merchant's number.
    return QStringLiteral("T") + QUuid::createUuid().toString(QUuid::Id128);
}

// A QR or pay-code reply counts as such only while the window is in the matching state, 1 or 2.
// One that arrives after a switch, such as a QR reply in state 2, is sorted as order details, as
// is an unknown name. Cancel replies are recognised in any state.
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

DisplayEvent::PayStarted payStarted(int payType, int payWay, Money money)
{
    DisplayEvent::PayStarted e;
    e.payType = payType;
    e.payWay = payWay;
    e.amount = money;
    return e;
}

PayOutcome payOverResult(bool success, const QString &message, const QString &orderId)
{
    PayOutcome result;
    result.paid = success;
    result.message = message;
    // A failed outcome leaves the order id unset, even when the caller passed one.
    if (success)
        result.orderId = orderId;
    return result;
}

QString logText(const PayOutcome &o)
{
    // Message and order id go in with one call, so a "%3" inside the message text is not mistaken
    // for a placeholder.
    return QStringLiteral("paid %1 message \"%2\" order \"%3\"")
        .arg(o.paid ? 1 : 0)
        .arg(o.message, o.orderId);
}

QString qrPicturePath(const QString &homeDir, const QString &orderId)
{
    return tempFolder(homeDir) + fileNameFor(orderId, QStringLiteral("order_")) +
           QStringLiteral(".png");
}

// The download path has no extension; the stored path is this one plus ".png", so the two must
// keep sharing this stem.
QString fixedPictureDownloadPath(const QString &homeDir, const QString &contactId)
{
    return tempFolder(homeDir) + fileNameFor(contactId, QStringLiteral("shop_")) +
           QStringLiteral("_defaultpay");
}

QString fixedPictureStoredPath(const QString &homeDir, const QString &contactId)
{
    return fixedPictureDownloadPath(homeDir, contactId) + QStringLiteral(".png");
}

// The first read for a user also inserts the row with 0, meaning no way is remembered yet.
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

// Updates the existing row or inserts one, so it also works when rememberedPayWay was never called
// for this user.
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
