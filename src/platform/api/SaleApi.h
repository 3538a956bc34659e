#pragma once

// The sale actions of the server (Sale/...): saving sales, returns and held bills, and
// reading them back. The shift's own actions are ShiftApi's.

#include "HttpClient.h"
#include "api/salerecords.h"
#include "returns/returnsave.h"
#include "sale/salebill.h"

#include <QJsonObject>
#include <QString>

namespace SaleApi {

// A sale record as the checkout made it; posted as it is, written to the save journal
// until its answer settles it (SaveJournal.h).
ServerReply add(const QJsonObject &record);
// The sale's record written as its request body (SaleRecords::request) and posted so.
ServerReply add(const SaleBill::Record &record);
// The body of a return's record, written from the record the return rules made; the
// return screen completes it with the settlement before it is posted.
QJsonObject returnRequest(const ReturnSave::Record &record);
// A return record as the return screen made it; posted as it is, through the journal.
ServerReply addReturn(const QJsonObject &record);
// A held bill as it is: Data {saleId}.
ServerReply hold(const QJsonObject &bill);
ServerReply hold(const SaleBill::Record &bill);
// A held bill to take back: Data {the bill, SaleDetails}.
ServerReply heldDetail(const QString &saleId);
// The held bill `saleId`, taken off the server.
struct Held
{
    bool ok = false;
    QString message; // why not: the server's Message or the transport's error
    SaleRecords::HeldRecord bill;
};
Held takeHeld(const QString &saleId);
// A held bill the server gave out, held again as it came (SaleRecords::heldAgainRequest).
ServerReply holdAgain(const SaleRecords::HeldRecord &bill);
// The sale of `saleId`: Data {SaleDetail}.
ServerReply detail(const QString &saleId);
// The return of `returnId`: Data {SaleReturnDetail}.
ServerReply returnDetail(const QString &returnId);
// The last sale of this user on this till, for the receipt printed again.
ServerReply lastDetail();
// The sales a bill number or member id finds for a return: Data {SaleList}.
ServerReply forReturn(const QString &searchKey);
// The sales report's total of this user and till (`type` 1 today, 2 the shift, sent as a
// number): Data {FAReceAmt}.
QJsonObject totalAmountRequest(int type);
ServerReply totalAmount(int type);
// A page of the sales report's bills of this user and till.
struct BillPage
{
    int type = 1; // 1 today, 2 the shift
    int page = 1;
    int pageSize = 0;
};
// Data {SaleList, CountObj}.
QJsonObject billsRequest(const BillPage &q);
ServerReply bills(const BillPage &q);

} // namespace SaleApi
