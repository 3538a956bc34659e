// Products on the return screen: the discount object of a product or sale line, and the
// lines made without an original sale.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "clock.h"

#include "Lines/elescale.h"
#include "Lines/elescale_rules.h"
#include "Product/SelectProduct.h"
#include "Product/productlookup.h"

#include "Common.h"
#include "api/ProductApi.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"

#include <QLineEdit>
#include <QTableView>
#include <QtDebug>

using Col = TableModelFactory::ReturnCol;

// ---- lines without an original sale

ProductApi::Products AddSaleReturnBySale::preciseSearch(const ProductApi::Products &result,
                                                        const ScaleLabel &label)
{
    ProductApi::Products narrowed = result;
    narrowed.products = ScaleLabels::narrowToLabel(result.products, label);
    return narrowed;
}

bool AddSaleReturnBySale::queryProductCanPoint(const QString &productId, const QString &unitId)
{
    return ProductLookup::canPoint(productId, unitId);
}

void AddSaleReturnBySale::scanProduct(const QString &text)
{
    Common::updateScaleConfig();
    if (ShopSettings::current().isChain() || !ShopSettings::current().isScaleOn()) {
        fillData(controller->findProducts(text));
        return;
    }

    // A scale label: the whole code and the label's product code are both looked up.
    const QString code = text.trimmed();
    const ScaleLabel label = EleScale::getWEN(code);
    ProductApi::Products whole = controller->findProducts(code);
    const bool isLabel = label.isScaleProduct;
    ProductApi::Products weighed =
        preciseSearch(controller->findProducts(isLabel ? label.productCode : code), label);

    const auto canPoint = [this](const QString &productId, const QString &unitId) {
        return queryProductCanPoint(productId, unitId);
    };
    ProductLookup::markCanPoint(whole.products, canPoint);
    ProductLookup::markCanPoint(weighed.products, canPoint);
    if (EleScale::choose(whole.products, weighed.products, ui->scanBarcodeOrBillNo, this,
                         [this](const QJsonObject &chosen) { slot_ProFromEleScale(chosen); }))
        return;
    const QJsonArray &wholeFound = whole.products;
    const QJsonArray &weighedFound = weighed.products;
    // A code shaped like a label whose product code names no product is still a barcode:
    // when the whole code found a product, that product is returned.
    const bool useWeighed = isLabel && (!weighedFound.isEmpty() || wholeFound.isEmpty());
    fillData(useWeighed ? weighed : whole);
}

void AddSaleReturnBySale::fillData(const ProductApi::Products &answer)
{
    if (answer.ok) {
        const QJsonArray &products = answer.products;
        if (products.isEmpty()) {
            ui->scanBarcodeOrBillNo->setText(QStringLiteral("未找到匹配商品;"));
            focusScan();
        } else if (products.size() == 1) {
            QJsonObject product = products.first().toObject();
            product.insert(QStringLiteral("QueryType"),
                           product.value(QStringLiteral("isScaleProduct")).toBool() ? 2 : 1);
            confirmSelectProduct(product);
        } else {
            auto *picker =
                new SelectProduct(products, order.clientId, ui->scanBarcodeOrBillNo->text(),
                                  QStringLiteral("salereturn"), this);
            connect(picker, &SelectProduct::sendProductInfo, this,
                    &AddSaleReturnBySale::confirmSelectProduct);
            picker->show();
            picker->raise();
            picker->focusList();
        }
    } else {
        Common::banner(3, QStringLiteral("获取商品信息失败"), this);
        qDebug() << "获取商品信息失败" << answer.message;
    }
    Clock::singleShot(500, this, [this] { noProductTip(); });
}

void AddSaleReturnBySale::confirmSelectProduct(QJsonObject product)
{
    if (refuseWhileSaveUnsure())
        return;
    const Returns::LineRecord found = ReturnRecords::lineRecord(product);
    const int r = lines().find(found.productId, found.barCode);
    if (r >= 0) {
        // The same product again: its count grows and the line is priced again.
        const double count = found.scaleProduct ? found.weight : 1;
        Returns::ReturnLine l = lines().line(r);
        l.count = Quantity::fromText(Common::formatNumberByDigit(
            Decimal::read(l.count.text(ShopSettings::current().countPlaces())) + count,
            ShopSettings::current().countPlaces()));
        changeLine(r, Col::ReturnQuantity, l);
        ui->selectedProduct->setCurrentIndex(returnModel->index(r, 0));
        focusScan();
        return;
    }
    organizeSaleReturnData(controller->productForReturn(found, clientDiscountRate));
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
    organizeSaleReturnData(ReturnController::noCodeLine(Money::fromText(ui->noCodeCash->text()),
                                                        clientDiscountRate, noCodeProductId));
    ui->noCodeCash->clear();
    focusScan();
}
