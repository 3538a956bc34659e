// What the return screen's keys and keypad ask of the return, done by the screen's parts.
// The keys themselves, the keypad and the arrows over the lines are ReturnKeys'.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnkeys.h"
#include "SaleReturn/returnlinespanel.h"

#include <QTableView>

void AddSaleReturnBySale::setUpKeys()
{
    keys = new ReturnKeys(
        controller,
        {ui->scanBarcodeOrBillNo, ui->noCodeCash, ui->scanClient, ui->discountRateOrAmt,
         ui->selectedProduct, ui->ScanProductOrBill_Key, ui->NoCodeCash_Key, ui->Client_Key,
         ui->Discount_Key},
        [this] { return refusedByLock(controller->mayChange()); }, this);
    connect(keys, &ReturnKeys::settle, this, &AddSaleReturnBySale::on_checkoutButton_clicked);
    connect(keys, &ReturnKeys::leave, this, &AddSaleReturnBySale::on_exit_checkout_clicked);
    connect(keys, &ReturnKeys::relateMode, this, &AddSaleReturnBySale::on_relateBill_clicked);
    connect(keys, &ReturnKeys::freeMode, this, &AddSaleReturnBySale::on_noRelateBill_clicked);
    connect(keys, &ReturnKeys::editLine, ui->lines, &ReturnLinesPanel::openCurrentLine);
    connect(keys, &ReturnKeys::removeLine, this,
            [this](int row) { removeSelectedRow(QString::number(row)); });
    connect(keys, &ReturnKeys::emptyLines, this, &AddSaleReturnBySale::emptyLines);
    connect(keys, &ReturnKeys::scanEntered, this,
            &AddSaleReturnBySale::on_scanBarcodeOrBillNo_returnPressed);
    connect(keys, &ReturnKeys::noCodeEntered, this,
            &AddSaleReturnBySale::on_noCodeCash_returnPressed);
    connect(keys, &ReturnKeys::memberEntered, this,
            &AddSaleReturnBySale::on_scanClient_returnPressed);
}

void AddSaleReturnBySale::keyPressEvent(QKeyEvent *event)
{
    keys->screenKey(event);
}

void AddSaleReturnBySale::emptyLines()
{
    // An empty table keeps no reduction, as when its last line is removed.
    resetReductionWhenEmpty();
    clearLines();
    const auto member = controller->memberAfterEmptying();
    if (member == ReturnController::MemberAfterEmptying::Drop)
        clearMember();
    else if (member == ReturnController::MemberAfterEmptying::Ask)
        askToKeepMember();
}
