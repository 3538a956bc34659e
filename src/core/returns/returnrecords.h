#pragma once

// The two records the server sends for a return, typed (the layer reads them:
// api/returnrecords.h).

#include "money.h"
#include "returns/returnbill.h"

#include <QString>
#include <QVector>

#include <optional>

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
    Money faReceAmt; // what the sale took, after its rounding
    // What of it is not refunded yet ("NoReturnAmt"), when the server tells.
    bool leftKnown = false;
    Money left;
    QString cashAccountId, bankAccountId, preAccountId, alipayAccountId, weChatAccountId;
    // What each line says it was charged ("AfterAmt"), where it says it.
    QVector<std::optional<Money>> lineCharges;
    // Whether each line's "AfterAmt" is what it was charged after every reduction of the
    // sale (its bill reduction, rate or full reduction): they add up, with the rounding,
    // to what the sale took. A record of older days kept the list amounts there, and its
    // reductions are taken off the refund as a whole.
    bool linesHoldCharges() const;
};

// The tenders a refund can go back through. Online payments are refunded as stored
// value when the sale had a member and as cash otherwise; an empty account of that
// tender takes the Alipay account, or the WeChat Pay one.
OriginalTenders foldTenders(const SaleDetail &sale);

} // namespace Returns
