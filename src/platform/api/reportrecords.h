#pragma once

// What the sales query reads of the server: the period's total, a page of its bills and
// the detail of a sale or a return, read into typed records (a missing key or a value of
// another kind reads as "", 0 or false), and the detail printed again.

#include "HttpClient.h"
#include "api/SaleApi.h"
#include "money.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace ReportRecords {

// The period's total (SaleApi::totalAmount).
struct TotalReply : ServerReply
{
    Money faReceAmt; // "FAReceAmt": what the period's bills took
};
TotalReply totalAmount(int type);

// A bill of the list: a sale or a return.
struct BillRow
{
    QString billId;
    QString billNo;
    qint64 billType = 0; // 1 a sale, 2 a return; a fraction is cut off
    QString createTime;
    QString clientName;
    Money faReceAmt;
    Money receAmt;
    qint64 writeBack = 0; // 1: the sale was returned whole
    QString billState;    // "2": all of it returned
};
// One element of Data.SaleList.
BillRow billRow(const QJsonObject &bill);

// A page of bills (SaleApi::bills), in reply order, and how many the period has.
struct BillList : ServerReply
{
    QList<BillRow> bills;
    int count = 0; // "CountObj"
};
BillList bills(const SaleApi::BillPage &q);

// A product line of a bill's detail; a return's lines read the return's keys.
struct DetailLine
{
    QString productId;
    QString barCode;
    QString productName;
    double count = 0;        // SaleCount, ReturnCount
    Money price;             // SalePrice, ReturnPrice
    double discountRate = 0; // a percentage
    Money discountPrice;
    QString productRemark;
    Money amount;     // SaleAmt, ReturnAmt
    QString unitName; // UnitName1
};
DetailLine detailLine(const QJsonObject &product, bool isReturn);

// The detail of a sale or a return.
struct BillDetail
{
    // The detail as the server sent it: the receipt printed again is made of it.
    QJsonObject asSent;

    Money amount;         // SaleAmt, ReturnAmt
    QString relateBillNo; // a return's sale
    Money fractionAmt;
    bool hasFraction = false; // FractionAmt is not 0
    Money fullReduAmt;
    bool hasFullReduction = false; // FullReduAmt is above 0
    Money favAmt;
    double discountRate = 0; // the bill rate, a percentage
    Money faReceAmt;
    double productCount = 0;
    QString clientCode; // as sent, blanks and all
    QString clientName;
    double totalPoints = 0;
    Money balance; // the member's balance now; below 0 a debt
    Money cashAmt, bankAmt, preAmt, alipayAmt, weChatAmt;
    Money totalAmt;
    // The tenders the bill used (payType).
    QString payType;
    QList<DetailLine> lines;

    bool isEmpty() const { return asSent.isEmpty(); }
};
BillDetail billDetail(const QJsonObject &detail, bool isReturn);

// The detail of the sale (SaleApi::detail) or of the return (SaleApi::returnDetail)
// `billId`.
struct DetailReply : ServerReply
{
    BillDetail detail;
};
DetailReply detail(const QString &billId, bool isReturn);

// The tenders a sale used, by the accounts it names: "2" bank card, "3" stored value,
// "4" Alipay, "5" WeChat Pay, then "1" for cash, or for a sale that names none.
QString payType(const QJsonObject &sale);

// The reprint of a bill: the detail as the server sent it with the print keys set.
QJsonObject reprintJob(const BillDetail &detail, const QJsonObject &printSet,
                       int isOpenClientPayVal);

} // namespace ReportRecords
