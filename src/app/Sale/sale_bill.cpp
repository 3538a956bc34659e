// The step to the checkout, the bill record, saving a settled sale and emptying the bill;
// the cash drawer. The reprint of the last sale is in sale_reprint.cpp.
//
// Once the server has stored a sale, the sale is done: whatever goes wrong afterwards
// (push messages, coupons, printing, the display) is reported and the screen still
// ends empty, so that the cashier never settles the same goods twice.

#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salecontroller.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletablemodel.h"
#include "Widgets/settlepanel.h"
#include "Sale/waitingsavenotice.h"

#include "Checkout/checkout.h"
#include "Checkout/checkouthandoff.h"
#include "Checkout/savedbill.h"
#include "sale/salebill.h"

#include "Common.h"
#include "api/salerecords.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtDebug>

#include <functional>

SaleBill::Record Sale::getNeedSaveData()
{
    // An empty or zero rate is no discount, and the input says so.
    if (order.billDiscountType == 0 && order.discount().rate().basisPoints() == 0)
        ui->discountRateOrAmt->setText(QStringLiteral("100"));
    return controller->record();
}

void Sale::saveBill(const CheckoutRules::Settlement &result)
{
    qDebug().noquote() << "保存单据，执行打印" << CheckoutRules::payTypeDigits(result.tenders)
                       << result.due.text() << result.received.text() << result.change.text();

    // The bill is still open until the server has it: a refused save leaves it as it was,
    // ready to settle again.
    if (controller->refreshPointRule())
        calBillPoints();
    const SaleController::SaveOutcome outcome = controller->save(
        getNeedSaveData(), result, checkoutWin ? checkoutWin->paidOrder() : QString());
    switch (outcome.kind) {
    case SaleController::SaveOutcome::NoLines:
        return;
    case SaleController::SaveOutcome::Mismatch:
        Common::banner(3, outcome.message, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    case SaleController::SaveOutcome::Refused:
        if (checkoutWin)
            checkoutWin->setSaleMayBeStored(outcome.mayBeStored);
        Common::banner(3, outcome.message, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    case SaleController::SaveOutcome::Stored:
        break;
    }
    // From here on the sale is saved. A step that fails is reported as what it is; the
    // sale is never reported as failed and the bill never stays for a second settlement.
    auto afterSave = [this](const QString &what, const std::function<void()> &step) {
        SavedBill::afterSave(QStringLiteral("销售已保存"), what, this, step);
    };

    // The coupons chosen at checkout are used only now that the sale is stored; a refusal
    // comes later (showCouponUseFailed).
    connect(controller, &SaleController::couponsUseFailed, this, &Sale::showCouponUseFailed,
            Qt::UniqueConnection);
    afterSave(QStringLiteral("活动券核销"),
              [&] { controller->useChosenCoupons(result.chosenCouponIds); });
    afterSave(QStringLiteral("消息推送"), [&] { controller->sendSaleMessages(outcome); });
    afterSave(QStringLiteral("清空单据"), [this] { clearSaleBill(); });
    afterSave(QStringLiteral("小票打印"), [&] { controller->printReceipts(outcome, result); });

    if (checkoutWin) {
        checkoutWin->hide(); // done: it keeps the keys no more
        checkoutWin->deleteLater();
    }

    ui->settlePanel->hideFullReduction();
    controller->endFullReduction();

    afterSave(QStringLiteral("退出会员"), [this] {
        on_scanClient_textEdited(QString());
        if (!order.clientId.isEmpty())
            resetClientInfo();
        ui->scanClient->clear();
    });
    afterSave(QStringLiteral("客显"), [this] { tellDisplay(DisplayEvent::SaleSaved()); });

    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    Common::banner(1, QStringLiteral("销售成功"), this);
}

void Sale::showWaitingSave(const QString &notice)
{
    WaitingSaveNotice::tell(ui->selectedProduct, notice);
}

bool Sale::refusedByLock(const SalePricing::Outcome &answer)
{
    if (!answer.locked)
        return false;
    showPricingOutcome(answer);
    return true;
}

void Sale::clearSaleBill()
{
    tellDisplay(DisplayEvent::BillCleared());
    ui->discountRateOrAmt->clear();

    // The table hears the lines go and keeps its height: as many blank rows come in their
    // place.
    controller->clearBill();
    // No line is current on an empty bill.
    ui->linesPanel->setCurrentLine(-1);
    calTotalAmt();
    ui->linesPanel->setDeleteButtonEnabled(false);
}

void Sale::showCouponUseFailed(const QString &message)
{
    Common::banner(3, QStringLiteral("销售已保存，活动券核销失败：") + message, this);
}

void Sale::on_checkoutButton_clicked()
{
    // One settlement at a time: the dialog of this bill is still open.
    if (checkoutWin && checkoutWin->isVisible()) {
        checkoutWin->raise();
        return;
    }
    const CheckoutHandoff::SaleScreenState state = controller->handoffState();
    const CheckoutHandoff::Outcome outcome = controller->checkForCheckout(state);
    if (!outcome.passed) {
        if (!outcome.message.isEmpty())
            Common::banner(2, outcome.message, this);
        if (auto *focus = findChild<QWidget *>(outcome.focus); focus && !outcome.focus.isEmpty())
            focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    tellDisplay(DisplayEvent::CheckoutOpened());
    // The record is not handed over; it is built first for what it does to the screen:
    // the point rule read again, and an empty or zero rate shown as the 100 it is saved
    // as. The checkout then opens at the amount due that the saved record will carry.
    getNeedSaveData();
    checkoutWin = Checkout::openOver(controller->checkoutInput(state, outcome.activityIds), this,
                                     [this] { return controller->checkoutFigures(); });
}

void Sale::openCash_slot()
{
    controller->openCashDrawer();
}

void Sale::slot_noprint()
{
    Common::alert(QStringLiteral("未找到打印机"), this);
}
