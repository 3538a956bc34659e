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
    // What the roundings of its returns so far added to their refunds (below 0 what they
    // kept), at the shop's price digits ("ReturnFractionAmt"), when the server tells.
    std::optional<UnitPrice> returnsFraction;
    // The points it earned that its returns have not taken back yet ("NoReturnPoints"),
    // when the server tells.
    std::optional<qint64> pointsLeft;
    QString cashAccountId, bankAccountId, preAccountId, alipayAccountId, weChatAccountId;
    // What each line says it was charged ("AfterAmt"), where it says it.
    QVector<std::optional<Money>> lineCharges;
    // What of each line's charge its returns have not refunded yet ("NoReturnAmt"), where
    // it says it.
    QVector<std::optional<Money>> linesLeft;
    // Whether each line's "AfterAmt" is what it was charged after every reduction of the
    // sale (its bill reduction, rate or full reduction): they add up, with the rounding,
    // to what the sale took. A record of older days kept the list amounts there, and its
    // reductions are taken off the refund as a whole.
    bool linesHoldCharges() const;
    // What is left of what the sale took for the goods not returned yet: what it took less
    // what its returns' lines were entitled to (their shares of the lines' charges) and
    // their roundings. A cashier's cut on an earlier return is not in it: the shop keeps
    // it. Never more than the sale's own "NoReturnAmt". Unknown (`left` as the server gave
    // it) where the lines do not hold their charges or the server does not say.
    std::optional<Money> leftForGoods() const;
};

// The tenders a refund can go back through. Online payments are refunded as stored
// value when the sale had a member and as cash otherwise; an empty account of that
// tender takes the Alipay account, or the WeChat Pay one.
OriginalTenders foldTenders(const SaleDetail &sale);

} // namespace Returns
