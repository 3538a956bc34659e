// The scan input and the original sale: a bill number lists the sales that can still be
// returned, one is loaded at once and several go to the bill picker; loading a sale
// takes over its number, member, reductions and tenders and turns its lines into
// return lines.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnlinespanel.h"
#include "SaleReturn/returntips.h"
#include "SaleReturn/selectsalelist.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/settlepanel.h"
#include "clock.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "api/returnrecords.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QtDebug>

void AddSaleReturnBySale::on_scanBarcodeOrBillNo_returnPressed()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const QString text = ui->scanBarcodeOrBillNo->text();
    if (text.isEmpty()) {
        focusScan();
        return;
    }
    if (order.isRelate) {
        fillDataBySale(controller->findSales(text), 1, nullptr);
        return;
    }
    // Products scanned without an original sale.
    ui->lines->scanProduct(text);
}

void AddSaleReturnBySale::fillDataBySale(const ReturnController::SalesFound &found, int kind,
                                         QJsonObject *member)
{
    using Outcome = ReturnController::SalesOutcome;
    switch (ReturnController::outcomeOf(found)) {
    case Outcome::Failed:
        Common::banner(3, QStringLiteral("查询销售单列表失败"), this);
        qDebug() << "查询销售单列表失败" << found.message;
        // None of the previewed member's sales came: the member bound shows again.
        if (kind == 2)
            restoreBoundMember();
        return;
    case Outcome::None: {
        QLineEdit *input = kind == 2 ? ui->scanClient : ui->scanBarcodeOrBillNo;
        input->setText(QStringLiteral("未找到销售单;"));
        if (kind == 2)
            Clock::singleShot(500, this, [this] { noClientTip(); });
        else
            Clock::singleShot(500, this, [this] { noProductTip(); });
        input->setFocus(Qt::OtherFocusReason);
        return;
    }
    case Outcome::AllReturned:
        // Said, as the bill picker says it, and the screen stays as it is.
        Common::banner(2, QStringLiteral("该单据已全部退货"), this);
        if (kind == 2)
            restoreBoundMember();
        focusScan();
        return;
    case Outcome::One:
        confirmSelectSaleBill(found.sales.first().saleId);
        return;
    case Outcome::Several:
        break;
    }
    auto *picker = new SelectSaleList(found.records, member, this);
    connect(picker, &SelectSaleList::sendSaleBillInfo, this,
            &AddSaleReturnBySale::confirmSelectSaleBill);
    connect(picker, &SelectSaleList::cancelChooseClient, this,
            &AddSaleReturnBySale::slot_CancelChooseClient);
    picker->show();
    picker->raise();
}

void AddSaleReturnBySale::confirmSelectSaleBill(const QString &saleId)
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (lineCount() > 0) {
        // The old sale's full reduction goes before the totals of the emptied table are
        // worked out: an empty table refunds 0, not minus that reduction.
        controller->dropFullReduction();
        ui->settlePanel->hideFullReduction();
        ui->discountRateOrAmt->clear();
        clearLines();
        clearMember();
    }
    const ReturnController::SaleTaken sale = controller->takeSale(saleId);
    if (!sale.ok) {
        Common::banner(3, QStringLiteral("查询销售单详情失败"), this);
        qDebug() << "查询销售单详情失败" << sale.message;
        restoreBoundMember();
        return;
    }
    ui->scanBarcodeOrBillNo->setText(sale.saleNo);
    if (order.clientId.isEmpty())
        restoreBoundMember();
    else
        queryClientInfo();

    if (order.fullReduAmt > Money())
        ui->settlePanel->showFullReduction(order.fullReduAmt);
    if (sale.reduction.byAmount())
        showAmountEntry();
    else
        showRateEntry(false);
    {
        const QSignalBlocker quiet(ui->reductionRow);
        ui->reductionRow->showReduction(sale.reduction);
    }
    // What the input shows now is the return's: a locked return puts it back.
    ui->reductionRow->take(ui->discountRateOrAmt->text());
    controller->keepLoadedReduction(sale.reduction);
    // The sale's own amount is shown without counting as the cashier's change; its rate
    // is figured as one.
    if (!sale.reduction.byAmount())
        discountChange(sale.reduction, ui->discountRateOrAmt->text());

    if (sale.fullReductionLineTaken)
        tips->fullReduction(1);
    // The totals follow once every line is in; a sale with nothing left still shows its
    // (empty) totals.
    const int last = controller->addSaleLines(sale);
    if (last >= 0) {
        ui->lines->showNewLine(last);
        focusScan();
    } else {
        calTotalAmt();
    }

    controller->saleShown();
    if (!controller->wholeBill())
        tips->billReduction(1);
}
