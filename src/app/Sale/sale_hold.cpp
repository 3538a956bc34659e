// Holding the bill on the server and taking it back, directly or in exchange for the
// bill on screen. The server keeps one held bill; its id stays with the user in the
// local system database, so that a restart still knows of it, and the bill's coupons
// are kept there as rows until the bill comes back.
//
// No step loses a bill: a swap whose fetch fails holds nothing, and one whose hold fails
// leaves the bill on screen and the held bill where it was.

#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salecontroller.h"

#include "sale/salebill.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"
#include "TamberlyConfirm.h"
#include "api/SaleApi.h"
#include "api/clientrecord.h"
#include "api/couponrecords.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

namespace {

// Points as the member panel shows them: whole points, every digit.
QString pointsText(double points)
{
    return Common::formatNumberByDigit(points, 0);
}

} // namespace

void Sale::on_guaDan_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    if (!Session::current().can(Session::Perm::Sale)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
    } else if (order.saleRowCount != 0) {
        // A bill that could not be settled is not held either.
        bool linesPass = true;
        for (int row = 0; row < order.saleRowCount && linesPass; ++row)
            linesPass = checkLineData(row);
        if (linesPass) {
            const int answer =
                controller->hasHeldBill()
                    ? Common::confirm(QStringLiteral("您现在有一挂单未处理，再次挂单会将上一挂单"
                                                     "删除。是否继续挂单？"),
                                      QStringLiteral("确定"), QStringLiteral("取消"), this)
                    : Common::confirm(QStringLiteral("确定进行挂单操作吗？"), this);
            if (answer == 1)
                confirmGuaDan();
        }
    } else {
        Common::banner(2, QStringLiteral("请选择商品"), this);
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

void Sale::confirmGuaDan()
{
    holdCurrentBill();
}

bool Sale::holdCurrentBill()
{
    for (int row = 0; row < order.saleRowCount; ++row) {
        if (!checkLineData(row))
            return false;
    }
    makeInfo(15, QJsonObject{{QStringLiteral("type"), 15},
                             {QStringLiteral("op"), QStringLiteral("guadan")}});

    const SaleBill::Record request = getNeedSaveData();
    if (request.lines.isEmpty()) {
        Common::banner(2, QStringLiteral("请选择商品"), this);
        return false;
    }
    const ServerReply r = controller->hold(request);
    if (!r.transport) {
        Common::banner(3, r.message, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!r.ok) {
        const QString message = r.raw.value(QStringLiteral("Message")).toString();
        qWarning().noquote() << "挂单失败，原因：" << message;
        Common::banner(3, message.isEmpty() ? QStringLiteral("挂单失败") : message, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return false;
    }

    clearSaleBill();
    resetClientInfo();
    order.chosenCoupons.clear();
    showBillPoints(std::nullopt);
    ui->quDanRemind->show();
    return true;
}

void Sale::restoreTicketList()
{
    order.chosenCoupons.append(controller->takeTicketRows());
}

void Sale::restoreHeldBillMark()
{
    if (controller->restoreHeldBill())
        ui->quDanRemind->show();
}

void Sale::on_quDan_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    if (!controller->hasHeldBill()) {
        Common::banner(2, QStringLiteral("您还没有挂单"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!Session::current().can(Session::Perm::Sale)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (controller->heldSaleId().isEmpty())
        return;
    if (order.saleRowCount == 0) {
        directQuDan();
        return;
    }
    TamberlyConfirm *question =
        Common::confirm4class(QStringLiteral("当前单据还未结算，确定取单吗？"),
                              QStringLiteral("调换取单"), QStringLiteral("直接取单"), this);
    connect(question, SIGNAL(ok_sig()), this, SLOT(swapQuDan()));
    connect(question, SIGNAL(cancel_sig()), this, SLOT(directQuDan()));
    question->show();
    question->focusConfirm();
}

void Sale::directQuDan()
{
    fillHeldBill(controller->fetchHeldBill(), nullptr);
}

void Sale::swapQuDan()
{
    const bool kept = controller->heldBillKeptHere();
    const QJsonObject reply = controller->fetchHeldBill();
    if (!Json::succeeded(reply)) {
        // Nothing was held: the bill on screen stays, and so does the held one.
        Common::banner(3, QStringLiteral("取单失败"), this);
        qWarning().noquote() << "取单失败，原因："
                             << reply.value(QStringLiteral("Message")).toString();
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The coupons of the held bill make room for those of the bill about to be held.
    const QList<ChosenCoupon> heldTickets = controller->takeTicketRows();
    if (!holdCurrentBill()) {
        controller->storeTicketRows(heldTickets);
        if (!kept && !controller->putBackHeldBill(reply))
            Common::banner(3, QStringLiteral("原挂单未能放回服务器，已暂存在本机，取单时可取回"),
                           this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    controller->setSwapping(true);
    fillHeldBill(reply, &heldTickets);
}

void Sale::fillHeldBill(const QJsonObject &reply, const QList<ChosenCoupon> *tickets)
{
    if (Json::succeeded(reply)) {
        const QJsonObject data = reply.value(QStringLiteral("Data")).toObject();
        clearSaleBill();
        resetClientInfo();

        const bool noCodePoints =
            ShopSettings::current().configInt(QStringLiteral("IsAllowPointNoCode")) == 1;
        // The bill is already off the server and comes back whatever happens. Once a
        // question about its goods got no answer the rest are not asked (each would wait
        // as long): those lines earn no points and take no discount, and the cashier is
        // told once.
        lookupUnanswered = false;
        bool memberDropped = false;
        bool repriced = false;
        // The member first: the lines are priced for the member as a scan with the member
        // bound prices them.
        const double heldPoints = Json::number(data.value(QStringLiteral("TotalPoints")));
        order.clientId = Json::text(data.value(QStringLiteral("ClientId")));
        if (!order.clientId.isEmpty()) {
            showBillPoints(heldPoints);
            const MemberApi::Members answer = queryClient(QString(), order.clientId);
            lookupUnanswered = answer.unanswered;
            const QJsonArray &members = answer.records;
            if (answer.ok && !members.isEmpty()) {
                const QJsonObject record = members.first().toObject();
                order.member = ClientRecord::boundMember(record);
                order.member.id = order.clientId;
                ui->clientName->setText(order.member.name);
                ui->allIntegral->setText(pointsText(order.member.totalPoints));
                ui->scanClient->setText(order.member.code);
                // The member's rate and WeChat mark go with the member, so that lines added
                // later and the messages after the sale treat the bill as a member's.
                if (record.contains(QStringLiteral("DiscountRate")))
                    order.clientDiscountRate = Rate::fromPercent(
                        Json::number(record.value(QStringLiteral("DiscountRate"))));
                order.member.rate = order.clientDiscountRate;
                order.member.wechat =
                    ShopSettings::current().isMicroPayOn() &&
                    Json::number(record.value(QStringLiteral("IsOpenMicro"))) == 1;
                order.isAllowMemberFold =
                    ShopSettings::current().configInt(QStringLiteral("IsAllowMemberFold"));
                ui->lbl_weixin->setVisible(order.member.wechat);
                applyMemberStoreLayout();
                if (isMemberStoreMode) {
                    ui->pb_topup->show();
                    ui->pb_topup->setEnabled(true);
                    ui->pb_topup->setStyleSheet(
                        QStringLiteral("border:0px;                                                "
                                       "background-color:#FF9900;                            "
                                       "color:#fff;"));
                    showMemberBalance();
                }
            } else {
                qWarning().noquote() << "查询会员信息失败，原因：" << answer.message;
                if (!lookupUnanswered)
                    Common::banner(3, QStringLiteral("查询会员信息失败"), this);
                ui->scanBarcode->setFocus(Qt::OtherFocusReason);
                order.clientId.clear();
                memberDropped = true;
            }
        }
        for (const QJsonValue &v : data.value(QStringLiteral("SaleDetails")).toArray()) {
            QJsonObject line = v.toObject();
            line.insert(QStringLiteral("Count"),
                        Json::number(line.value(QStringLiteral("SaleCount"))));
            line.insert(QStringLiteral("ProductSalePrice"),
                        Json::number(line.value(QStringLiteral("SalePrice"))));
            line.insert(QStringLiteral("ProductRemark"),
                        Json::text(line.value(QStringLiteral("SaleRemark"))));
            const QString productId = Json::text(line.value(QStringLiteral("ProductId")));
            SalePricing::Product held;
            if (productId != order.noCodeProductId || order.noCodeProductId.isEmpty()) {
                line.insert(QStringLiteral("CanPoint"),
                            !lookupUnanswered &&
                                queryProductCanPoint(
                                    productId, Json::text(line.value(QStringLiteral("UnitId")))));
                line.insert(QStringLiteral("IsAllowDiscount"),
                            !lookupUnanswered && queryProductIsAllowDisocunt(line));
                held = ProductRecords::product(line);
                // The line takes its promotion as a scan of it finds it, with the keys a
                // member bound later reprices by; the held record keeps only the price.
                if (!lookupUnanswered && SalePricing::heldLineTakesPromotion(held.line)) {
                    SalePricing::Product fresh = SalePricing::heldLineAsProduct(held);
                    if (controller->fetchPromotion(fresh)) {
                        held = SalePricing::resolvePromotion(fresh, pricingState());
                        repriced = true;
                    }
                }
            } else {
                line.insert(QStringLiteral("CanPoint"), noCodePoints);
                line.insert(QStringLiteral("IsAllowDiscount"), noCodeAllowDiscount);
                held = ProductRecords::product(line);
            }
            qDebug().noquote() << "销售界面，表格插入数据：" << StringUtil::QJsonToQString(line);
            organizeData(held.line);
        }
        // The offers follow the lines, as after a scan.
        if (repriced)
            SalePricing::judgeFullReduProduct(order.bill(), pricingState());

        // The bill discount as it was held, written as amounts are.
        const Money favAmt = Json::money(data, QStringLiteral("FavAmt"));
        if (favAmt > Money()) {
            if (order.billDiscountType == 0)
                on_billDiscount_clicked();
            ui->discountRateOrAmt->setText(favAmt.text());
        } else {
            if (order.billDiscountType == 1)
                on_billDiscount_clicked();
            ui->discountRateOrAmt->setText(
                Rate::fromPercent(Json::number(data, QStringLiteral("DiscountRate"))).text());
        }

        if (lookupUnanswered)
            Common::banner(3,
                           QStringLiteral("网络异常：挂单已取回，部分商品未能查询积分和折扣，"
                                          "暂按不积分、不打折处理") +
                               (memberDropped ? QStringLiteral("，请重新录入会员") : QString()),
                           this);

        calTotalAmt();
        if (heldPoints != 0 && !order.clientId.isEmpty())
            showBillPoints(heldPoints);

        // After a swap the bill just held is the held one.
        controller->heldBillRetrieved();
        if (!controller->hasHeldBill())
            ui->quDanRemind->hide();

        order.chosenCoupons.clear();
        if (tickets)
            order.chosenCoupons.append(*tickets);
        else
            restoreTicketList();
        makeInfo(15, QJsonObject{{QStringLiteral("type"), 15},
                                 {QStringLiteral("op"), QStringLiteral("qudan")},
                                 {QStringLiteral("content"), reply}});
    } else {
        Common::banner(3, QStringLiteral("取单失败"), this);
        qWarning().noquote() << "取单失败，原因："
                             << reply.value(QStringLiteral("Message")).toString();
    }
    controller->setSwapping(false);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}
