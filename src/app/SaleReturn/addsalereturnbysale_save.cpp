// Saving the return: the checks of the settle button, the refund settlement, the
// ReturnBill and its post, and what follows a saved return (the sale screen's stock, the
// sales query, the member's messages, the receipt or the drawer, closing the screen).
//
// Once the server has stored the return it is done: a step after it that fails is
// reported as what it is, and the screen still closes, so that the same goods are never
// refunded twice. A refused or unanswered save keeps the lines, the member and the
// settlement open; settling again posts the same return under the same TillBillId.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/salereturncheckout.h"
#include "returns/returnsave.h"

#include "Checkout/checkoutrulesapp.h"
#include "Checkout/savedbill.h"
#include "Client/addclient.h"
#include "Print/print.h"

#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "api/returnrecords.h"
#include "money.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

#include <functional>

namespace {

// A thousand million yuan.
constexpr Money kMaxRefund = Money::fromFen(100000000000);

} // namespace

void AddSaleReturnBySale::on_checkoutButton_clicked()
{
    if (controller->saved())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const QString sobState = Session::current().login().SOBState;
    if (sobState.toInt() != 1) {
        Common::banner(2,
                       sobState.toInt() == 3 ? QStringLiteral("当前后台正在盘点，不能开单。")
                                             : QStringLiteral("当前账套不是开账状态，不能开单"),
                       this);
        return;
    }
    if (lineCount() == 0) {
        Common::banner(2, QStringLiteral("请选择商品"), this);
        focusScan();
        return;
    }
    focusScan();
    for (int row = 0; row < lineCount(); ++row) {
        if (!validateNumber(row))
            return;
    }
    // A rate of 0 is no reduction: the refund shown, settled and saved is the whole total.
    if (order.reductionByAmount == 0 && reduction().figure() == 0)
        ui->discountRateOrAmt->setText(QStringLiteral("100"));
    const Money refund = figures.refund();
    if (refund > kMaxRefund) {
        Common::banner(2, QStringLiteral("金额超出系统支持最大值10亿"), this);
        focusScan();
        return;
    }
    // A rate above 100, an amount above the lines or a full reduction above what is left
    // would pay out more than the goods are worth.
    const QString problem = Returns::reductionProblem(figures.total, reduction(), refund);
    if (!problem.isEmpty()) {
        Common::banner(2, problem, this);
        ui->discountRateOrAmt->setFocus(Qt::OtherFocusReason);
        return;
    }

    if (!controller->checkWholeBill() && order.isRelate)
        showAllBillUpdateTip(1);
    const RefundInput input = controller->refundInput(refund, reduction());

    if (refundDialog)
        refundDialog->deleteLater();
    auto *dialog = new SaleReturnCheckOut(
        input, [this] { return controller->refundParty(); }, this);
    refundDialog = dialog;
    connect(dialog, &SaleReturnCheckOut::checkoutAmt, this, &AddSaleReturnBySale::saveBill);
    connect(dialog, &SaleReturnCheckOut::chooseClientSig, this,
            &AddSaleReturnBySale::fillClientInfo);
    dialog->show();
    dialog->raise();
    dialog->setFocus();
    dialog->focusFirstTender();
}

bool AddSaleReturnBySale::refuseWhileSaveUnsure()
{
    if (!controller->saveUnsure())
        return false;
    Common::banner(2, SavedBill::unsureLockText(), this);
    return true;
}

void AddSaleReturnBySale::saveBill(const Returns::RefundSettlement &refund)
{
    if (controller->saved())
        return;
    qDebug().noquote() << "refund" << refund.due.text() << "rounding" << refund.fraction.yuan()
                       << "tenders" << CheckoutRules::payTypeDigits(refund.tenders);
    if (controller->takeShopPointRule())
        calPoint();

    // A rate of 0 is no reduction: the record refunds the whole total.
    if (order.reductionByAmount == 0 && reduction().figure() == 0)
        ui->discountRateOrAmt->setText(QStringLiteral("100"));
    const ReturnController::SaveOutcome outcome = controller->settleShown(reduction(), refund);
    if (!outcome.stored) {
        if (!outcome.message.isEmpty())
            Common::banner(3, outcome.message, this);
        return;
    }
    const ReturnRecords::Settled &settled = outcome.settled;

    // From here on the return is saved: a step that fails is reported as what it is.
    auto afterSave = [this](const QString &what, const std::function<void()> &step) {
        SavedBill::afterSave(QStringLiteral("退货已保存"), what, this, step);
    };

    emit signal_returnProInfo(Returns::returnedStock(settled.record));
    if (!openedSaleId.isEmpty())
        emit addSaleReturnOver();
    if (refundDialog)
        refundDialog->deleteLater();
    qDebug() << "PreAmt" << refund.storedValue.yuan() << "ClientRemainAmt"
             << refund.memberPurse.yuan();

    afterSave(QStringLiteral("消息推送"), [&] {
        for (const ReturnRecords::Message &message : controller->messages(outcome))
            AddClient::sendMsgToServer(message.action, message.body);
    });

    // The focus was in the screen that goes: the window beneath takes it back.
    hide();
    emit closed();
    deleteLater();

    afterSave(QStringLiteral("小票打印"), [&] {
        const QJsonArray jobs = controller->receiptJobs(outcome, refund.print);
        if (!jobs.isEmpty()) {
            printer->setPrintMode(1);
            printer->setPrintJobs(jobs);
        } else {
            printer->setPrintMode(2);
        }
        printer->start(QThread::InheritPriority);
    });

    hideFullReductionBadge();
    order.fullReduAmt = Money();
    Common::banner(1, QStringLiteral("退货成功"), parentWidget() ? parentWidget() : this);
}
