// Keys of the return screen, the keys of its inputs and its on-screen keypad.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"

#include "KeyBoard/numberkeyboard.h"

#include "Common.h"
#include "HttpClient.h"

#include <QKeyEvent>
#include <QLineEdit>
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
        if (isRelate)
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

bool AddSaleReturnBySale::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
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
    keypadTarget = ui->scanBarcodeOrBillNo;
    numberKeyboard->setTitle(isRelate ? QStringLiteral("扫描销售单") : QStringLiteral("扫描商品"));
    numberKeyboard->show();
    numberKeyboard->raise();
    if (auto *entry = numberKeyboard->findChild<QLineEdit *>(QStringLiteral("NumberLineEdit")))
        entry->setFocus(Qt::OtherFocusReason);
}

void AddSaleReturnBySale::on_NoCodeCash_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadTarget = ui->noCodeCash;
    numberKeyboard->setTitle(QStringLiteral("无码退货"));
    numberKeyboard->show();
    numberKeyboard->raise();
    if (auto *entry = numberKeyboard->findChild<QLineEdit *>(QStringLiteral("NumberLineEdit"))) {
        Common::setLineEditInputNumber(entry, 6);
        entry->setFocus(Qt::OtherFocusReason);
    }
}

void AddSaleReturnBySale::on_Client_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadTarget = ui->scanClient;
    numberKeyboard->setTitle(QStringLiteral("扫描会员"));
    numberKeyboard->show();
    numberKeyboard->raise();
    if (auto *entry = numberKeyboard->findChild<QLineEdit *>(QStringLiteral("NumberLineEdit")))
        entry->setFocus(Qt::OtherFocusReason);
}

void AddSaleReturnBySale::on_Discount_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadTarget = ui->discountRateOrAmt;
    numberKeyboard->setTitle(QStringLiteral("折扣"));
    numberKeyboard->show();
    numberKeyboard->raise();
    if (auto *entry = numberKeyboard->findChild<QLineEdit *>(QStringLiteral("NumberLineEdit"))) {
        if (reductionByAmount == 0)
            Common::setCountLineEditNumber(entry, 4);
        else
            Common::setLineEditInputNumber(entry, 9);
        entry->setFocus(Qt::OtherFocusReason);
    }
}

void AddSaleReturnBySale::dealNumberBoardInput(const QString &text)
{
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
