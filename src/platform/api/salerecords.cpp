/*
 * Writes a sale as the JSON the server, the printer and the member messages take, and reads held
 * bills back. request() is the common base: heldRequest() adds the weighed amounts to it, and
 * receipt() adds what is known after the save. For a stored sale readSaved() has to fill Stored
 * before the receipt and the messages are built, as they carry its number and date. A held bill
 * keeps the server's object beside the typed lines, and both heldText() and heldAgainRequest()
 * work from that object, so keys this code does not read are not lost.
 */
#include "api/salerecords.h"

#include "api/printrecords.h"
#include "api/productrecords.h"

#include "Common.h"
#include "JsonRead.h"
#include "Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtDebug>

namespace SaleRecords {

// Writes one line of "ProductList". Prices and amounts go as numbers in yuan and the rate as a
// percentage.
QJsonObject line(const SaleBill::Line &l)
{
    return QJsonObject{{QStringLiteral("UnitName1"), l.unitName1},
                       {QStringLiteral("ProductId"), l.productId},
                       {QStringLiteral("UnitId"), l.unitId},
                       {QStringLiteral("SalePrice"), l.salePrice.yuan()},
                       {QStringLiteral("SaleCount"), l.saleCount.toDouble()},
                       {QStringLiteral("DiscountPrice"), l.discountPrice.yuan()},
                       {QStringLiteral("DiscountRate"), l.discountRate.percent()},
                       {QStringLiteral("SaleAmt"), l.saleAmt.yuan()},
                       {QStringLiteral("SaleRemark"), l.saleRemark},
                       {QStringLiteral("FavType"), l.favType},
                       {QStringLiteral("PointRule"), l.pointRule},
                       {QStringLiteral("AfterPrice"), l.afterPrice.yuan()},
                       {QStringLiteral("AfterAmt"), l.afterAmt.yuan()},
                       {QStringLiteral("DiscountAmt"), l.discountAmt.yuan()},
                       {QStringLiteral("ProductName"), l.productName},
                       {QStringLiteral("BarCode"), l.barCode}};
}

// Lays down the keys a bill has in any case, then adds the optional parts. A part the record does
// not hold leaves its key out altogether, which is not the same as sending 0.
QJsonObject request(const SaleBill::Record &r)
{
    QJsonObject bill{{QStringLiteral("Type"), 2},
                     {QStringLiteral("ClientType"), 2},
                     {QStringLiteral("ContactId"), r.contactId},
                     {QStringLiteral("SOBId"), r.sobId},
                     {QStringLiteral("ClientId"), r.clientId},
                     {QStringLiteral("ClientName"), r.clientName},
                     {QStringLiteral("DiscountAmt"), r.discountAmt.yuan()},
                     {QStringLiteral("OtherFee"), 0},
                     {QStringLiteral("SaleRemark"), QString()},
                     {QStringLiteral("CreateUserId"), r.userId},
                     {QStringLiteral("RavAmt"), r.ravAmt},
                     {QStringLiteral("SaleAmt"), r.saleAmt.yuan()},
                     {QStringLiteral("TotalPoints"), r.totalPoints},
                     {QStringLiteral("DeviceId"), r.deviceId},
                     {QStringLiteral("UserId"), r.userId},
                     {QStringLiteral("EffectActivityIdList"), r.effectActivityIds},
                     {QStringLiteral("DisAmt"), r.disAmt.yuan()}};
    // Tests whether a rate is there, not its value, so a rate of 0 percent would still be sent.
    if (r.discountRate)
        bill.insert(QStringLiteral("DiscountRate"), r.discountRate->percent());
    // The whole-bill favour goes as text, unlike the amounts around it, which go as numbers.
    if (r.favAmt)
        bill.insert(QStringLiteral("FavAmt"), r.favAmt->text());
    QJsonArray lines;
    // One entry per line in the record's order; heldRequest() relies on this to find a line again
    // by its index.
    for (const SaleBill::Line &l : r.lines)
        lines.append(line(l));
    bill.insert(QStringLiteral("ProductList"), lines);

    // The settlement keys go together or not at all, so a bill that has not been paid names no
    // tender instead of listing them as 0.
    if (const auto &p = r.payment) {
        bill.insert(QStringLiteral("FAReceAmt"), p->due.yuan());
        bill.insert(QStringLiteral("ReceAmt"), p->received.yuan());
        bill.insert(QStringLiteral("CashAmt"), p->cash.yuan());
        bill.insert(QStringLiteral("BankAmt"), p->bankCard.yuan());
        bill.insert(QStringLiteral("PreAmt"), p->storedValue.yuan());
        bill.insert(QStringLiteral("AlipayAmt"), p->alipay.yuan());
        bill.insert(QStringLiteral("WeChatAmt"), p->weChatPay.yuan());
        bill.insert(QStringLiteral("RemainPreAmt"), p->remainingStoredValue.yuan());
        bill.insert(QStringLiteral("GivechangeAmt"), p->change.yuan());
        bill.insert(QStringLiteral("FractionAmt"), p->fraction.yuan());
        bill.insert(QStringLiteral("payType"), p->payType);
    }
    if (r.productCount)
        bill.insert(QStringLiteral("ProductCount"), r.productCount->toDouble());
    if (r.fullReduAmt)
        bill.insert(QStringLiteral("FullReduAmt"), r.fullReduAmt->yuan());
    // Sent only when the record has an id; it then also appears in the receipt, which is built
    // from this same request.
    if (r.tillBillId)
        bill.insert(QStringLiteral("TillBillId"), *r.tillBillId);
    return bill;
}

// Adds "ScaleAmt" to the lines that carry an amount from a label and leaves the other lines as
// request() made them.
QJsonObject heldRequest(const SaleBill::Record &r)
{
    QJsonObject bill = request(r);
    QJsonArray lines = bill.value(QStringLiteral("ProductList")).toArray();
    // Index i means the same line in both lists, since request() appends one entry per line.
    // Testing both sizes keeps the access in range should that ever change.
    for (int i = 0; i < lines.size() && i < r.lines.size(); ++i) {
        if (!r.lines.at(i).labelAmount)
            continue;
        // A JSON array hands out copies, so the changed line has to be put back into the array,
        // and the array into the bill after the loop. Without either step the amount would be
        // lost.
        QJsonObject held = lines.at(i).toObject();
        held.insert(QStringLiteral("ScaleAmt"), r.lines.at(i).labelAmount->yuan());
        lines[i] = held;
    }
    bill.insert(QStringLiteral("ProductList"), lines);
    return bill;
}

HeldRecord heldRecord(const QJsonObject &data)
{
    HeldRecord held;
    // The untouched object, taken before the lines are adapted below. heldText() and
    // heldAgainRequest() read from it, so they see the server's own keys.
    held.given = data;
    held.clientId = Json::text(data.value(QStringLiteral("ClientId")));
    held.totalPoints = Json::number(data.value(QStringLiteral("TotalPoints")));
    held.favAmt = Json::money(data, QStringLiteral("FavAmt"));
    held.discountRate = Rate::fromPercent(Json::number(data, QStringLiteral("DiscountRate")));
    // A held line names its count, price and remark as a sale's line does; the product
    // record a scan gives takes them under its own keys.
    for (const QJsonValue &v : data.value(QStringLiteral("SaleDetails")).toArray()) {
        // A copy: the keys added here serve ProductRecords::product() only and do not get into
        // held.given.
        QJsonObject line = v.toObject();
        // Reads the number first, so a missing "SaleCount" becomes a count of 0 instead of an
        // absent key. A "SaleCount" of 3 gives a "Count" of 3.
        line.insert(QStringLiteral("Count"), Json::number(line.value(QStringLiteral("SaleCount"))));
        line.insert(QStringLiteral("ProductSalePrice"),
                    Json::number(line.value(QStringLiteral("SalePrice"))));
        line.insert(QStringLiteral("ProductRemark"),
                    Json::text(line.value(QStringLiteral("SaleRemark"))));
        // Both flags are forced off whatever the server sent, so the held line is read as a
        // product that earns no points and takes no discount.
        line.insert(QStringLiteral("CanPoint"), false);
        line.insert(QStringLiteral("IsAllowDiscount"), false);
        held.lines.append(ProductRecords::product(line));
    }
    return held;
}

// Sends a bill that was taken up back to be held, from the object as it was given, so edits made
// to held.lines have no effect on it. The bill loses its old id and goes under the user, shop ids
// and device of the current login, not those it was first held with.
QJsonObject heldAgainRequest(const HeldRecord &held)
{
    const UserLoginInfo &user = Session::current().login();
    QJsonObject bill = held.given;
    bill.remove(QStringLiteral("SaleDetails"));
    bill.remove(QStringLiteral("SaleId"));
    // The lines are read from held.given because "SaleDetails" has just been removed from the
    // copy. They move to the key a request uses for its lines, with their contents unchanged.
    bill.insert(QStringLiteral("ProductList"), held.given.value(QStringLiteral("SaleDetails")));
    bill.insert(QStringLiteral("Type"), 2);
    bill.insert(QStringLiteral("ClientType"), 2);
    bill.insert(QStringLiteral("ContactId"), user.getContactId());
    bill.insert(QStringLiteral("SOBId"), user.getSobId());
    bill.insert(QStringLiteral("UserId"), user.getUserId());
    bill.insert(QStringLiteral("CreateUserId"), user.getUserId());
    bill.insert(QStringLiteral("DeviceId"), user.getDeviceId());
    return bill;
}

// Kept as the server's reply was, so that a till started again reads a copy an earlier
// version kept.
QString heldText(const HeldRecord &held)
{
    // No held bill gives an empty text, which heldFromText() turns back into an empty record.
    if (held.isEmpty())
        return QString();
    // The wrapper matches what heldFromText() opens: it takes "Data" and does not look at
    // "IsSuccess".
    const QJsonObject reply{{QStringLiteral("IsSuccess"), true},
                            {QStringLiteral("Data"), held.given}};
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// The inverse of heldText(). The typed lines are not stored but made again from the object, so
// they follow the present rules of heldRecord().
HeldRecord heldFromText(const QString &text)
{
    const QJsonObject reply = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonValue data = reply.value(QStringLiteral("Data"));
    // Catches an empty text, broken JSON and a reply without data alike: Qt parses bad text to an
    // empty document, "Data" is then undefined, and the caller gets an empty record.
    if (!data.isObject() || data.toObject().isEmpty())
        return HeldRecord();
    return heldRecord(data.toObject());
}

// The key starts with a small letter here, while readSaved() reads "SaleId". JSON keys are matched
// by case, so the two cannot stand in for one another.
QString heldId(const QJsonObject &data)
{
    return Json::text(data.value(QStringLiteral("saleId")));
}

namespace {

// With stored value left the receipt shows it and no arrears; otherwise the arrears. Both
// go as they always went: a whole 0 where there is nothing.
QJsonValue balanceOf(const Stored &s)
{
    return s.remainingStoredValue > Money() ? QJsonValue(s.remainingStoredValue.yuan())
                                            : QJsonValue(0);
}

// Takes the arrears from their own field but shows them only when no stored value is left. With 15
// left the receipt tells 15 and 0, whatever arrears holds; with 0 left and arrears of 8 it tells 0
// and 8.
QJsonValue arrearsOf(const Stored &s)
{
    return s.remainingStoredValue > Money() ? QJsonValue(0) : QJsonValue(s.arrears.yuan());
}

} // namespace

// Fills only the three fields the server decides, so points, balance and card number set by the
// caller stay. A missing key overwrites its field with "". The pointer is used unchecked and must
// not be null.
void readSaved(const QJsonObject &data, Stored *stored)
{
    stored->saleId = Json::text(data, QStringLiteral("SaleId"));
    stored->saleNo = Json::text(data, QStringLiteral("SaleNo"));
    stored->createDate = Json::text(data, QStringLiteral("CreateDate"));
}

QJsonObject receipt(const SaleBill::Record &record, const Stored &s)
{
    QJsonObject r = request(record);
    // Replaces the "TotalPoints" that request() wrote from the record with the points of the
    // stored sale.
    r.insert(QStringLiteral("TotalPoints"), s.points);
    r.insert(QStringLiteral("AllIntegral"), s.pointsAfter);
    r.insert(QStringLiteral("ClientCode"), s.clientCode);
    r.insert(QStringLiteral("SaleNo"), s.saleNo);
    r.insert(QStringLiteral("CreateDate"), s.createDate);
    r.insert(QStringLiteral("ClientBalance"), balanceOf(s));
    r.insert(QStringLiteral("ClientArrears"), arrearsOf(s));
    return r;
}

// Works on its own copy of the receipt. The "BillType" of 1 marks a sale; the job of a return
// carries 2.
QJsonObject receiptJob(QJsonObject receipt, const QJsonObject &printSet, int isOpenClientPayVal)
{
    receipt.insert(QStringLiteral("isOpenClientPayVal"), isOpenClientPayVal);
    receipt.insert(QStringLiteral("IsFraction"), 1);
    receipt.insert(QStringLiteral("PrintSet"), printSet);
    receipt.insert(QStringLiteral("BillType"), 1);
    return receipt;
}

QJsonArray printJobs(const SaleBill::Record &record, const Stored &stored,
                     const CheckoutRules::Settlement &result, const QJsonObject &printSet,
                     int isOpenClientPayVal)
{
    QJsonArray jobs;
    // The receipt needs both print settings and the cashier's choice to print, as the settlement
    // holds it.
    if (!printSet.isEmpty() && result.print)
        jobs.append(receiptJob(receipt(record, stored), printSet, isOpenClientPayVal));
    // Coupons do not depend on that choice: with print off and two coupons earned there are two
    // jobs, and with print on and settings present there are three, the receipt first. They are
    // made even when the settings are empty.
    for (const CheckoutRules::EarnedCoupon &c : result.couponReceipts)
        jobs.append(PrintRecords::couponJob(c, printSet));
    return jobs;
}

QJsonArray printJobs(const SaleBill::Record &record, const Stored &stored,
                     const CheckoutRules::Settlement &result)
{
    // Reads the settings once and hands the same object to the log, the receipt and the coupons,
    // so one sale prints under one set of settings.
    const QJsonObject printSet = Common::getPrintSet();
    qDebug().noquote() << "打印设置"
                       << QString::fromUtf8(QJsonDocument(printSet).toJson(QJsonDocument::Compact))
                       << "为空:" << printSet.isEmpty();
    return printJobs(record, stored, result, printSet, PrintRecords::storedValueSwitch());
}

QJsonObject pushMessage(const SaleBill::Record &record, const Stored &s)
{
    // An empty object means there is nothing to send, so the caller has to test for it before
    // posting.
    if (!s.wechat)
        return QJsonObject();
    return QJsonObject{{QStringLiteral("Type"), 1},
                       {QStringLiteral("BusinessId"), s.saleId},
                       {QStringLiteral("BusinessNo"), s.saleNo},
                       {QStringLiteral("ClientId"), record.clientId},
                       {QStringLiteral("TotalPoints"), s.points},
                       {QStringLiteral("Amt"), s.due.yuan()},
                       {QStringLiteral("GivingAmt"), 0},
                       {QStringLiteral("RemainAmt"), balanceOf(s)},
                       {QStringLiteral("RemainArrears"), arrearsOf(s)},
                       {QStringLiteral("RemainTotalPoints"), s.pointsAfter}};
}

// Does not look at the wechat flag, so a body comes back for any sale. Points after the sale go in
// as they stand in Stored, whereas the return's message subtracts them itself.
QJsonObject smsPushMessage(const SaleBill::Record &record, const Stored &s)
{
    // The "T" between date and time becomes a blank in a copy, so createDate keeps the form the
    // receipt uses. "ReturnCount" is 0, as a sale gives nothing back.
    return QJsonObject{{QStringLiteral("Type"), 3},
                       {QStringLiteral("BusiDate"),
                        QString(s.createDate).replace(QLatin1Char('T'), QLatin1Char(' '))},
                       {QStringLiteral("ContactId"), record.contactId},
                       {QStringLiteral("SOBId"), record.sobId},
                       {QStringLiteral("ClientId"), record.clientId},
                       {QStringLiteral("UserId"), record.userId},
                       {QStringLiteral("Points"), s.points},
                       {QStringLiteral("TotalPoints"), s.pointsAfter},
                       {QStringLiteral("Amt"), s.due.yuan()},
                       {QStringLiteral("GivingAmt"), 0},
                       {QStringLiteral("Balance"), balanceOf(s)},
                       {QStringLiteral("ReturnCount"), 0}};
}

} // namespace SaleRecords
