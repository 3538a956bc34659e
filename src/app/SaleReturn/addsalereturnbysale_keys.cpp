// Keys of the return screen, the keys of its inputs and its on-screen keypad.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"

#include "Widgets/numberkeyboard.h"

#include "Common.h"
#include "HttpClient.h"
#include "Validator.h"
#include "settings/tillpreferences.h"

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
        if (ctrl) {
            editSelect = 1;
            tableDoubleClick(ui->selectedProduct->currentIndex());
        }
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

namespace {

// What the keypad's own entry accepts for a target.
enum class Entry
{
    Free,
    Amount6,
    Rate,
    Amount9
};

} // namespace

// The keypad over the screen for `target` (none: its result is dropped), with its caption
// and the restriction of its entry.
static void openKeypad(AddSaleReturnBySale *screen, QLineEdit *target, const QString &title,
                       Entry entry)
{
    NumberKeyboard *keypad = screen->numberKeyboard;
    screen->keypadTarget = target;
    if (!title.isEmpty())
        keypad->setTitle(title);
    keypad->show();
    keypad->raise();
    switch (entry) {
    case Entry::Free:
        keypad->setEntryRule(nullptr);
        break;
    case Entry::Amount6:
        keypad->setEntryRule([](QLineEdit *edit) { Common::setLineEditInputNumber(edit, 6); });
        break;
    case Entry::Rate:
        keypad->setEntryRule([](QLineEdit *edit) { Common::setCountLineEditNumber(edit, 4); });
        break;
    case Entry::Amount9:
        keypad->setEntryRule([](QLineEdit *edit) { Common::setLineEditInputNumber(edit, 9); });
        break;
    }
    keypad->focusEntry();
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
            if (lineCount() >= 1 && !table->hasFocus()) {
                // From the first line, from no line or from a blank row: the last line.
                const int to = row <= 0 || row >= lineCount() ? lineCount() - 1 : row - 1;
                table->setCurrentIndex(returnModel->index(to, 0));
            }
            break;
        case Qt::Key_Down:
            if (lineCount() >= 1 && !table->hasFocus()) {
                const int to = row < 0 || row >= lineCount() - 1 ? 0 : row + 1;
                table->setCurrentIndex(returnModel->index(to, 0));
            }
            break;
        case Qt::Key_Tab:
            if (table->hasFocus())
                focusScan();
            else if (ui->discountRateOrAmt->hasFocus())
                table->setFocus(Qt::OtherFocusReason);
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

    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ui->discountRateOrAmt && !mayChangeReduction())
            return false;
        if (!TillPreferences::current().keypadOpensOnClick())
            return false;
        if (watched == ui->scanBarcodeOrBillNo)
            openKeypad(this, ui->scanBarcodeOrBillNo,
                       order.isRelate ? QStringLiteral("扫描销售单") : QStringLiteral("扫描商品"),
                       Entry::Free);
        else if (watched == ui->scanClient)
            openKeypad(this, ui->scanClient, QStringLiteral("扫描会员"), Entry::Free);
        else if (watched == ui->noCodeCash)
            openKeypad(this, ui->noCodeCash, QStringLiteral("无码退货"), Entry::Amount6);
        else if (watched == ui->discountRateOrAmt)
            openKeypad(this, ui->discountRateOrAmt,
                       order.reductionByAmount == 0 ? QStringLiteral("折扣")
                                                    : QStringLiteral("减退"),
                       order.reductionByAmount == 0 ? Entry::Rate : Entry::Amount9);
        else if (watched == table || watched == table->viewport())
            openKeypad(this, nullptr, QString(), Entry::Free);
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

void AddSaleReturnBySale::on_ScanProductOrBill_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    openKeypad(this, ui->scanBarcodeOrBillNo,
               order.isRelate ? QStringLiteral("扫描销售单") : QStringLiteral("扫描商品"),
               Entry::Free);
}

void AddSaleReturnBySale::on_NoCodeCash_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    openKeypad(this, ui->noCodeCash, QStringLiteral("无码退货"), Entry::Amount6);
}

void AddSaleReturnBySale::on_Client_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    openKeypad(this, ui->scanClient, QStringLiteral("扫描会员"), Entry::Free);
}

void AddSaleReturnBySale::on_Discount_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1) || !mayChangeReduction())
        return;
    openKeypad(this, ui->discountRateOrAmt, QStringLiteral("折扣"),
               order.reductionByAmount == 0 ? Entry::Rate : Entry::Amount9);
}

void AddSaleReturnBySale::dealNumberBoardInput(const QString &text)
{
    if (refuseWhileSaveUnsure())
        return;
    QLineEdit *target = keypadTarget;
    if (!target)
        return;
    target->setText(text);
    if (target == ui->scanBarcodeOrBillNo)
        on_scanBarcodeOrBillNo_returnPressed();
    else if (target == ui->noCodeCash)
        on_noCodeCash_returnPressed();
    else if (target == ui->scanClient)
        on_scanClient_returnPressed();
}
