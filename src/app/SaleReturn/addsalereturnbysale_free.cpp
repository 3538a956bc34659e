// Products on the return screen: the discount object of a product or sale line, and the
// lines made without an original sale.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "clock.h"

#include "Lines/elescale.h"
#include "Lines/elescale_rules.h"
#include "Product/SelectProduct.h"
#include "Product/productlookup.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/ProductApi.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtDebug>

using Col = TableModelFactory::ReturnCol;

namespace {

// The rate a member price ("ProductPrice" of `offer`) gives against the product's own
// price, to the hundredth of a percent.
Rate memberPriceRate(const QJsonObject &product, const QJsonObject &offer)
{
    return Rate::fromPercent(
        Returns::priceRate(Json::money(offer, QStringLiteral("ProductPrice")),
                           Json::money(product, QStringLiteral("ProductSalePrice"))));
}

} // namespace

QJsonObject AddSaleReturnBySale::queryDicountObj(QJsonObject product)
{
    if (product.value(QStringLiteral("QueryType")).toInt() == 2) {
        const ServerReply reply = ProductApi::promotionForReturn(product, order.clientId);
        if (!reply.ok) {
            // The line is still made, from what the product already says.
            Common::banner(3, reply.message, this);
            focusScan();
            qDebug() << "查询商品折扣失败" << reply.message;
            return product;
        }
        const QJsonObject first =
            reply.dataObject().value(QStringLiteral("ProductList")).toArray().at(0).toObject();
        product.insert(QStringLiteral("DiscountObj"),
                       ProductRecords::promotionJson(ProductRecords::promotion(first),
                                                     SalePricing::Promotion::ReturnKeys));
    }
    Rate rate = Rate::fromPercent(product.value(QStringLiteral("DiscountRate")).toDouble());
    const QJsonObject d = product.value(QStringLiteral("DiscountObj")).toObject();
    const int type = d.value(QStringLiteral("Type")).toInt();
    const bool allow = d.value(QStringLiteral("IsAllowDiscount")).toBool();
    if (!order.isRelate) {
        if (!order.clientId.isEmpty()) {
            if (allow) {
                rate = type == 6 ? memberPriceRate(product, d) : Rate::full();
            } else {
                rate = clientDiscountRate;
            }
        } else {
            rate = Rate::full();
        }
    }
    product.insert(QStringLiteral("IsAllowDiscount"), allow);
    product.insert(QStringLiteral("DiscountRate"), rate.percent());
    return product;
}

// ---- lines without an original sale

ProductApi::Products AddSaleReturnBySale::queryProductByObj(QJsonObject request)
{
    ProductApi::Products found = ProductApi::byBarcode(request);
    if (!found.ok)
        qWarning().noquote() << "查询商品失败:" << found.message;
    ProductRecords::readSingleHitPromotion(found.products, SalePricing::Promotion::ReturnKeys);
    return found;
}

ProductApi::Products AddSaleReturnBySale::preciseSearch(const ProductApi::Products &result,
                                                        const QJsonObject &label)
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
    QJsonObject request{{QStringLiteral("BarCode"), text},
                        {QStringLiteral("ClientId"), order.clientId},
                        {QStringLiteral("ContactId"), Session::current().login().ContactId},
                        {QStringLiteral("Type"), QStringLiteral("1")},
                        {QStringLiteral("SearchKey"), text}};
    if (ShopSettings::current().isChain() || !ShopSettings::current().isScaleOn()) {
        fillData(queryProductByObj(request));
        return;
    }

    // A scale label: the whole code and the label's product code are both looked up.
    const QString code = text.trimmed();
    const QJsonObject label = EleScale::getWEN(code);
    request.insert(QStringLiteral("BarCode"), code);
    request.insert(QStringLiteral("SearchKey"), code);
    ProductApi::Products whole = queryProductByObj(request);
    const bool isLabel = label.value(QStringLiteral("isScaleProduct")).toBool();
    if (isLabel) {
        const QString productCode = Json::text(label, QStringLiteral("ProductCode"));
        request.insert(QStringLiteral("BarCode"), productCode);
        request.insert(QStringLiteral("SearchKey"), productCode);
    }
    ProductApi::Products weighed = preciseSearch(queryProductByObj(request), label);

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
    const double count = product.value(QStringLiteral("isScaleProduct")).toBool()
                             ? Json::number(product, QStringLiteral("ProductWeight"))
                             : 1;
    const QString productId = Json::text(product, QStringLiteral("ProductId"));
    const QString barCode = Json::text(product, QStringLiteral("BarCode"));
    const int r = lines().find(productId, barCode);
    if (r >= 0) {
        // The same product again: its count grows and the line is priced again.
        Returns::ReturnLine l = lines().line(r);
        l.count = Quantity::fromText(Common::formatNumberByDigit(
            Decimal::read(l.count.text(ShopSettings::current().countPlaces())) + count,
            ShopSettings::current().countPlaces()));
        changeLine(r, Col::ReturnQuantity, l);
        ui->selectedProduct->setCurrentIndex(returnModel->index(r, 0));
        focusScan();
        return;
    }

    product = queryDicountObj(product);
    product.insert(QStringLiteral("Count"), count);
    Rate rate = Rate::full();
    if (!order.isRelate && product.value(QStringLiteral("IsAllowDiscount")).toBool()) {
        if (int(Json::number(product, QStringLiteral("Type"))) == 6) {
            // A member price is a member's: a guest gets the product's own price.
            if (!order.clientId.isEmpty())
                rate = memberPriceRate(product, product);
        } else {
            rate = clientDiscountRate;
        }
    }
    product.insert(QStringLiteral("DiscountRate"), rate.percent());
    // The picker names the main unit "MainUnitName"; the line reads "UnitMainName".
    if (!product.contains(QStringLiteral("UnitMainName")))
        product.insert(QStringLiteral("UnitMainName"),
                       product.value(QStringLiteral("MainUnitName")));
    organizeSaleReturnData(product);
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
    const QJsonObject line{
        {QStringLiteral("BarCode"), QString()},
        {QStringLiteral("ProductName"), QStringLiteral("无码退货")},
        {QStringLiteral("Count"), 1},
        {QStringLiteral("ProductSalePrice"), Money::fromText(ui->noCodeCash->text()).yuan()},
        {QStringLiteral("DiscountRate"), clientDiscountRate.percent()},
        {QStringLiteral("ProductId"), noCodeProductId},
        {QStringLiteral("UnitId"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
        {QStringLiteral("Id"), QString()},
        {QStringLiteral("IsAllowDiscount"), true},
        {QStringLiteral("CanPoint"),
         ShopSettings::current().configInt(QStringLiteral("IsAllowPointNoCode")) == 1},
    };
    organizeSaleReturnData(line);
    ui->noCodeCash->clear();
    focusScan();
}
