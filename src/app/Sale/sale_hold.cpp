// Holding the bill on the server and taking it back, directly or in exchange for the
// bill on screen: the questions, the banners and the focus. What becomes of the bills is
// the controller's (heldbill.h): no step loses a bill.

#include "Sale/memberpanel.h"
#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salecontroller.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletopband.h"
#include "Widgets/billreductionrow.h"

#include "sale/salebill.h"

#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "TamberlyConfirm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

void Sale::on_guaDan_clicked()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    if (!Session::current().can(Session::Perm::Sale)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
    } else if (order.bill().rows() != 0) {
        if (linesMaySettle()) {
            const int answer =
                controller->hasHeldBill()
                    ? Common::confirm(QStringLiteral("您现在有一挂单未处理，再次挂单会将上一挂单"
                                                     "删除。是否继续挂单？"),
                                      QStringLiteral("确定"), QStringLiteral("取消"), this)
                    : Common::confirm(QStringLiteral("确定进行挂单操作吗？"), this);
            if (answer == 1)
                holdCurrentBill();
        }
    } else {
        Common::banner(2, QStringLiteral("请选择商品"), this);
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

bool Sale::linesMaySettle()
{
    const std::optional<SalePricing::Notice> fault = controller->lineFault();
    if (fault) {
        Common::banner(fault->severity, fault->text, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    }
    return !fault;
}

bool Sale::holdCurrentBill()
{
    if (!linesMaySettle())
        return false;
    tellDisplay(DisplayEvent::BillHeld());

    const SaleBill::Record request = getNeedSaveData();
    if (request.lines.isEmpty()) {
        Common::banner(2, QStringLiteral("请选择商品"), this);
        return false;
    }
    const HeldBill::HoldOutcome held = controller->hold(request);
    if (!held.held) {
        Common::banner(3, held.message, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return false;
    }

    // Held: the screen starts a guest's bill (the coupons went with the held one).
    clearSaleBill();
    resetClientInfo();
    showBillPoints(std::nullopt);
    ui->topBand->showHeldBillMark(true);
    return true;
}

void Sale::restoreHeldBillMark()
{
    if (controller->restoreHeldBill())
        ui->topBand->showHeldBillMark(true);
}

void Sale::on_quDan_clicked()
{
    if (refusedByLock(controller->mayChange()))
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
    if (order.bill().rows() == 0) {
        directQuDan();
        return;
    }
    TamberlyConfirm *question =
        Common::confirm4class(QStringLiteral("当前单据还未结算，确定取单吗？"),
                              QStringLiteral("调换取单"), QStringLiteral("直接取单"), this);
    connect(question, SIGNAL(ok_sig()), this, SLOT(swapQuDan()));
    connect(question, SIGNAL(cancel_sig()), this, SLOT(directQuDan()));
    // The question had the keys; once it is gone, however answered, they are the scan
    // line's again (the till may have been left without an active window).
    connect(question, &QDialog::finished, this, &Sale::focusScanUnlessCovered,
            Qt::QueuedConnection);
    // Its answer holds or drops the bill on screen as the cashier saw it when asked: the
    // screen takes no scan, click or key until it is answered, even once brought in front.
    question->setWindowModality(Qt::WindowModal);
    question->show();
    question->focusConfirm();
}

void Sale::directQuDan()
{
    const HeldBill::Fetched fetched = controller->retrieveHeldBill();
    if (fetched.ok) {
        fillHeldBill(fetched.bill, nullptr);
    } else {
        Common::banner(3, QStringLiteral("取单失败"), this);
        qWarning().noquote() << "取单失败，原因：" << fetched.message;
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

void Sale::swapQuDan()
{
    const HeldBill::Swap swap = controller->swapHeldBill([this] { return holdCurrentBill(); });
    switch (swap.kind) {
    case HeldBill::Swap::FetchFailed:
        // Nothing was held: the bill on screen stays, and so does the held one.
        Common::banner(3, QStringLiteral("取单失败"), this);
        qWarning().noquote() << "取单失败，原因：" << swap.message;
        break;
    case HeldBill::Swap::HoldFailed:
        if (swap.putBackFailed)
            Common::banner(3, QStringLiteral("原挂单未能放回服务器，已暂存在本机，取单时可取回"),
                           this);
        break;
    case HeldBill::Swap::Swapped:
        fillHeldBill(swap.bill, &swap.tickets);
        break;
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

void Sale::fillHeldBill(const SaleRecords::HeldRecord &bill, const QList<ChosenCoupon> *tickets)
{
    clearSaleBill();
    resetClientInfo();
    if (!bill.clientId.isEmpty())
        showBillPoints(bill.totalPoints);
    const HeldBill::Rebuilt rebuilt = controller->rebuildHeldBill(bill, noCodeAllowDiscount);
    if (refusedByLock(rebuilt.pricing))
        return;

    if (rebuilt.memberBound) {
        applyMemberStoreLayout();
        // A held bill keeps no birthday: its member comes back without the mark.
        ui->memberPanel->showMember(order.member, order.member.totalPoints, false);
    } else if (rebuilt.memberDropped) {
        if (!rebuilt.memberUnanswered)
            Common::banner(3, QStringLiteral("查询会员信息失败"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    }
    showPricingOutcome(rebuilt.pricing);
    if (order.bill().rows() > 0)
        ui->linesPanel->enableDelete();

    // The bill discount as it was held, in its mode.
    if (rebuilt.discount.byAmount() != (order.billDiscountType == 1))
        on_billDiscount_clicked();
    ui->reductionRow->showReduction(rebuilt.discount);

    // Those lines earn no points and take no discount; the cashier is told once.
    if (rebuilt.lookupUnanswered)
        Common::banner(3,
                       QStringLiteral("网络异常：挂单已取回，部分商品未能查询积分和折扣，"
                                      "暂按不积分、不打折处理") +
                           (rebuilt.memberDropped ? QStringLiteral("，请重新录入会员") : QString()),
                       this);

    calTotalAmt();
    if (bill.totalPoints != 0 && !order.clientId.isEmpty())
        showBillPoints(bill.totalPoints);

    // After a swap the bill just held is the held one.
    controller->heldBillBack(tickets);
    if (!controller->hasHeldBill())
        ui->topBand->showHeldBillMark(false);
    tellDisplay(DisplayEvent::BillRetrieved());
}
