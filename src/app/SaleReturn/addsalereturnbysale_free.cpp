// Products on the return screen without an original sale: what a scan found shown, the
// pickers for several products or a scale label, and the no-code price. What becomes of
// the lines is the controller's.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "clock.h"

#include "Lines/elescale.h"
#include "Product/SelectProduct.h"

#include "Common.h"
#include "api/productrecords.h"
#include "api/returnrecords.h"

#include <QLineEdit>
#include <QTableView>
#include <QtDebug>

// ---- lines without an original sale

void AddSaleReturnBySale::scanProduct(const QString &text)
{
    showScan(controller->scanProduct(text));
}

void AddSaleReturnBySale::showScan(const ReturnController::ProductScan &scan)
{
    using Scan = ReturnController::ProductScan;
    switch (scan.kind) {
    case Scan::ChooseWeighed:
        // The cashier's choice comes back as the one product a scan found.
        EleScale::choose(ProductRecords::rows(scan.products), ProductRecords::rows(scan.weighed),
                         ui->scanBarcodeOrBillNo, this, [this](const QJsonObject &chosen) {
                             Scan one;
                             one.kind = Scan::One;
                             one.product = ReturnRecords::scannedProduct(chosen);
                             showScan(one);
                         });
        return;
    case Scan::Failed:
        Common::banner(3, QStringLiteral("获取商品信息失败"), this);
        qDebug() << "获取商品信息失败" << scan.message;
        break;
    case Scan::NotFound:
        ui->scanBarcodeOrBillNo->setText(QStringLiteral("未找到匹配商品;"));
        focusScan();
        break;
    case Scan::One:
        takeProduct(scan.product);
        break;
    case Scan::Several: {
        auto *picker =
            new SelectProduct(ProductRecords::rows(scan.products), order.clientId,
                              ui->scanBarcodeOrBillNo->text(), QStringLiteral("salereturn"), this);
        connect(picker, &SelectProduct::sendProductInfo, this,
                &AddSaleReturnBySale::confirmSelectProduct);
        picker->show();
        picker->raise();
        picker->focusList();
        break;
    }
    }
    Clock::singleShot(500, this, [this] { noProductTip(); });
}

void AddSaleReturnBySale::confirmSelectProduct(QJsonObject product)
{
    takeProduct(ReturnRecords::lineRecord(product));
}

void AddSaleReturnBySale::takeProduct(const Returns::LineRecord &found)
{
    if (refuseWhileSaveUnsure())
        return;
    const ReturnController::LineChange change =
        controller->addProduct(found, controller->memberRate());
    if (change.added) {
        showNewLine(change.row);
    } else {
        showLineChange(change);
        ui->selectedProduct->setCurrentIndex(returnModel->index(change.row, 0));
    }
    focusScan();
}

void AddSaleReturnBySale::on_noCodeCash_returnPressed()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    // A price without a product is a line without a sale: against a sale it has no place.
    if (ui->noCodeCash->text().isEmpty() || order.isRelate) {
        focusScan();
        return;
    }
    showNewLine(controller->addNoCodeAmount(Money::fromText(ui->noCodeCash->text()),
                                            controller->memberRate(), noCodeProductId));
    ui->noCodeCash->clear();
    focusScan();
}
