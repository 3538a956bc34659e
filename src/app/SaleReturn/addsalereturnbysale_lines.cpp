// The return lines as the screen composes them. The lines panel shows the table and takes
// its clicks and the line editor's answers; here is what a change of the lines takes with
// it beyond the table: the totals, the one-time tips about a reduction of the original
// sale that cannot be carried over, and, once the table empties, the bill reduction and
// the member.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnlinespanel.h"
#include "SaleReturn/returntips.h"
#include "Widgets/settlepanel.h"

#include "APPConstants.h"
#include "Common.h"
#include "HttpClient.h"

#include <QLineEdit>
#include <QTableView>

ReturnTableModel *AddSaleReturnBySale::lineModel() const
{
    return ui->lines->model();
}

ReturnLinesPanel *AddSaleReturnBySale::linesPanel() const
{
    return ui->lines;
}

void AddSaleReturnBySale::changeLine(int row, int column, const Returns::ReturnLine &changed)
{
    ui->lines->changeColumn(row, column, changed);
}

// The reductions of an emptied table go: the full-reduction badge, the scan text and the
// bill reduction, which returns to a rate.
void AddSaleReturnBySale::resetReductionWhenEmpty()
{
    controller->dropFullReduction();
    ui->settlePanel->hideFullReduction();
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
    if (refusedByLock(controller->mayChange()))
        return;
    bool ok = false;
    const int r = row.toInt(&ok);
    const int n = lineCount();
    if (!ok || r < 0 || r >= n)
        return;
    controller->notWholeBill();
    if (n > 1 && controller->carriesFullReduction(r))
        tips->fullReduction(1);
    tips->billReduction(1);
    if (n == 1)
        resetReductionWhenEmpty();
    else
        ui->lines->stepOffLine(r, n);

    controller->removeLine(r);
    calTotalAmt();
    ui->lines->model()->numberLines();

    if (lineCount() == 0) {
        ui->lines->showNoLines();
        APPConstants::isOrdering = false;
        if (!order.clientId.isEmpty()) {
            if (order.isRelate)
                clearMember();
            else
                askToKeepMember();
        }
    }
}

void AddSaleReturnBySale::removeTicked()
{
    const ReturnController::TickedRemoval removal = controller->removeTicked();
    if (removal.locked) {
        tellLocked();
        return;
    }
    if (removal.removed > 0)
        controller->notWholeBill();
    if (removal.fullReduction)
        tips->fullReduction(1);
    if (!controller->wholeBill())
        tips->billReduction(1);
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

// ---- lines without an original sale

void AddSaleReturnBySale::on_noCodeCash_returnPressed()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    // A price without a product is a line without a sale: against a sale it has no place.
    if (ui->noCodeCash->text().isEmpty() || order.isRelate) {
        focusScan();
        return;
    }
    ui->lines->showNewLine(controller->addNoCodeAmount(Money::fromText(ui->noCodeCash->text()),
                                                       controller->memberRate(), noCodeProductId));
    ui->noCodeCash->clear();
    focusScan();
}
