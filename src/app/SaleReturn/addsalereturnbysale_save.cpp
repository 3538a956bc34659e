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
#include "SaleReturn/returntips.h"
#include "SaleReturn/salereturncheckout.h"
#include "Widgets/settlepanel.h"
#include "returns/returnsave.h"

#include "Checkout/checkoutrulesapp.h"
#include "Checkout/savedbill.h"
#include "Client/addclient.h"
#include "Print/print.h"

#include "Common.h"
#include "api/returnrecords.h"
#include "money.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

#include <functional>

void AddSaleReturnBySale::on_checkoutButton_clicked()
{
    using Check = ReturnController::SettleCheck;
    const Check check = controller->checkSettling();
    if (check.kind == Check::Quiet)
        return;
    if (check.kind != Check::Ready) {
        Common::banner(2, check.message, this);
        // A closed account book leaves the keys where they were.
        if (check.kind != Check::BookClosed)
            focusScan();
        return;
    }
    focusScan();
    // A rate of 0 is no reduction: the refund shown, settled and saved is the whole total.
    if (order.reductionByAmount == 0 && reduction().figure() == 0)
        ui->discountRateOrAmt->setText(QStringLiteral("100"));
    const Check refundCheck = controller->checkRefund(reduction());
    if (refundCheck.kind != Check::Ready) {
        Common::banner(2, refundCheck.message, this);
        if (refundCheck.kind == Check::TooLarge)
            focusScan();
        else
            ui->discountRateOrAmt->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The refund as checked, before the tip below may change the input.
    const Money refund = figures.refund();

    if (!controller->checkWholeBill() && order.isRelate)
        tips->billReduction(1);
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

void AddSaleReturnBySale::tellLocked()
{
    Common::banner(2, SavedBill::unsureLockText(), this);
}

bool AddSaleReturnBySale::refusedByLock(ReturnController::Step answer)
{
    if (answer != ReturnController::Step::Locked)
        return false;
    tellLocked();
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

    ui->settlePanel->hideFullReduction();
    controller->dropFullReduction();
    Common::banner(1, QStringLiteral("退货成功"), parentWidget() ? parentWidget() : this);
}
