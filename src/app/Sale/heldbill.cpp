#include "Sale/heldbill.h"

#include "Sale/salecontroller.h"

#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/MemberApi.h"
#include "api/ProductApi.h"
#include "api/SaleApi.h"
#include "api/clientrecord.h"
#include "api/couponrecords.h"
#include "settings/shopsettings.h"

#include <QtDebug>

namespace {

const QString kTicketRow = QStringLiteral("TicketList");
const QString kHeldBillRow = QStringLiteral("HangUpSaleId");
const QString kHeldBillCopyRow = QStringLiteral("HangUpSaleBill");

QString userId()
{
    return Session::current().login().getUserId();
}

} // namespace

HeldBill::HeldBill(SaleController &sale) : m_sale(sale) {}

void HeldBill::remember(const QString &saleId)
{
    m_sysDb.exeSQL(QStringLiteral("delete from z_ProductState where ID = ? and name = ?"),
                   {userId(), kHeldBillRow});
    if (!saleId.isEmpty())
        m_sysDb.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                      "values (?, ?, 1, ?)"),
                       {userId(), kHeldBillRow, saleId});
}

// A held bill that the server gave out and could not take back stays on the till, in
// memory and in a row, until a retrieval takes it; an empty bill forgets it.
void HeldBill::keep(const SaleRecords::HeldRecord &bill)
{
    m_kept = bill;
    m_sysDb.exeSQL(QStringLiteral("delete from z_ProductState where ID = ? and name = ?"),
                   {userId(), kHeldBillCopyRow});
    if (!bill.isEmpty())
        m_sysDb.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                      "values (?, ?, 1, ?)"),
                       {userId(), kHeldBillCopyRow, SaleRecords::heldText(bill)});
}

bool HeldBill::restore()
{
    const auto rows = m_sysDb.query(
        QStringLiteral("select content from z_ProductState where ID = ? and name = ?"),
        {userId(), kHeldBillRow});
    const QString saleId =
        rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("content"));
    if (saleId.isEmpty())
        return false;
    const auto kept = m_sysDb.query(
        QStringLiteral("select content from z_ProductState where ID = ? and name = ?"),
        {userId(), kHeldBillCopyRow});
    if (!kept.isEmpty())
        m_kept = SaleRecords::heldFromText(kept.first().value(QStringLiteral("content")));
    m_saleId = saleId;
    m_exists = true;
    return true;
}

HeldBill::HoldOutcome HeldBill::hold(const SaleBill::Record &record)
{
    HoldOutcome out;
    const ServerReply r = SaleApi::hold(record);
    if (!r.transport) {
        out.message = r.message;
        return out;
    }
    if (!r.ok) {
        // The server's own words, when it gave any.
        const QString message = r.raw.isEmpty() ? QString() : r.message;
        qWarning().noquote() << "挂单失败，原因：" << message;
        out.message = message.isEmpty() ? QStringLiteral("挂单失败") : message;
        return out;
    }
    const QString saleId = SaleRecords::heldId(r.dataObject());
    m_saleId = saleId;
    // The earlier held bill and its coupons are gone: the server keeps one.
    m_sysDb.exeSQL(QStringLiteral("delete from z_ProductState where ID = ? and name = ?"),
                   {userId(), kTicketRow});
    qDebug().noquote() << "挂单活动券" << m_sale.order().chosenCoupons.size();
    storeTicketRows(m_sale.order().chosenCoupons);
    remember(saleId);
    keep(SaleRecords::HeldRecord());
    m_exists = true;
    out.held = true;
    return out;
}

HeldBill::Fetched HeldBill::fetch()
{
    Fetched out;
    // A held bill that could not go back to the server after a failed swap is here.
    if (!m_kept.isEmpty()) {
        out.ok = true;
        out.bill = m_kept;
        return out;
    }
    const SaleApi::Held r = SaleApi::takeHeld(m_saleId);
    if (!r.ok)
        qDebug().noquote() << "取单失败" << r.message;
    out.ok = r.ok;
    out.message = r.message;
    out.bill = r.bill;
    return out;
}

bool HeldBill::putBack(const SaleRecords::HeldRecord &bill)
{
    // Fetching a held bill takes it off the server; holding it again keeps it there.
    const ServerReply r = SaleApi::holdAgain(bill);
    if (r.ok) {
        const QString saleId = SaleRecords::heldId(r.dataObject());
        m_saleId = saleId;
        remember(saleId);
        keep(SaleRecords::HeldRecord());
        return true;
    }
    // Kept on this till until the next retrieval takes it.
    qWarning().noquote() << "挂单放回失败" << r.message;
    keep(bill);
    return false;
}

HeldBill::Swap HeldBill::swap(const std::function<bool()> &holdBillOnScreen)
{
    Swap out;
    const bool kept = keptHere();
    const Fetched fetched = fetch();
    if (!fetched.ok) {
        out.message = fetched.message;
        return out;
    }
    // The coupons of the held bill make room for those of the bill about to be held.
    const QList<ChosenCoupon> heldTickets = takeTicketRows();
    if (!holdBillOnScreen()) {
        storeTicketRows(heldTickets);
        out.kind = Swap::HoldFailed;
        out.putBackFailed = !kept && !putBack(fetched.bill);
        return out;
    }
    m_swapping = true;
    out.kind = Swap::Swapped;
    out.bill = fetched.bill;
    out.tickets = heldTickets;
    return out;
}

