// The return lines: a new line from a sale line or a product, the count check, the
// change handler that keeps a line's after-discount price and amount, the check boxes
// and clicks of the table, the line editor's road and the two one-time tips about a
// reduction of the original sale that cannot be carried over.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"

#include "Sale/saleeditproduct.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "TamberlyAlert.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using Col = TableModelFactory::ReturnCol;
using ReturnRules::cellNumber;
using ReturnRules::cellText;

namespace {

const QString kBox = QStringLiteral(":/images/resource/images/checkBoxNormal.png");
const QString kTicked = QStringLiteral(":/images/resource/images/duigou.png");

} // namespace

void AddSaleReturnBySale::organizeSaleReturnData(QJsonObject product)
{
    APPConstants::isOrdering = true;
    if (!isRelate && product.value(QStringLiteral("CanPoint")).toBool())
        pointRule = Common::getSysConfigValueByCode(QStringLiteral("PointRule")).toDouble();
    const int r = lineCount;
    // Member prices go with a member whose record is bound to the return.
    ReturnRules::writeLine(returnModel, *this, product,
                           !clientId.isEmpty() && !boundClient.isEmpty(), pointRule);
    setLineButton(isRelate ? ui->allSelect : ui->deleteSelectBtn, true);
    ui->selectedProduct->setCurrentIndex(returnModel->index(r, 0));
    lineCount = r + 1;
    calTotalAmt();
}

bool AddSaleReturnBySale::validateNumber(int row)
{
    QString failure;
    if (ReturnRules::validateNumber(returnModel, row, &failure))
        return true;
    Common::banner(2, failure, this);
    return false;
}

void AddSaleReturnBySale::tableDataChanged(const QModelIndex &topLeft, const QModelIndex &)
{
    const int row = topLeft.row();
    const int column = topLeft.column();
    if (cellText(returnModel, row, Col::ProductId).isEmpty() || row > lineCount ||
        (column != Col::ReturnQuantity && column != Col::Price && column != Col::DiscountRate &&
         column != Col::Amount))
        return;
    // Its own writes below must not start it again.
    disconnect(returnModel, &QAbstractItemModel::dataChanged, this,
               &AddSaleReturnBySale::tableDataChanged);
    if (validateNumber(row)) {
        if (column == Col::DiscountRate && row < lineCount)
            ReturnRules::setCell(
                returnModel, row, Col::AfterDiscountPrice,
                ReturnRules::amountText(cellNumber(returnModel, row, Col::DiscountRate) *
                                        cellNumber(returnModel, row, Col::Price) / 100));
        ReturnRules::setCell(returnModel, row, Col::Amount,
                             ReturnRules::lineAmountText(returnModel, row));
        calTotalAmt();
    }
    connect(returnModel, &QAbstractItemModel::dataChanged, this,
            &AddSaleReturnBySale::tableDataChanged);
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
    if (isRelate && row < lineCount && column == Col::Ordinal) {
        view->setCurrentIndex(returnModel->index(row, Col::IsSelect));
        const bool ticked = cellText(returnModel, row, Col::IsSelect) == QLatin1String("1");
        returnModel->item(row, Col::Ordinal)->setIcon(QIcon(ticked ? kBox : kTicked));
        ReturnRules::setCell(returnModel, row, Col::IsSelect,
                             ticked ? QStringLiteral("0") : QStringLiteral("1"));
        // A ticked row keeps its own colour rather than the selection's.
        view->setStyleSheet(
            tableSheet +
            (row % 2 == 0
                 ? QStringLiteral(" QTableView::item:selected:active {background-color:#fff; "
                                  "border:none;color:#000}")
                 : QStringLiteral(" QTableView::item:selected:active {background-color:#eee; "
                                  "border:none;color:#000}")));
        restoreHighlight = true;
        setLineButton(ui->batchRemove, ReturnRules::anyTicked(returnModel, lineCount));
    }
    if (!isRelate)
        setLineButton(ui->deleteSelectBtn, row < lineCount);

    // The rows of the last two clicks: the very first click only starts the memory, so a
    // single click never opens the editor.
    if (prevClickedRow == -1) {
        prevClickedRow = row;
    } else {
        if (lastClickedRow != -1)
            prevClickedRow = lastClickedRow;
        lastClickedRow = row;
    }

    const bool mayChangePrice =
        Common::isPermByCode(AppProperty::ModProductPrice) &&
        cellText(returnModel, row, Col::IsAllowDiscount) == QLatin1String("1");
    if (mayChangePrice) {
        if (isRelate && column == Col::Ordinal)
            return;
        editSelect = column == Col::DiscountRate ? 2 : column == Col::AfterDiscountPrice ? 3 : 1;
    } else {
        editSelect = 1;
    }
    if (row < lineCount && lastClickedRow != -1 && prevClickedRow == lastClickedRow)
        tableDoubleClick(index);
}

