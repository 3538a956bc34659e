// Editing and removing return lines: the line editor's answer, the removal of one line
// (the remove button, the editor, the Delete key) and of the ticked lines, and what an
// emptied table takes with it.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using Col = TableModelFactory::ReturnCol;

void AddSaleReturnBySale::confirmEditProductSaleInfo(const QJsonObject &edit)
{
    if (refuseWhileSaveUnsure())
        return;
    bool ok = false;
    const int r = Json::text(edit, QStringLiteral("SelectRow")).toInt(&ok);
    // An answer for a row that is no line any more changes nothing.
    if (!ok || r < 0 || r >= lineCount()) {
        focusScan();
        return;
    }
    const auto number = [&edit](const char *key) { return Json::number(edit, QLatin1String(key)); };
    // Column by column, as the cashier's changes: each one that changes what the line
    // shows prices the line again.
    Returns::ReturnLine l = lines().line(r);
    l.count = Quantity::fromText(
        Common::formatNumberByDigit(number("Count"), ShopSettings::current().countPlaces()));
    changeLine(r, Col::ReturnQuantity, l);
    l = lines().line(r);
    l.price = Money::fromText(Json::text(edit, QStringLiteral("ProductSalePrice")));
    changeLine(r, Col::Price, l);
    l = lines().line(r);
    l.discountRate = Rate::fromPercent(number("Discount"));
    changeLine(r, Col::DiscountRate, l);
    l = lines().line(r);
    l.afterDiscountPrice = Money::fromYuan(number("AfterDiscountAmt"));
    returnModel->replaceLine(r, l);
    l.amount = Money::fromYuan(number("TotalAmt"));
    changeLine(r, Col::Amount, l);

    if (wholeBillReturn) {
        const Returns::ReturnLine &now = lines().line(r);
        const bool fullReduction = now.ofSale && now.favType == 5;
        int mode = 0;
        if (now.count != now.sold)
            mode = 1; // a count other than the sold one
        else if (now.afterDiscountPrice != now.afterPrice)
            mode = 2; // a changed price
        if (mode != 0) {
            showAllBillUpdateTip(mode);
            if (fullReduction) {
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
    wholeBillReturn = false;
    if (n > 1 && lines().line(r).ofSale && lines().line(r).favType == 5)
        showFullReductionTip(1);
    showAllBillUpdateTip(1);
    if (n == 1)
        resetReductionWhenEmpty();
    else
        ui->selectedProduct->setCurrentIndex(returnModel->index(r == n - 1 ? n - 2 : r + 1, 0));

    returnModel->removeLine(r);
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
    int removed = 0;
    for (int i = 0; i < lineCount();) {
        const Returns::ReturnLine &l = lines().line(i);
        if (!l.ticked) {
            ++i;
            continue;
        }
        wholeBillReturn = false;
        if (lineCount() > 1 && l.ofSale && l.favType == 5)
            showFullReductionTip(1);
        returnModel->removeLine(i);
        ++removed;
    }
    if (!wholeBillReturn)
        showAllBillUpdateTip(1);
    if (removed == 0) {
        Common::banner(2, QStringLiteral("请至少选择一个商品"), this);
        focusScan();
    }
    if (lineCount() == 0) {
        clearMember();
        resetReductionWhenEmpty();
    }
    calTotalAmt();
}
