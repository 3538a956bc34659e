#pragma once

// The sale actions of the server (Sale/...): saving sales, returns and held bills, and
// reading them back. The shift's own actions are ShiftApi's.

#include "HttpClient.h"

#include <QJsonObject>
#include <QString>

namespace SaleApi {

// A sale record as the checkout made it; posted as it is.
ServerReply add(const QJsonObject &record);
// A return record as the return screen made it; posted as it is.
ServerReply addReturn(const QJsonObject &record);
// A held bill as it is: Data {saleId}.
ServerReply hold(const QJsonObject &bill);
// A held bill to take back: Data {the bill, SaleDetails}.
ServerReply heldDetail(const QString &saleId);
// The sale of `saleId`: Data {SaleDetail}.
ServerReply detail(const QString &saleId);
// The return of `returnId`: Data {SaleReturnDetail}.
ServerReply returnDetail(const QString &returnId);
// The last sale of this user on this till, for the receipt printed again.
ServerReply lastDetail();
// The sales a bill number or member id finds for a return: Data {SaleList}.
ServerReply forReturn(const QString &searchKey);
// The sales report's total (`type` 1 today, 2 the shift): Data {FAReceAmt}.
ServerReply totalAmount(const QJsonObject &request);
// A page of the sales report's bills: Data {SaleList, CountObj}.
ServerReply bills(const QJsonObject &request);

} // namespace SaleApi
