#pragma once

// The records the server sends for a return, read into the core's typed records with the
// default conversions of a JSON value: a missing key, or a value of another type than
// expected, reads as "", 0 or false (a bill number sent as a number is no bill number).

#include "returns/lineofrecord.h"
#include "returns/refundsettlement.h"
#include "returns/returnbill.h"
#include "returns/returnmember.h"
#include "returns/returnrecords.h"
#include "returns/returnsave.h"

#include <QJsonArray>
#include <QJsonObject>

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

// The saved bill for the receipt and the messages: points, card number, the server's
// bill number and date, and the member's balance or arrears after the refund.
void addSaved(QJsonObject &bill, const Returns::RefundSettlement &refund, const QJsonObject &saved,
              const ReturnSave::Member &m);

QJsonObject memberPush(const QJsonObject &bill, const Returns::RefundSettlement &refund,
                       const QJsonObject &saved, const QString &originalSaleNo,
                       const ReturnSave::Member &m);
QJsonObject smsPush(const QJsonObject &bill, const Returns::RefundSettlement &refund,
                    const QJsonObject &saved, const ReturnSave::Member &m, const QString &contactId,
                    const QString &sobId, const QString &userId);

// The return receipt (BillType 2). `memberStore` is "IsMemberStore" as a number.
QJsonObject receiptJob(const QJsonObject &bill, const QJsonObject &printSet, bool chainEdition,
                       int memberStore);

} // namespace ReturnRecords
