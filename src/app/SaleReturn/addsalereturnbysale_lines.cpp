// The return lines on the screen: what a new line or a change of one came to (the
// controller makes and prices them, and checks the count), the check boxes and clicks of
// the table, the line editor's road and the two one-time tips about a reduction of the
// original sale that cannot be carried over.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"

#include "Lines/saleeditproduct.h"
#include "api/returnrecords.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "TamberlyAlert.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using Col = TableModelFactory::ReturnCol;

void AddSaleReturnBySale::showNewLine(int row)
{
    setLineButton(order.isRelate ? ui->allSelect : ui->deleteSelectBtn, true);
    ui->selectedProduct->setCurrentIndex(returnModel->index(row, 0));
    calTotalAmt();
}

void AddSaleReturnBySale::changeLine(int row, int column, const Returns::ReturnLine &changed)
{
    if (refuseWhileSaveUnsure())
        return;
    using Field = ReturnController::Field;
    Field field = Field::Amount;
    switch (column) {
    case Col::ReturnQuantity:
        field = Field::Count;
        break;
    case Col::Price:
        field = Field::Price;
        break;
    case Col::DiscountRate:
        field = Field::Rate;
        break;
    case Col::Amount:
        break;
    default:
        // The cashier changes no other column.
        return;
    }
    showLineChange(controller->changeLine(row, changed, field));
}

void AddSaleReturnBySale::showLineChange(const ReturnController::LineChange &change)
{
    if (change.kind == ReturnController::LineChange::Refused)
        Common::banner(2, change.reason, this);
    else if (change.kind == ReturnController::LineChange::Priced)
        calTotalAmt();
}

void AddSaleReturnBySale::tableClick(const QModelIndex &index)
{
    const int row = index.row();
    const int column = index.column();
    QTableView *view = ui->selectedProduct;
    if (restoreHighlight) {
        view->setStyleSheet(tableSheet +
                            QStringLiteral(" QTableView::item:selected:active "
                                           "{background-color:#0086EF; border:none;}"));
        restoreHighlight = false;
    }
    if (order.isRelate && row < lineCount() && column == Col::Ordinal) {
        view->setCurrentIndex(returnModel->index(row, Col::IsSelect));
        returnModel->setTicked(row, !lines().line(row).ticked);
        // A ticked row keeps its own colour rather than the selection's.
        view->setStyleSheet(
            tableSheet +
            (row % 2 == 0
                 ? QStringLiteral(" QTableView::item:selected:active {background-color:#fff; "
                                  "border:none;color:#000}")
                 : QStringLiteral(" QTableView::item:selected:active {background-color:#eee; "
                                  "border:none;color:#000}")));
        restoreHighlight = true;
        setLineButton(ui->batchRemove, lines().anyTicked());
    }
    if (!order.isRelate)
        setLineButton(ui->deleteSelectBtn, row < lineCount());

    // The rows of the last two clicks: the very first click only starts the memory, so a
    // single click never opens the editor.
    if (prevClickedRow == -1) {
        prevClickedRow = row;
    } else {
        if (lastClickedRow != -1)
            prevClickedRow = lastClickedRow;
        lastClickedRow = row;
    }

    const bool mayChangePrice = Session::current().can(Session::Perm::ModProductPrice) &&
                                row >= 0 && row < lineCount() && lines().line(row).allowDiscount;
    if (mayChangePrice) {
        if (order.isRelate && column == Col::Ordinal)
            return;
        editSelect = column == Col::DiscountRate ? 2 : column == Col::AfterDiscountPrice ? 3 : 1;
    } else {
        editSelect = 1;
    }
    if (row < lineCount() && lastClickedRow != -1 && prevClickedRow == lastClickedRow)
        tableDoubleClick(index);
}

void AddSaleReturnBySale::on_allSelect_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const bool tickAll = !lines().allTicked();
    for (int row = 0; row < lineCount(); ++row)
        returnModel->setTicked(row, tickAll);
    setLineButton(ui->batchRemove, tickAll && lineCount() > 0);
}

void AddSaleReturnBySale::showAllBillUpdateTip(int mode)
{
    // The tip stands only while the reduction is still the sale's own amount.
    const QString amount = controller->takeBillDiscountTip(ui->discountRateOrAmt->text());
    if (amount.isEmpty())
        return;
    const QString text =
        mode == 1
            ? QStringLiteral("原单存在整单优惠 ") + amount +
                  QStringLiteral(" 元，部分退货时系统无法自动分配，请手动修改整单减退金额。")
            : QStringLiteral("原单存在整单优惠 ") + amount +
                  QStringLiteral(" 元，更改退货价格后系统无法自动分配，请手动修改整单减退金额。");
    showTip(text);
    ui->discountRateOrAmt->setText(Money().text());
    focusScan();
}

void AddSaleReturnBySale::showFullReductionTip(int mode)
{
    const Money reduction = controller->takeFullReductionTip();
    if (!(reduction > Money()))
        return;
    const QString amount = reduction.text();
    const QString text =
        mode == 1
            ? QStringLiteral("原单销售时触发满额减活动，并减免了 ") + amount +
                  QStringLiteral(
                      " 元，部分退货时，系统无法计入该部分金额，请退货时注意减退该部分金额。")
            : QStringLiteral("原单销售时触发满额减活动，并减免了 ") + amount +
                  QStringLiteral(
                      " 元，更改退货价格后，系统无法计入该部分金额，请退货时注意减退该部分金额。");
    showTip(text);
    hideFullReductionBadge();
    focusScan();
}

void AddSaleReturnBySale::showTip(const QString &text)
{
    TamberlyAlert *tip = Common::alert4class(text, this);
    if (!tip)
        return;
    // Queued: the tip is wholly gone when the keys move on.
    connect(tip, &QObject::destroyed, this, &AddSaleReturnBySale::keysAfterTip,
            Qt::QueuedConnection);
    tip->show();
    tip->raise();
    tip->activateWindow();
}

void AddSaleReturnBySale::keysAfterTip()
{
    const auto tips = findChildren<TamberlyAlert *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = tips.crbegin(); it != tips.crend(); ++it) {
        if ((*it)->isVisible()) {
            (*it)->activateWindow();
            return;
        }
    }
    // The last tip read: the window takes the keys back where they were left (the scan
    // input, or the refund dialog opened meanwhile), the scan input when that went.
    if (!isVisible())
        return;
    window()->activateWindow();
    const QWidget *left = window()->focusWidget();
    if (!left || !left->isVisible())
        focusScan();
}

void AddSaleReturnBySale::tableDoubleClick(const QModelIndex &index)
{
    if (refuseWhileSaveUnsure())
        return;
    const int r = index.row();
    if (r < 0 || r >= lineCount() || lines().line(r).productId.isEmpty())
        return;
    // The editor reads the line as the table shows it.
    auto *editor = new SaleEditProduct(
        ReturnRecords::editorRecord(lines().line(r), r, order.isRelate, editSelect,
                                    ShopSettings::current().countPlaces()),
        this);
    connect(editor, &SaleEditProduct::sendEditProductInfo, this,
            &AddSaleReturnBySale::confirmEditProductSaleInfo);
    connect(editor, &SaleEditProduct::removeProductRow, this,
            &AddSaleReturnBySale::removeSelectedRow);
    editor->show();
    editor->raise();
}
