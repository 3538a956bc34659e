/*
 * Turns a scanned code into a Found that tells the screen what to do next. A chain shop, or a shop
 * without its scale switched on, asks one question and outcomeOf sorts the answer. Otherwise the
 * code is asked for twice, whole and as a scale label, each product found is asked about points,
 * and the two lists are merged into one outcome. A question without an answer ends the scan at
 * once through unansweredOf.
 */
#include "Product/productscan.h"

#include "Common.h"
#include "JsonRead.h"
#include "Lines/elescale_rules.h"
#include "api/ProductApi.h"
#include "settings/shopsettings.h"

#include <QJsonObject>
#include <QtDebug>

namespace ProductScan {

namespace {

// An answered query with no products keeps Found's default kind, NotFound.
Found outcomeOf(const ProductApi::Products &answer)
{
    Found out;
    out.products = answer.products;
    if (!answer.ok) {
        out.kind = Found::Failed;
        out.message = answer.message;
    } else if (answer.products.size() == 1) {
        out.kind = Found::One;
    } else if (answer.products.size() > 1) {
        out.kind = Found::Several;
    }
    return out;
}

Found unansweredOf(const QString &message, bool labelAsked)
{
    Found out;
    out.kind = Found::Failed;
    out.message = message;
    out.unanswered = true;
    out.labelAsked = labelAsked;
    return out;
}

} // namespace

Found find(const QString &typed, const QString &clientId, Screen screen)
{
    const QString code = typed.trimmed();
    Common::updateScaleConfig();
    const auto ask = [&](const QString &key) {
        const ProductApi::Products answer = screen == Screen::Sale
                                                ? ProductApi::lookup(key, clientId)
                                                : ProductApi::lookupForReturn(key, clientId);
        if (!answer.ok)
            qWarning().noquote() << "获取商品信息失败" << answer.message;
        return answer;
    };
    // The return screen has always sent a plain code as it was typed.
    if (ShopSettings::current().isChain() || !ShopSettings::current().isScaleOn())
        return outcomeOf(ask(screen == Screen::Sale ? code : typed));

    // Scale labels: the whole code and the label's product code are both asked for. The
    // sale screen reads the label as it was typed, the return screen without blanks.
    const ScaleLabel label = ScaleLabels::parse(screen == Screen::Sale ? typed : code);
    ProductApi::Products whole = ask(code);
    // Only a missing answer stops here. A refusal is carried along and becomes Failed if this
    // answer is the one used at the end.
    if (whole.unanswered)
        return unansweredOf(whole.message, false);
    ProductApi::Products weighed = ask(label.isScaleProduct ? label.productCode : code);
    if (weighed.unanswered)
        return unansweredOf(weighed.message, true);
    qDebug().noquote() << "扫描选择商品" << label.productCode << label.productAmt.text()
                       << label.productWeight;
    weighed.products = ScaleLabels::narrowToLabel(weighed.products, label);

    for (QJsonArray *found : {&whole.products, &weighed.products}) {
        // Each product costs one question to the server. The object is a copy, so it is written
        // back once CanPoint is in it.
        for (int i = 0; i < found->size(); ++i) {
            QJsonObject hit = found->at(i).toObject();
            const ProductApi::Answer reply =
                ProductApi::earnsPoints(Json::text(hit, QStringLiteral("ProductId")),
                                        Json::text(hit, QStringLiteral("UnitId")));
            if (reply.unanswered)
                return unansweredOf(reply.message, true);
            if (!reply.ok)
                qWarning().noquote() << "查询商品是否支持积分失败:" + reply.message;
            hit.insert(QStringLiteral("CanPoint"), reply.yes);
            (*found)[i] = hit;
        }
    }

    Found out;
    if (!whole.products.isEmpty() && !weighed.products.isEmpty()) {
        out.kind = Found::ChooseWeighed;
        out.products = whole.products;
        out.weighed = weighed.products;
    } else {
        // A code shaped like a label that names no weighed product is an ordinary barcode.
        const bool useWeighed =
            label.isScaleProduct && (!weighed.products.isEmpty() || whole.products.isEmpty());
        out = outcomeOf(useWeighed ? weighed : whole);
    }
    // Set last, because outcomeOf returns a fresh Found in which it is false.
    out.labelAsked = true;
    return out;
}

} // namespace ProductScan
