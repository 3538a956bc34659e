// Changing and removing lines of the bill: the clicks on the sale table, the line
// editor opened on a line and what it sends back, the delete button and the removal of
// a line. The arithmetic is the pricing's (salepricing.h); this file keeps the clicks,
// the editor, the focus, the buttons and the customer display.

#include "Lines/saleeditproduct.h"
#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salecontroller.h"
#include "Widgets/settlepanel.h"
#include "sale/salepricing.h"

#include "Widgets/tablemodelfactory.h"

#include "HttpClient.h"
#include "Session.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtDebug>

namespace {

using Col = TableModelFactory::SaleCol;

} // namespace

void Sale::tableClick(QModelIndex index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    setDeleteButtonEnabled(true);

    // A click repeats when it hits the row of the click before it; the very first
    // click after the window opened never does.
    if (prevClickedRow == -1) {
        prevClickedRow = row;
    } else {
        if (clickedRow != -1)
            prevClickedRow = clickedRow;
        clickedRow = row;
    }
    const bool repeated = clickedRow != -1 && clickedRow == prevClickedRow;

    const bool allowDiscount = order.bill().line(row).isAllowDiscount;
    if (Session::current().can(Session::Perm::ModProductPrice) && allowDiscount) {
        if (index.column() == Col::DiscountRate)
            editSelectMode = 2;
        else if (index.column() == Col::AfterDiscountPrice)
            editSelectMode = 3;
        else
            editSelectMode = 1;
    } else {
        editSelectMode = 1;
    }

    if (!repeated)
        return;
    if (row < order.saleRowCount) {
        tableDoubleClick(index);
    } else {
        on_ScanProduct_Key_clicked();
        setDeleteButtonEnabled(false);
    }
}

void Sale::tableDoubleClick(QModelIndex index)
{
    if (refuseWhileSaveUnsure())
        return;
    const int row = index.row();
    const BillLine &line = order.bill().line(row);
    const QString productId = line.productId;
    if (!index.isValid() || productId.isEmpty() || row >= order.saleRowCount)
        return;
    order.isAllowNegativeInventory =
        ShopSettings::current().configInt(QStringLiteral("IsAllowNegativeInventory"));

    // The bill's quantity of the product in main units, over all its lines: the same
    // rule as every other stock test of the bill.
    const double billed =
        SalePricing::getProductCountInBill(order.bill(), pricingState(), productId);
    // The editor reads the count, the rate and the prices as the table shows them.
    const QJsonObject record{
        {QStringLiteral("ProductId"), productId},
        {QStringLiteral("ProductName"), line.productName},
        {QStringLiteral("Unit"), line.unit},
        {QStringLiteral("UnitRatio"), line.unitRatio},
        {QStringLiteral("MainUnitName"), line.mainUnitName},
        {QStringLiteral("UnitName"), line.unitName},
        {QStringLiteral("Count"), line.text(Col::Quantity)},
        {QStringLiteral("ProductSalePrice"), line.listPrice().yuan()},
        {QStringLiteral("Discount"), line.text(Col::DiscountRate)},
        {QStringLiteral("AfterDiscountAmt"), line.text(Col::AfterDiscountPrice)},
        {QStringLiteral("TotalAmt"), line.text(Col::Amount)},
        {QStringLiteral("CurStoreCount"), line.curStoreCount},
        {QStringLiteral("UnitCount"), billed},
        {QStringLiteral("IsAllowNegativeInventory"), order.isAllowNegativeInventory},
        {QStringLiteral("IsAllowDiscount"), line.isAllowDiscount},
        {QStringLiteral("NoCodeProductId"), order.noCodeProductId},
        {QStringLiteral("SelectRow"), QString::number(row)},
        {QStringLiteral("BillType"), 1},
        {QStringLiteral("DefaultProductEditSelect"), editSelectMode},
    };
    editSelectMode = 0;

    auto *editor = new SaleEditProduct(record, this);
    editor->keepListPrice(line.listPrice());
    connect(editor, &SaleEditProduct::sendEditProductInfo, this, &Sale::confirmEditProductSaleInfo);
    connect(editor, &SaleEditProduct::removeProductRow, this, &Sale::removeSelectedRow);
    editor->show();
    editor->raise();
}

void Sale::confirmEditProductSaleInfo(QJsonObject edit)
{
    tellDisplay(DisplayEvent::LineEdited());
    const SalePricing::Outcome out =
        SalePricing::applyLineEdit(order.bill(), pricingState(), ProductRecords::lineEdit(edit));
    if (!out.applied)
        qWarning().noquote() << "line edit not applied, row:"
                             << edit.value(QStringLiteral("SelectRow")).toString();
    showPricingOutcome(out);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

void Sale::removeSelectedRow(QString row)
{
    if (refuseWhileSaveUnsure())
        return;
    bool ok = false;
    const int r = row.trimmed().toInt(&ok);
    if (!ok || r < 0 || r >= order.saleRowCount) {
        qWarning().noquote() << "no line to remove at" << row;
        return;
    }

    const SalePricing::Outcome out = controller->removeLine(r);
    showPricingOutcome(out);

    if (out.billEmptied) {
        // The emptied bill has no discount nor offer left to show.
        ui->discountRateOrAmt->clear();
        ui->settlePanel->hideFullReduction();
        setDeleteButtonEnabled(false);
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    if (out.billEmptied && !order.clientId.isEmpty())
        confirmEmptyClient();
    tellDisplay(DisplayEvent::LineRemoved{r});
}

void Sale::on_deleteSelectBtn_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    const int row = ui->selectedProduct->currentIndex().row();
    if (row >= 0 && row < order.saleRowCount && !order.bill().line(row).productId.isEmpty())
        removeSelectedRow(QString::number(row));
    if (order.count().isZero())
        order.chosenCoupons.clear();
}
