#pragma once

// The records the server sends for a return, read into the core's typed records with the
// default conversions of a JSON value: a missing key, or a value of another type than
// expected, reads as "", 0 or false (a bill number sent as a number is no bill number).

#include "returns/linechanges.h"
#include "returns/lineofrecord.h"
#include "returns/refundsettlement.h"
#include "returns/returnbill.h"
#include "returns/returnmember.h"
#include "returns/returnrecords.h"
#include "returns/returnsave.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <optional>

namespace ReturnRecords {

// One sale that can still be returned (an element of Data.SaleList of SaleApi::forReturn).
Returns::ReturnableSale returnableSale(const QJsonObject &o);

// Every sale of Data.SaleList of SaleApi::forReturn, in its order.
QVector<Returns::ReturnableSale> returnableSales(const QJsonObject &data);

// The loaded original sale (Data.SaleDetail of SaleApi::detail).
Returns::SaleDetail saleDetail(const QJsonObject &o);
// Its lines as they came, for the return lines made of them.
QJsonArray saleLines(const QJsonObject &o);
// The same lines typed, in the sale's order (lineRecord of each).
QVector<Returns::LineRecord> saleLineRecords(const QJsonObject &o);

// A line of the sale (an element of its ProductList) or a product record, as a return
// line is made of it.
Returns::LineRecord lineRecord(const QJsonObject &product);

// The promotion the server gives a line on the return screen (the first product of the
// Data of ProductApi::promotionForReturn, its keys as a found product carries them) put
// into `line`: its discount object, and whether the line takes a discount at all.
void addReturnPromotion(Returns::LineRecord &line, const QJsonObject &data);

// ---- the lines on the return screen

// A product a scan found (or the scale chooser handed back) as a return line reads it: a
// weighed product asks its promotion again when it becomes a line.
Returns::LineRecord scannedProduct(const QJsonObject &row);

// A member's record (the member query's, the member picker's) as the return reads it;
// an empty record is none.
Returns::ReturnMember member(const QJsonObject &record);

// The bound member's purse from the member's record ("PreAmt" is the balance, below 0 a
// debt); no record, no money.
Returns::MemberPurse memberPurse(const QJsonObject &member);

// ---- the return's record (its lines: SaleApi::returnRequest)

// The record with how it was settled: the one place that writes the settlement's keys.
// Without `fullReduAmt` no "FullReduAmt" goes. The rounding goes exactly, the difference
// between the refund shown and the money paid; a tender not used goes as 0.
void addRefund(QJsonObject &bill, const Returns::RefundSettlement &refund, const Money *fullReduAmt,
               const QString &saleId);

// A key of what the return gives back: a bill settled again with the same goods keeps
// its TillBillId.
QString sameReturnKey(const QJsonObject &bill);

// ---- after the save

// A return as it was settled and sent: its record, how it was refunded, the full reduction
// of the loaded sale that went with it (none: no "FullReduAmt"), the sale it was made
// against and the save-once id it went under.
struct Settled
{
    ReturnSave::Record record;
    Returns::RefundSettlement refund;
    std::optional<Money> fullReduAmt;
    QString saleId;
    QString tillBillId;
};
// The body posted for it ("Sale/AddSaleReturn"): the record, its settlement and its id.
QJsonObject request(const Settled &settled);

// The server's answer to a stored return (its Data).
struct Saved
{
    QString returnId, returnNo;
    QString createDate; // as the receipt prints it
    QString returnDate; // as the text message tells it, "T" between date and time
};
Saved saved(const QJsonObject &data);

// The receipt's body: the return as it was sent with the points, the card number, the
// server's bill number and date, and the member's balance or arrears after the refund.
QJsonObject receipt(const Settled &settled, const Saved &saved, const ReturnSave::Member &m);
// The return receipt (BillType 2) as a print job. `memberStore` is "IsMemberStore" as a
// number.
QJsonObject receiptJob(QJsonObject receipt, const QJsonObject &printSet, bool chainEdition,
                       int memberStore);

// The message to the member's WeChat ("Common/PushMessage"); a return of no sale names
// "未关联" for the sale.
QJsonObject memberPush(const Settled &settled, const Saved &saved, const QString &originalSaleNo,
                       const ReturnSave::Member &m);
// The text message of the return ("Common/SmsPushMessage"), under the ids of the session
// the record was made in.
QJsonObject smsPush(const Settled &settled, const Saved &saved, const ReturnSave::Member &m);

// A message to send once the return is stored: the action that takes it and its body.
struct Message
{
    QString action;
    QJsonObject body;
};
// What the member is told of a stored return: the WeChat message when the member follows
// the shop (`weChat`), then the text message.
QVector<Message> memberMessages(const Settled &settled, const Saved &saved,
                                const QString &originalSaleNo, const ReturnSave::Member &m,
                                bool weChat);
// The receipt of a stored return as the print thread takes it, under the session's print
// settings and the shop's edition: none without print settings.
QJsonArray receiptJobs(const Settled &settled, const Saved &saved, const ReturnSave::Member &m);

} // namespace ReturnRecords
