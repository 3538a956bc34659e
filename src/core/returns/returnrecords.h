#pragma once

// The two records the server sends for a return, read with the default conversions of a
// JSON value: a missing key, or a value of another type than expected, reads as "", 0 or
// false (a bill number sent as a number is no bill number).

#include "money.h"
#include "returns/returnbill.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace Returns {

// One sale that can still be returned (an element of Data.SaleList of
// "Sale/QuerySaleListForMobileReturn").
struct ReturnableSale
{
    QString saleId;
    QString saleNo;
    QString saleDate;
    QString strProductName;
    Money faReceAmt;
    QString billState; // "2": returned in full
    static ReturnableSale read(const QJsonObject &o);
};

// The loaded original sale (Data.SaleDetail of "Sale/QuerySaleDetail").
struct SaleDetail
{
    QString saleNo;
    QString clientId;
    Money fullReduAmt;
    Money favAmt;
    Rate discountRate;
    Money cashAmt, bankAmt, preAmt, fractionAmt;
    Money alipayAmt, weChatAmt;
    QString cashAccountId, bankAccountId, preAccountId, alipayAccountId, weChatAccountId;
    QJsonArray productList;
    static SaleDetail read(const QJsonObject &o);
};

// The tenders a refund can go back through. Online payments are refunded as stored
// value when the sale had a member and as cash otherwise; an empty account of that
// tender takes the Alipay account, or the WeChat Pay one.
OriginalTenders foldTenders(const SaleDetail &sale);

} // namespace Returns
