/*
 * Sends sales, returns and held bills to the server and queries the ones already there. Finished
 * sales and returns are posted through SaveJournal, while held bills and queries go straight to
 * HttpClient. Typed records become JSON before they are sent, in SaleRecords for sales and held
 * bills and in returnRequest for returns. A held bill makes a round trip: takeHeld reads it back
 * into a typed record, and holdAgain posts such a record as a held bill once more.
 */
#include "api/SaleApi.h"

#include "SaveJournal.h"
#include "api/salerecords.h"

#include <QJsonArray>

namespace SaleApi {

ServerReply add(const QJsonObject &record)
{
    return SaveJournal::post(QStringLiteral("Sale/AddSale"), record);
}

ServerReply add(const SaleBill::Record &record)
{
    return add(SaleRecords::request(record));
}

// Builds the request without sending it; addReturn is the call that posts such an object. The ids
// come from the record and not from the session, so the record must have them filled in
// beforehand.
QJsonObject returnRequest(const ReturnSave::Record &r)
{
    // Money leaves as yuan numbers, but ravAmt is passed on as the record holds it. One count
    // fills both returnTotalCount and ProductCount, and one user id fills both CreateUserId and
    // UserId.
    QJsonObject bill{{QStringLiteral("Type"), 2},
                     {QStringLiteral("ContactId"), r.contactId},
                     {QStringLiteral("SOBId"), r.sobId},
                     {QStringLiteral("ClientId"), r.clientId},
                     {QStringLiteral("ClientName"), r.clientName},
                     {QStringLiteral("OtherFee"), 0},
                     {QStringLiteral("ReturnRemark"), QString()},
                     {QStringLiteral("CreateUserId"), r.userId},
                     {QStringLiteral("ReturnAmt"), r.returnAmt.yuan()},
                     {QStringLiteral("TotalPoints"), r.totalPoints},
                     {QStringLiteral("DeviceId"), r.deviceId},
                     {QStringLiteral("UserId"), r.userId},
                     {QStringLiteral("RavAmt"), r.ravAmt},
                     {QStringLiteral("DiscountAmt"), r.discountAmt.yuan()},
                     {QStringLiteral("DisAmt"), r.disAmt.yuan()},
                     {QStringLiteral("returnTotalCount"), r.count.toDouble()},
                     {QStringLiteral("ProductCount"), r.count.toDouble()}};
    // Tests whether a rate is present, not its value: a rate of 0 is still sent, while an absent
    // one leaves the key out.
    if (r.discountRate)
        bill.insert(QStringLiteral("DiscountRate"), *r.discountRate);
    // Present or left out in the same way, but sent in its text form, unlike the other amounts.
    if (r.favAmt)
        bill.insert(QStringLiteral("FavAmt"), r.favAmt->text());
    QJsonArray list;
    for (const ReturnSave::RecordLine &l : r.lines) {
        // Id is the detail id of the sale line, not the product's id, which goes under ProductId.
        // The line's own ReturnAmt and DiscountAmt share their names with the bill's totals but
        // hold this line's amounts.
        list.append(QJsonObject{{QStringLiteral("ProductId"), l.productId},
                                {QStringLiteral("UnitId"), l.unitId},
                                {QStringLiteral("ReturnPrice"), l.returnPrice.yuan()},
                                {QStringLiteral("ReturnCount"), l.count.toDouble()},
                                {QStringLiteral("DiscountPrice"), l.discountPrice.yuan()},
                                {QStringLiteral("DiscountRate"), l.discountRate.percent()},
                                {QStringLiteral("ReturnAmt"), l.amount.yuan()},
                                {QStringLiteral("Id"), l.saleDetailId},
                                {QStringLiteral("UnitName1"), l.unitName1},
                                {QStringLiteral("PointRule"), l.pointRule},
                                {QStringLiteral("AfterPrice"), l.afterPrice.yuan()},
                                {QStringLiteral("AfterAmt"), l.afterAmt.yuan()},
                                {QStringLiteral("DiscountAmt"), l.discountAmt.yuan()},
                                {QStringLiteral("ProductName"), l.productName},
                                {QStringLiteral("BarCode"), l.barCode}});
    }
    // Inserted even when there are no lines, as an empty array.
    bill.insert(QStringLiteral("ProductList"), list);
    return bill;
}

ServerReply addReturn(const QJsonObject &record)
{
    return SaveJournal::post(QStringLiteral("Sale/AddSaleReturn"), record);
}

ServerReply hold(const QJsonObject &bill)
{
    // Posts the bill as it stands. Unlike the queries below, no session keys are added, so the
    // caller's object must already carry them.
    return HttpClient::post(QStringLiteral("Sale/AddSaleHangUp"), bill);
}

ServerReply hold(const SaleBill::Record &bill)
{
    return hold(SaleRecords::heldRequest(bill));
}

ServerReply heldDetail(const QString &saleId)
{
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleHangUpDetail"),
        ServerRequest::make({{QStringLiteral("SaleId"), saleId}}, ServerRequest::Session));
}

// Sends one request, the detail query, and nothing here asks the server to remove the held bill.
// On failure the bill keeps its initial state and message tells why, so read ok before using the
// bill.
Held takeHeld(const QString &saleId)
{
    const ServerReply r = heldDetail(saleId);
    Held held;
    held.ok = r.ok;
    held.message = r.message;
    if (r.ok)
        held.bill = SaleRecords::heldRecord(r.dataObject());
    return held;
}

// Takes the record type that takeHeld fills, which has its own conversion; a bill fresh from the
// sale screen goes through the hold overload for SaleBill::Record.
ServerReply holdAgain(const SaleRecords::HeldRecord &bill)
{
    return hold(SaleRecords::heldAgainRequest(bill));
}

ServerReply detail(const QString &saleId)
{
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleDetail"),
        ServerRequest::make({{QStringLiteral("SaleId"), saleId}}, ServerRequest::Session));
}

ServerReply returnDetail(const QString &returnId)
{
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleReturnDetail"),
        ServerRequest::make({{QStringLiteral("ReturnId"), returnId}}, ServerRequest::Session));
}

ServerReply lastDetail()
{
    return HttpClient::post(QStringLiteral("Sale/QueryLastSaleDetail"), ServerRequest::make());
}

ServerReply forReturn(const QString &searchKey)
{
    // Adds the user and the device to the request, where the detail queries above ask for the
    // session keys.
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleListForMobileReturn"),
        ServerRequest::make({{QStringLiteral("SearchKey"), searchKey}},
                            ServerRequest::WithUser | ServerRequest::WithDevice));
}

QJsonObject totalAmountRequest(int type)
{
    return ServerRequest::make({{QStringLiteral("Type"), type}});
}

ServerReply totalAmount(int type)
{
    return HttpClient::post(QStringLiteral("Sale/QueryTotalSaleAmt"), totalAmountRequest(type));
}

QJsonObject billsRequest(const BillPage &q)
{
    // Each paging value goes out under two names: page 3 of 20 rows sends Page and NowPage as 3,
    // rp and PageSize as 20. Keep the pairs equal.
    return ServerRequest::make({{QStringLiteral("Type"), q.type},
                                {QStringLiteral("Page"), q.page},
                                {QStringLiteral("NowPage"), q.page},
                                {QStringLiteral("rp"), q.pageSize},
                                {QStringLiteral("PageSize"), q.pageSize}});
}

ServerReply bills(const BillPage &q)
{
    return HttpClient::post(QStringLiteral("Sale/QueryBillList"), billsRequest(q));
}

} // namespace SaleApi
