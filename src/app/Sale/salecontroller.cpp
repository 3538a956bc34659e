#include "Sale/salecontroller.h"

#include "checkout/billid.h"

#include "HttpClient.h"
#include "JsonRead.h"
#include "OrderJournal.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/ProductApi.h"
#include "api/SaleApi.h"
#include "api/couponrecords.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QtDebug>

SaleController::SaleController(QObject *parent) : QObject(parent) {}

SalePricing::SaleState &SaleController::pricingState()
{
    m_order.countPlaces = ShopSettings::current().countPlaces();
    m_order.priceDigits = ShopSettings::current().priceDigits();
    m_order.manyStores = ShopSettings::current().isChain();
    return m_order;
}

bool SaleController::fetchPromotion(SalePricing::Product &product)
{
    const ServerReply reply = ProductApi::promotion(product.line, m_order.clientId);
    if (!reply.ok) {
        qWarning().noquote() << "查询商品折扣失败，原因：" + reply.message;
        product.promotionUnanswered = true;
        emit promotionRefused(reply.message);
        return false;
    }
    const QJsonArray list = reply.dataObject().value(QStringLiteral("ProductList")).toArray();
    const QJsonObject first = list.isEmpty() ? QJsonObject() : list.first().toObject();
    product.promotion = ProductRecords::promotion(first);
    return true;
}

SalePricing::Outcome SaleController::setBillDiscount(const BillDiscount &typed)
{
    m_order.billDiscount = typed;
    return SalePricing::discountChange(m_order.bill(), pricingState(), typed);
}

SaleBill::Record SaleController::record()
{
    m_order.pointRule = ShopSettings::current().pointRule();
    const UserLoginInfo &user = Session::current().login();
    SaleBill::Screen s;
    s.total = m_order.total();
    s.points = m_pointsEarned;
    s.receivable = m_order.due();
    s.billDiscountType = m_order.billDiscountType;
    if (m_order.billDiscountType == 0)
        s.discountRate = m_order.discount().rate();
    else
        s.discountAmount = m_order.discount().amount();
    s.fullReduAmt = m_order.fullReduAmt;
    s.pointRule = m_order.pointRule;
    s.clientId = m_order.clientId;
    s.clientName = m_order.member.caption();
    s.contactId = user.getContactId();
    s.sobId = user.getSobId();
    s.userId = user.getUserId();
    s.deviceId = user.getDeviceId();

    SaleBill::Balance balance;
    SaleBill::Record bill = SaleBill::build(&m_order.bill(), m_order.saleRowCount, s, &balance);
    if (balance.line >= 0)
        qDebug().noquote()
            << "distributObj"
            << QJsonDocument(QJsonObject{{QStringLiteral("line"),
                                          SaleRecords::line(bill.lines.at(balance.line))},
                                         {QStringLiteral("remainder"), balance.remainder.yuan()}})
                   .toJson(QJsonDocument::Compact);
    return bill;
}

SalePricing::Outcome SaleController::addProduct(const SalePricing::Product &product)
{
    m_order.isAllowNegativeInventory =
        ShopSettings::current().configInt(QStringLiteral("IsAllowNegativeInventory"));
    return SalePricing::addProduct(m_order.bill(), m_order, product,
                                   [this](SalePricing::Product &p) { return fetchPromotion(p); });
}

QString SaleController::unsureSaveText()
{
    return QStringLiteral("网络异常，销售可能已保存，再次结算不会重复保存");
}

void SaleController::setSaveUnsure(bool unsure)
{
    if (unsure == m_saveUnsure)
        return;
    m_saveUnsure = unsure;
    emit saveUnsureChanged(unsure);
}

SaleController::SaveOutcome SaleController::save(SaleBill::Record record,
                                                 const CheckoutRules::Settlement &result,
                                                 const QString &paidOrder)
{
    SaveOutcome out;
    // The exact rounding: 0.005 at three price digits is no whole fen.
    m_lastFraction = result.fraction;
    if (record.lines.isEmpty())
        return out;
    // What was collected is what the record says is due (before the checkout's rounding):
    // a settlement of another amount is never saved.
    if (!SaleBill::settlementMatches(record, result)) {
        qWarning().noquote() << "结算金额与单据不符" << result.due.text()
                             << result.fraction.text(3);
        out.kind = SaveOutcome::Mismatch;
        out.message = QStringLiteral("结算金额与单据不符，请重新结算");
        return out;
    }
    SaleBill::settle(&record, result);
    record.fullReduAmt = m_order.fullReduAmt;
    // A bill whose last save may be stored goes again under the same id, whatever the
    // settlement: the server answers a repeat with the first result. Otherwise goods
    // changed since a refused save make another sale.
    if (!m_saveUnsure)
        SavedBill::tillBillIdFor(m_tillBillId, m_tillBillGoods, SaleBill::sameSaleKey(record));
    record.tillBillId = m_tillBillId;
    // The online order that paid it is kept until this save's outcome is known.
    OrderJournal::useFor(paidOrder, m_tillBillId);
    out.record = record;

    const ServerReply reply = SaleApi::add(record);
    if (!reply.ok) {
        // Sent without an answer, or answered with something that is not the server's,
        // the sale may be stored already: the bill stays as it was sent until it is
        // settled again. Only a refusal that names this bill's id proves it unstored; the
        // session's, a right's or the connection's proves nothing.
        setSaveUnsure(reply.leavesUnsure(m_saveUnsure, m_tillBillId));
        out.kind = SaveOutcome::Refused;
        out.message = reply.outcomeUnknown() ? unsureSaveText() : reply.message;
        if (out.message.isEmpty())
            out.message = QStringLiteral("保存销售单失败");
        qWarning().noquote() << "新增销售单失败" << reply.status << reply.message;
        return out;
    }
    out.kind = SaveOutcome::Stored;
    SaleRecords::readSaved(reply.dataObject(), &out.stored);
    out.stored.clientCode = m_order.member.code;
    out.stored.wechat = m_order.member.wechat;
    out.stored.points = record.totalPoints;
    out.stored.pointsAfter = m_order.member.totalPoints + record.totalPoints;
    out.stored.remainingStoredValue = result.remainingStoredValue;
    // With change given the settlement's arrears are negative: a receipt and a message
    // show no arrears then, never a negative debt.
    out.stored.arrears = qMax(Money(), result.remainingArrears);
    out.stored.due = result.due;
    setSaveUnsure(false);
    m_tillBillId.clear(); // stored: whatever is settled next is another sale
    // The activities and coupons in force were this sale's.
    m_order.activityPriceMap.clear();
    m_order.giftLineMap.clear();
    m_order.couponActivityIds.clear();
    m_order.couponEffectIds.clear();
    m_order.giftActivityIds.clear();
    return out;
}

void SaleController::endFullReduction()
{
    m_order.fullReduFullAmt = Money();
    m_order.fullReduDisAmt = Money();
    m_order.fullReduAmt = Money();
    m_order.fullReduDisType = 0;
}
