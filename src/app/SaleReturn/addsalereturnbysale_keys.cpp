// Keys of the return screen, the keys of its inputs, the arrows over its lines and its
// on-screen keypad.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnlinespanel.h"

#include "Widgets/keypadhost.h"
#include "Widgets/linenavigator.h"
#include "Widgets/numberkeyboard.h"

#include "Common.h"
#include "HttpClient.h"
#include "Validator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

void AddSaleReturnBySale::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_H:
        if (ctrl)
            ui->scanClient->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_W:
        if (ctrl)
            ui->noCodeCash->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_S:
        if (ctrl)
            ui->lines->openCurrentLine();
        break;
    case Qt::Key_Space:
        on_checkoutButton_clicked();
        break;
    case Qt::Key_Escape:
        on_exit_checkout_clicked();
        break;
    case Qt::Key_F1:
        if (order.isRelate)
            on_noRelateBill_clicked();
        else
            on_relateBill_clicked();
        break;
    case Qt::Key_F2:
        focusScan();
        break;
    default:
        break;
    }
}

// Whether the bill reduction may be changed. The first attempt without the right is
// refused once; the input then stays read-only for the life of the screen.
bool AddSaleReturnBySale::mayChangeReduction()
{
    using Right = ReturnController::ReductionRight;
    const Right right = controller->mayChangeReduction();
    if (right != Right::RefusedNow)
        return right == Right::Allowed;
    ui->discountRateOrAmt->setReadOnly(true);
    Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
    ui->Discount_Key->setEnabled(false);
    focusScan();
    return false;
}

bool AddSaleReturnBySale::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *table = ui->selectedProduct;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // After a save of unknown outcome the inputs take no typing and no line goes.
        if ((key->key() == Qt::Key_Delete ||
             (qobject_cast<QLineEdit *>(watched) && Validator::editsText(key))) &&
            refuseWhileSaveUnsure())
            return true;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const int row = table->currentIndex().row();
        switch (key->key()) {
        case Qt::Key_Delete:
            if (ctrl) {
                // An empty table keeps no reduction, as when its last line is removed.
                resetReductionWhenEmpty();
                clearLines();
                const auto member = controller->memberAfterEmptying();
                if (member == ReturnController::MemberAfterEmptying::Drop)
                    clearMember();
                else if (member == ReturnController::MemberAfterEmptying::Ask)
                    askToKeepMember();
            } else if (row >= 0 && row < lineCount() && !lines().line(row).productId.isEmpty()) {
                removeSelectedRow(QString::number(row));
            }
            break;
        case Qt::Key_Space:
            // Handled here, the space is typed nowhere and reaches the screen no more:
            // the settlement starts once.
            on_checkoutButton_clicked();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
            lineNavigator->handleKey(key->key());
            break;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            if (watched == ui->noCodeCash && ui->noCodeCash->text().isEmpty())
                focusScan();
            break;
        default:
            break;
        }
        return false;
    }

    if (event->type() == QEvent::FocusIn && watched == ui->discountRateOrAmt) {
        if (!ui->discountRateOrAmt->isReadOnly())
            mayChangeReduction();
        return false;
    }

    return false;
}

void AddSaleReturnBySale::on_scanBarcodeOrBillNo_textChanged(const QString &text)
{
    // A scanner's or the cashier's trailing blank is no part of the number; each removal
    // changes the text again, so every trailing blank goes.
    if (text.endsWith(QLatin1Char(' ')))
        ui->scanBarcodeOrBillNo->setText(text.left(text.size() - 1));
}

void AddSaleReturnBySale::setUpKeypad()
{
    using Opening = KeypadHost::Opening;
    numberKeyboard = new NumberKeyboard(this);
    numberKeyboard->hide();
    keypadHost = new KeypadHost(numberKeyboard, this, KeypadHost::Habit::AsLeft);
    keypadHost->attach(ui->scanBarcodeOrBillNo, [this] {
        return Opening{ui->scanBarcodeOrBillNo,
                       order.isRelate ? QStringLiteral("扫描销售单") : QStringLiteral("扫描商品"),
                       nullptr};
    });
    keypadHost->attach(ui->scanClient, [this] {
        return Opening{ui->scanClient, QStringLiteral("扫描会员"), nullptr};
    });
    keypadHost->attach(ui->noCodeCash, [this] {
        return Opening{ui->noCodeCash, QStringLiteral("无码退货"), KeypadHost::amountRule(6)};
    });
    keypadHost->attach(
        ui->discountRateOrAmt,
        [this] {
            if (order.reductionByAmount == 0)
                return Opening{ui->discountRateOrAmt, QStringLiteral("折扣"),
                               KeypadHost::countRule(4)};
            return Opening{ui->discountRateOrAmt, QStringLiteral("减退"),
                           KeypadHost::amountRule(9)};
        },
        [this] { return mayChangeReduction(); });
    // A press on the table opens the keypad for nothing: its entry is dropped. Presses on
    // the table arrive at its viewport.
    const auto forNothing = [] { return Opening{}; };
    keypadHost->attach(ui->selectedProduct, forNothing);
    keypadHost->attach(ui->selectedProduct->viewport(), forNothing);

    keypadHost->setEntryGuard([this](QLineEdit *) { return !refuseWhileSaveUnsure(); });
    keypadHost->onEntry(ui->scanBarcodeOrBillNo,
                        [this] { on_scanBarcodeOrBillNo_returnPressed(); });
    keypadHost->onEntry(ui->noCodeCash, [this] { on_noCodeCash_returnPressed(); });
    keypadHost->onEntry(ui->scanClient, [this] { on_scanClient_returnPressed(); });

    // Up from no line or a blank row goes to the last line.
    lineNavigator = new LineNavigator(
        ui->selectedProduct, [this] { return lineCount(); }, LineNavigator::UpFromNoLine::LastLine);
    lineNavigator->setTabbing(ui->discountRateOrAmt, ui->scanBarcodeOrBillNo, Qt::OtherFocusReason);
}

void AddSaleReturnBySale::on_ScanProductOrBill_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadHost->openFor(ui->scanBarcodeOrBillNo);
}

void AddSaleReturnBySale::on_NoCodeCash_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadHost->openFor(ui->noCodeCash);
}

void AddSaleReturnBySale::on_Client_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadHost->openFor(ui->scanClient);
}

void AddSaleReturnBySale::on_Discount_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1) || !mayChangeReduction())
        return;
    // The button's caption is "折扣" in either mode.
    keypadHost->open(
        {ui->discountRateOrAmt, QStringLiteral("折扣"),
         order.reductionByAmount == 0 ? KeypadHost::countRule(4) : KeypadHost::amountRule(9)});
}