void AddSaleReturnBySale::on_allSelect_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    const bool tickAll = !ReturnRules::allTicked(returnModel, lineCount);
    for (int row = 0; row < lineCount; ++row) {
        returnModel->item(row, Col::Ordinal)->setIcon(QIcon(tickAll ? kTicked : kBox));
        ReturnRules::setCell(returnModel, row, Col::IsSelect,
                             tickAll ? QStringLiteral("1") : QStringLiteral("0"));
    }
    setLineButton(ui->batchRemove, tickAll && lineCount > 0);
}

void AddSaleReturnBySale::showAllBillUpdateTip(int mode)
{
    // The tip stands only while the reduction is still the sale's own amount.
    const QString amount = originalReductionText;
    if (!isRelate || !isShowAllBillDiscountTip || ui->discountRateOrAmt->text().isEmpty() ||
        reductionByAmount != 1)
        return;
    const QString text =
        mode == 1
            ? QStringLiteral("原单存在整单优惠 ") + amount +
                  QStringLiteral(" 元，部分退货时系统无法自动分配，请手动修改整单减退金额。")
            : QStringLiteral("原单存在整单优惠 ") + amount +
                  QStringLiteral(" 元，更改退货价格后系统无法自动分配，请手动修改整单减退金额。");
    if (TamberlyAlert *tip = Common::alert4class(text, this))
        tip->show();
    ui->discountRateOrAmt->setText(Common::formatNumber(0));
    isShowAllBillDiscountTip = false;
    focusScan();
}

void AddSaleReturnBySale::showFullReductionTip(int mode)
{
    if (!isRelate || !isShowFullReductionTip || !(fullReduAmt > 0))
        return;
    const QString amount = Common::formatNumber(fullReduAmt);
    const QString text =
        mode == 1
            ? QStringLiteral("原单销售时触发满额减活动，并减免了 ") + amount +
                  QStringLiteral(
                      " 元，部分退货时，系统无法计入该部分金额，请退货时注意减退该部分金额。")
            : QStringLiteral("原单销售时触发满额减活动，并减免了 ") + amount +
                  QStringLiteral(
                      " 元，更改退货价格后，系统无法计入该部分金额，请退货时注意减退该部分金额。");
    fullReduAmt = 0;
    if (TamberlyAlert *tip = Common::alert4class(text, this))
        tip->show();
    isShowFullReductionTip = false;
    hideFullReductionBadge();
    focusScan();
}

void AddSaleReturnBySale::renumberLines()
{
    for (int row = 0; row < lineCount; ++row)
        ReturnRules::setCell(returnModel, row, Col::Ordinal, QString::number(row + 1));
}

void AddSaleReturnBySale::tableDoubleClick(const QModelIndex &index)
{
    const int r = index.row();
    if (cellText(returnModel, r, Col::ProductId).isEmpty())
        return;
    QJsonObject record{
        {QStringLiteral("ProductName"), cellText(returnModel, r, Col::ProductName)},
        {QStringLiteral("Count"), cellText(returnModel, r, Col::ReturnQuantity)},
        {QStringLiteral("ProductSalePrice"), cellNumber(returnModel, r, Col::Price)},
        {QStringLiteral("Discount"), cellText(returnModel, r, Col::DiscountRate)},
        {QStringLiteral("AfterDiscountAmt"), cellText(returnModel, r, Col::AfterDiscountPrice)},
        {QStringLiteral("TotalAmt"), cellText(returnModel, r, Col::Amount)},
        {QStringLiteral("SelectRow"), QString::number(r)},
        {QStringLiteral("NoReturnCount"), cellNumber(returnModel, r, Col::NoReturnCount)},
        {QStringLiteral("IsAllowDiscount"),
         cellText(returnModel, r, Col::IsAllowDiscount) == QLatin1String("1")},
        {QStringLiteral("BillType"), 2},
        {QStringLiteral("OriginalSalePrice"), cellNumber(returnModel, r, Col::OriginalSalePrice)},
        {QStringLiteral("isRelate"), isRelate},
        {QStringLiteral("DefaultProductEditSelect"), editSelect},
        {QStringLiteral("UnitRatio"), cellNumber(returnModel, r, Col::UnitRatio)},
        {QStringLiteral("UnitMainName"), cellText(returnModel, r, Col::MainUnitName)},
        {QStringLiteral("UnitName"), cellText(returnModel, r, Col::UnitName)},
    };
    if (cellNumber(returnModel, r, Col::UnitRatio) > 0)
        record.insert(QStringLiteral("Unit"), cellText(returnModel, r, Col::Unit));
    auto *editor = new SaleEditProduct(record, this);
    connect(editor, &SaleEditProduct::sendEditProductInfo, this,
            &AddSaleReturnBySale::confirmEditProductSaleInfo);
    connect(editor, &SaleEditProduct::removeProductRow, this,
            &AddSaleReturnBySale::removeSelectedRow);
    editor->show();
    editor->raise();
}
