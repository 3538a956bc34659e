// Products on the return screen: the discount object of a product or sale line, and the
// lines made without an original sale.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "StringUtil.h"

#include <QLineEdit>
#include <QtDebug>

QJsonObject AddSaleReturnBySale::queryDicountObj(QJsonObject product)
{
    if (product.value(QStringLiteral("QueryType")).toInt() == 2) {
        const QJsonObject own{
            {QStringLiteral("ProductId"), product.value(QStringLiteral("ProductId"))},
            {QStringLiteral("BarCode"), product.value(QStringLiteral("BarCode"))},
            {QStringLiteral("UnitId"), product.value(QStringLiteral("UnitId"))},
            {QStringLiteral("ClientId"), clientId},
            {QStringLiteral("ProductList"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("BarCode"), product.value(QStringLiteral("BarCode"))},
                 {QStringLiteral("ProductId"), product.value(QStringLiteral("ProductId"))},
                 {QStringLiteral("UnitId"), product.value(QStringLiteral("UnitId"))}}}}};
        const ServerReply reply =
            HttpClient::post(QStringLiteral("Product/QueryProductListDiscount"),
                             ServerRequest::make(own, ServerRequest::Session));
        if (!reply.ok) {
            // The line is still made, from what the product already says.
            Common::banner(3, reply.message, this);
            focusScan();
            qDebug() << "查询商品折扣失败" << reply.message;
            return product;
        }
        product.insert(QStringLiteral("DiscountObj"),
                       ReturnRules::discountObject(reply.dataObject()
                                                       .value(QStringLiteral("ProductList"))
                                                       .toArray()
                                                       .at(0)
                                                       .toObject()));
    }
    double rate = product.value(QStringLiteral("DiscountRate")).toDouble();
    const QJsonObject d = product.value(QStringLiteral("DiscountObj")).toObject();
    const int type = d.value(QStringLiteral("Type")).toInt();
    const bool allow = d.value(QStringLiteral("IsAllowDiscount")).toBool();
    if (!isRelate) {
        if (!clientId.isEmpty()) {
            if (allow) {
                const double salePrice =
                    product.value(QStringLiteral("ProductSalePrice")).toDouble();
                rate = 100;
                if (type == 6 && salePrice != 0)
                    rate = Common::formatNumber(d.value(QStringLiteral("ProductPrice")).toDouble() /
                                                salePrice * 100)
                               .toDouble();
            } else {
                rate = clientDiscountRate;
            }
        } else {
            rate = 100;
        }
    }
    product.insert(QStringLiteral("IsAllowDiscount"), allow);
    product.insert(QStringLiteral("DiscountRate"), rate);
    return product;
}

// ---- lines without an original sale

QString AddSaleReturnBySale::queryProductByObj(QJsonObject)
{
    return StringUtil::QJsonToQString(Json::answer(false, QString()));
}

QString AddSaleReturnBySale::preciseSearch(const QString &result, const QJsonObject &)
{
    return result;
}

bool AddSaleReturnBySale::queryProductCanPoint(const QString &, const QString &)
{
    return false;
}

void AddSaleReturnBySale::fillData(const QString &) {}

void AddSaleReturnBySale::confirmSelectProduct(QJsonObject) {}

void AddSaleReturnBySale::on_noCodeCash_returnPressed() {}