HeldBill::Rebuilt HeldBill::rebuild(const SaleRecords::HeldRecord &bill, bool noCodeAllowDiscount)
{
    Rebuilt out;
    SaleOrder &order = m_sale.changeableOrder();
    const bool noCodePoints =
        ShopSettings::current().configInt(QStringLiteral("IsAllowPointNoCode")) == 1;
    // The bill is already off the server and comes back whatever happens. Once a question
    // about its goods got no answer the rest are not asked (each would wait as long).
    bool unanswered = false;
    bool repriced = false;

    // The member first: the lines are priced for the member as a scan with the member bound
    // prices them.
    order.clientId = bill.clientId;
    if (!order.clientId.isEmpty()) {
        const MemberApi::Members answer = MemberApi::query(QString(), order.clientId);
        unanswered = answer.unanswered;
        if (answer.ok && !answer.records.isEmpty()) {
            const QJsonObject record = answer.records.first().toObject();
            order.member = ClientRecord::boundMember(record);
            order.member.id = order.clientId;
            // The member's rate and WeChat mark go with the member, so that lines added
            // later and the messages after the sale treat the bill as a member's.
            if (record.contains(QStringLiteral("DiscountRate")))
                order.clientDiscountRate =
                    Rate::fromPercent(Json::number(record.value(QStringLiteral("DiscountRate"))));
            order.member.rate = order.clientDiscountRate;
            order.member.wechat = ShopSettings::current().isMicroPayOn() &&
                                  Json::number(record.value(QStringLiteral("IsOpenMicro"))) == 1;
            order.isAllowMemberFold =
                ShopSettings::current().configInt(QStringLiteral("IsAllowMemberFold"));
            out.memberBound = true;
        } else {
            qWarning().noquote() << "查询会员信息失败，原因：" << answer.message;
            order.clientId.clear();
            out.memberDropped = true;
            out.memberUnanswered = answer.unanswered;
        }
    }

    for (SalePricing::Product held : bill.lines) {
        const QString productId = held.line.productId;
        if (productId != order.noCodeProductId || order.noCodeProductId.isEmpty()) {
            if (!unanswered) {
                const ProductApi::Answer points =
                    ProductApi::earnsPoints(productId, held.line.unitId);
                unanswered = points.unanswered;
                held.line.canPoint = points.yes;
            }
            if (!unanswered) {
                const ProductApi::Answer discount =
                    ProductApi::takesDiscount(productId, order.clientId, held.line.barCode);
                unanswered = discount.unanswered;
                held.line.allowDiscount = discount.yes;
                // Without an answer the cashier is told once, below.
                if (!discount.ok) {
                    if (!discount.unanswered)
                        out.pricing.notices.append({3, QStringLiteral("查询商品是否允许打折失败")});
                    qWarning().noquote() << "查询商品是否允许打折失败，原因：" + discount.message;
                    out.pricing.focusScan = true;
                }
            }
            // The line takes its promotion as a scan of it finds it, with the keys a member
            // bound later reprices by; the held record keeps only the price.
            if (!unanswered && SalePricing::heldLineTakesPromotion(held.line)) {
                SalePricing::Product fresh = SalePricing::heldLineAsProduct(held);
                if (m_sale.fetchPromotion(fresh)) {
                    held = SalePricing::resolvePromotion(fresh, m_sale.pricingState());
                    repriced = true;
                }
            }
        } else {
            held.line.canPoint = noCodePoints;
            held.line.allowDiscount = noCodeAllowDiscount;
        }
        qDebug().noquote() << "取单，插入商品：" << held.line.productId << held.line.productName
                           << held.line.count;
        const int row = SalePricing::organizeData(order.bill(), m_sale.pricingState(), held.line);
        const SalePricing::Outcome totals =
            SalePricing::calTotalAmt(order.bill(), m_sale.pricingState());
        out.pricing.notices.append(totals.notices);
        if (totals.applied) {
            out.pricing.applied = true;
            out.pricing.totals = totals.totals;
        }
        out.pricing.focusScan = out.pricing.focusScan || totals.focusScan;
        out.pricing.currentRow = row;
    }
    // The offers follow the lines, as after a scan.
    if (repriced)
        SalePricing::judgeFullReduProduct(order.bill(), m_sale.pricingState());

    // The bill discount as it was held: its amount off when it had one, else its rate.
    out.discount = bill.favAmt > Money() ? BillDiscount::ofAmount(bill.favAmt)
                                         : BillDiscount::ofRate(bill.discountRate);
    out.lookupUnanswered = unanswered;
    return out;
}

void HeldBill::retrieved()
{
    m_exists = m_swapping;
    if (!m_exists) {
        remember(QString());
        keep(SaleRecords::HeldRecord());
    }
}

void HeldBill::cameBack(const QList<ChosenCoupon> *tickets)
{
    retrieved();
    m_swapping = false; // the exchange is done
    SaleOrder &order = m_sale.changeableOrder();
    order.chosenCoupons.clear();
    order.chosenCoupons.append(tickets ? *tickets : takeTicketRows());
}

void HeldBill::storeTicketRows(const QList<ChosenCoupon> &tickets)
{
    for (const ChosenCoupon &ticket : tickets)
        m_sysDb.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                      "values (?, ?, ?, ?)"),
                       {userId(), kTicketRow, ticket.no,
                        StringUtil::QJsonToQString(CouponRecords::record(ticket))});
}

QList<ChosenCoupon> HeldBill::takeTicketRows()
{
    const auto rows = m_sysDb.query(QStringLiteral("select content from z_ProductState "
                                                   "where ID = ? and name = ? order by rowid"),
                                    {userId(), kTicketRow});
    m_sysDb.exeSQL(QStringLiteral("delete from z_ProductState where ID = ? and name = ?"),
                   {userId(), kTicketRow});
    QList<ChosenCoupon> tickets;
    for (const auto &row : rows) {
        ChosenCoupon ticket =
            CouponRecords::chosen(StringUtil::QStringToQJson(row.value(QStringLiteral("content"))));
        ticket.no = tickets.size();
        tickets.append(ticket);
    }
    return tickets;
}
