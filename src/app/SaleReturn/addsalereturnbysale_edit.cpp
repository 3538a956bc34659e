// Editing and removing return lines: the line editor's answer, the removal of one line
// (the remove button, the editor, the Delete key) and of the ticked lines, and what an
// emptied table takes with it.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

void AddSaleReturnBySale::confirmEditProductSaleInfo(const QJsonObject &edit)
{
    if (refuseWhileSaveUnsure())
        return;
    const Returns::LineEdit e =
        ReturnRecords::lineEdit(edit, ShopSettings::current().countPlaces());
    // An answer for a row that is no line any more changes nothing.
    if (!e.rowRead || e.row < 0 || e.row >= lineCount()) {
        focusScan();
        return;
    }
    // Column by column, as the cashier's changes: each one that changes what the line
    // shows prices the line again.
    using Field = ReturnController::Field;
    for (const Field field : {Field::Count, Field::Price, Field::Rate, Field::Amount})
        showLineChange(controller->applyEdit(e, field));

    if (controller->wholeBill()) {
        const ReturnController::Departure departure = controller->departureOf(e.row);
        if (departure != ReturnController::Departure::None) {
            const int mode = departure == ReturnController::Departure::OtherCount ? 1 : 2;
            showAllBillUpdateTip(mode);
            if (controller->carriesFullReduction(e.row)) {
                showFullReductionTip(mode);
                calTotalAmt();
            }
        }
    }
    focusScan();
}

// The reductions of an emptied table go: the full-reduction badge, the scan text and the
// bill reduction, which returns to a rate.
void AddSaleReturnBySale::resetReductionWhenEmpty()
{
    order.fullReduAmt = Money();
    hideFullReductionBadge();
    ui->scanBarcodeOrBillNo->clear();
    showRateEntry(true);
}

// Without a sale the member may stay for the next goods: the cashier says.
void AddSaleReturnBySale::askToKeepMember()
{
    if (Common::confirm(QStringLiteral("您清空了商品列表，是否退出会员？"),
                        QStringLiteral("继续退货"), QStringLiteral("退出会员"), this) == 0)
        clearMember();
    focusScan();
}

void AddSaleReturnBySale::removeSelectedRow(const QString &row)
{
    if (refuseWhileSaveUnsure())
        return;
    bool ok = false;
    const int r = row.toInt(&ok);
    const int n = lineCount();
    if (!ok || r < 0 || r >= n)
        return;
    controller->notWholeBill();
    if (n > 1 && controller->carriesFullReduction(r))
        showFullReductionTip(1);
    showAllBillUpdateTip(1);
    if (n == 1)
        resetReductionWhenEmpty();
    else
        ui->selectedProduct->setCurrentIndex(returnModel->index(r == n - 1 ? n - 2 : r + 1, 0));

    controller->removeLine(r);
    calTotalAmt();
    returnModel->numberLines();

    if (lineCount() == 0) {
        for (QPushButton *b : {ui->deleteSelectBtn, ui->allSelect, ui->batchRemove})
            setLineButton(b, false);
        APPConstants::isOrdering = false;
        if (!order.clientId.isEmpty()) {
            if (order.isRelate)
                clearMember();
            else
                askToKeepMember();
        }
    }
}

void AddSaleReturnBySale::on_deleteSelectBtn_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const int row = ui->selectedProduct->currentIndex().row();
    if (row >= 0 && row < lineCount() && !lines().line(row).productId.isEmpty())
        removeSelectedRow(QString::number(row));
}

void AddSaleReturnBySale::on_batchRemove_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const ReturnController::TickedRemoval removal = controller->removeTicked();
    if (removal.removed > 0)
        controller->notWholeBill();
    if (removal.fullReduction)
        showFullReductionTip(1);
    if (!controller->wholeBill())
        showAllBillUpdateTip(1);
    if (removal.removed == 0) {
        Common::banner(2, QStringLiteral("请至少选择一个商品"), this);
        focusScan();
    }
    if (lineCount() == 0) {
        clearMember();
        resetReductionWhenEmpty();
    }
    calTotalAmt();
}
