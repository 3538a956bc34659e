#include "SaleReturn/returnrules.h"

#include "AppProperty.h"
#include "Common.h"
#include "JsonRead.h"
#include "Sale/salepricing.h"

#include <QStandardItemModel>

#include <cmath>

namespace ReturnRules {

namespace {

const QString kBox = QStringLiteral(":/images/resource/images/checkBoxNormal.png");

// The limits of a count: above 0 and below a thousand million.
constexpr double kMaxCount = 1000000000.0;

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

double num(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toDouble();
}

bool isTicked(const QAbstractItemModel *model, int row)
{
    return cellText(model, row, Col::IsSelect) == QLatin1String("1");
}

} // namespace

QString amountText(double x)
{
    return Common::formatNumber(x);
}

QString countText(double x)
{
    return Common::formatNumberByDigit(x, AppProperty::CountPlace);
}

QString rateText(double x)
{
    return Common::formatNumberByDigit(x, 2);
}

QString numberText(double x)
{
    return QString::number(x, 'g', 6);
}

QJsonObject discountObject(const QJsonObject &server)
{
    static const char *const kept[] = {
        "Type",       "IsAllowDiscount",   "DiscountRate", "ProductPrice", "ActivityIsEffect",
        "ActivityId", "isHaveClientPrice", "isBindCoupon"};
    const QJsonObject typed = SalePricing::typedDiscountObj(server);
    QJsonObject out;
    for (const char *key : kept) {
        const QString k = QLatin1String(key);
        if (typed.contains(k))
            out.insert(k, typed.value(k));
    }
    return out;
}

QString cellText(const QAbstractItemModel *model, int row, int column)
{
    if (!model || row < 0 || row >= model->rowCount())
        return QString();
    return model->index(row, column).data().toString();
}

double cellNumber(const QAbstractItemModel *model, int row, int column)
{
    return cellText(model, row, column).toDouble();
}

void setCell(QStandardItemModel *model, int row, int column, const QString &text)
{
    if (QStandardItem *item = model->item(row, column))
        item->setText(text);
    else
        model->setItem(row, column, new QStandardItem(text));
}

QString lineAmountText(const QAbstractItemModel *model, int row)
{
    const double count = cellNumber(model, row, Col::ReturnQuantity);
    const double price = cellNumber(model, row, Col::Price);
    const double after = cellNumber(model, row, Col::AfterDiscountPrice);
    const QModelIndex sold = model->index(row, Col::SaleCount);
    const QVariant charged = sold.data(ChargedFenRole);
    if (charged.isValid() &&
        Money::fromYuan(price) == Money::fromYuan(cellNumber(model, row, Col::AfterPrice)) &&
        Money::fromYuan(after) == Money::fromYuan(cellNumber(model, row, Col::OriginalSalePrice)))
        return Returns::shareOfLine(Money::fromFen(charged.toLongLong()),
                                    Money::fromFen(sold.data(UnrefundedFenRole).toLongLong()),
                                    cellNumber(model, row, Col::SaleCount),
                                    cellNumber(model, row, Col::NoReturnCount), count,
                                    AppProperty::CountPlace)
            .text();
    return SalePricing::lineAmount(count, price, cellNumber(model, row, Col::DiscountRate), after);
}

void writeLine(QStandardItemModel *model, const ReturnState &state, const QJsonObject &product,
               bool memberBound, double freePointRule)
{
    const int r = state.lineCount;
    auto set = [&](int column, const QString &text) { setCell(model, r, column, text); };

    if (state.isRelate) {
        const double left = num(product, "NoReturnCount");
        const double sold = num(product, "SaleCount");
        const double paid = num(product, "DiscountPrice");
        // What the line was charged, and what of it is not refunded yet; a server that
        // does not say is taken to have refunded the returned units' share.
        const Money charged = product.contains(QStringLiteral("SaleAmt"))
                                  ? Money::fromYuan(num(product, "SaleAmt"))
                                  : Money::times(paid, sold);
        const Money unrefunded =
            product.contains(QStringLiteral("NoReturnAmt"))
                ? Money::fromYuan(num(product, "NoReturnAmt"))
                : Returns::shareOfLine(charged, charged, sold, sold, left, AppProperty::CountPlace);
        auto *box = new QStandardItem(QIcon(kBox), QString());
        model->setItem(r, Col::Ordinal, box);
        set(Col::ReturnQuantity, countText(left));
        set(Col::Price, amountText(num(product, "SalePrice")));
        set(Col::DiscountRate, rateText(num(product, "DiscountRate")));
        set(Col::AfterDiscountPrice, amountText(paid));
        set(Col::Amount,
            Returns::shareOfLine(charged, unrefunded, sold, left, left, AppProperty::CountPlace)
                .text());
        set(Col::PointRule, numberText(num(product, "PointRule")));
        set(Col::OriginalSalePrice, amountText(paid));
        // Counts keep their own decimals: with three, 1.235 left must not read 1.24.
        set(Col::NoReturnCount, countText(left));
        set(Col::AfterPrice, amountText(num(product, "SalePrice")));
        set(Col::DiscountAmt, amountText(num(product, "DiscountAmt")));
        set(Col::SaleCount, countText(sold));
        model->item(r, Col::SaleCount)->setData(charged.fen(), ChargedFenRole);
        model->item(r, Col::SaleCount)->setData(unrefunded.fen(), UnrefundedFenRole);
        set(Col::FavType, QString::number(product.value(QStringLiteral("FavType")).toInt()));
        set(Col::Unit, str(product, "UnitName"));
        set(Col::UnitRatio, numberText(num(product, "UnitRatio")));
        set(Col::MainUnitName, str(product, "MainName"));
        set(Col::UnitName, str(product, "UnitName"));
    } else {
        const double ratio = num(product, "UnitRatio");
        if (ratio > 0) {
            set(Col::UnitRatio, numberText(ratio));
            set(Col::MainUnitName, str(product, "UnitMainName"));
            set(Col::UnitName, str(product, "UnitName"));
        } else {
            set(Col::UnitRatio, QString());
        }
        set(Col::Unit, str(product, "UnitName"));

        const double listPrice = num(product, "ProductSalePrice");
        const QJsonObject d = product.value(QStringLiteral("DiscountObj")).toObject();
        const int type = d.value(QStringLiteral("Type")).toInt();
        // The rate the price is taken at, or none for a price of its own.
        double rate = num(product, "DiscountRate");
        bool byRate = true;
        QString after = amountText(listPrice * rate / 100);
        if (memberBound && type == 6) {
            after = amountText(num(d, "ProductPrice"));
            byRate = false;
        }
        const QJsonValue fixed = product.value(QStringLiteral("AfterDicountPrice"));
        if (!fixed.isUndefined() && !fixed.isNull()) {
            after = amountText(fixed.toDouble());
            byRate = false;
        }
        if (memberBound && type == 7 && d.value(QStringLiteral("IsAllowDiscount")).toBool()) {
            rate = num(d, "DiscountRate");
            after = amountText(rate * listPrice / 100);
            byRate = true;
        }
        // A product priced 0 is given away whole: its discount reads 100 %, not a
        // division by zero. A rate shows as it is (the member's 88, not the 87.97 its
        // rounded price gives), and the line is priced as the sale screen prices it.
        if (listPrice == 0)
            rate = 100;
        else if (!byRate)
            rate = after.toDouble() / listPrice * 100;
        const double count = num(product, "Count");
        const bool canPoint = product.value(QStringLiteral("CanPoint")).toBool();

        set(Col::Ordinal, QString::number(r + 1));
        set(Col::ReturnQuantity, countText(count));
        set(Col::Price, amountText(listPrice));
        set(Col::Amount, SalePricing::lineAmount(count, listPrice, rate, after.toDouble()));
        set(Col::PointRule, numberText(canPoint ? freePointRule : 0));
        set(Col::OriginalSalePrice, amountText(listPrice));
        set(Col::NoReturnCount, countText(-1));
        set(Col::CanPoint, canPoint ? QStringLiteral("1") : QStringLiteral("0"));
        set(Col::DiscountAmt, QStringLiteral("0"));
        set(Col::SaleCount, countText(count));
        set(Col::DiscountRate, rateText(rate));
        model->item(r, Col::DiscountRate)->setTextAlignment(Qt::AlignCenter);
        set(Col::AfterDiscountPrice, after);
    }

    model->item(r, Col::Ordinal)->setTextAlignment(Qt::AlignCenter);
    set(Col::BarCode, str(product, "BarCode"));
    set(Col::ProductName, str(product, "ProductName"));
    model->item(r, Col::Price)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model->item(r, Col::Amount)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set(Col::ProductId, str(product, "ProductId"));
    set(Col::UnitId, str(product, "UnitId"));
    set(Col::SaleDetailId, str(product, "Id"));
    set(Col::IsSelect, QStringLiteral("0"));
    set(Col::IsAllowDiscount, product.value(QStringLiteral("IsAllowDiscount")).toBool()
                                  ? QStringLiteral("1")
                                  : QStringLiteral("0"));
}

bool validateNumber(const QAbstractItemModel *model, int row, QString *failure)
{
    auto fail = [failure](const char *text) {
        if (failure)
            *failure = QString::fromUtf8(text);
        return false;
    };
    const QString count = cellText(model, row, Col::ReturnQuantity);
    if (count.isEmpty())
        return fail("数量不能为空");
    if (cellText(model, row, Col::Amount).isEmpty())
        return fail("金额不能为空");
    if (cellText(model, row, Col::Price).isEmpty())
        return fail("单价不能为空");
    const double n = count.toDouble();
    if (n <= 0 || n >= kMaxCount)
        return fail("数量必须大于0小于10亿");
    const double left = cellNumber(model, row, Col::NoReturnCount);
    // Both counts carry the same decimals; compared at those decimals, not past them.
    const double scale = std::pow(10.0, AppProperty::CountPlace);
    if (left != -1 && std::llround(n * scale) > std::llround(left * scale))
        return fail("退货数量大于未退货数量");
    return true;
}

bool anyTicked(const QAbstractItemModel *model, int lineCount)
{
    for (int row = 0; row < lineCount; ++row) {
        if (isTicked(model, row))
            return true;
    }
    return false;
}

bool allTicked(const QAbstractItemModel *model, int lineCount)
{
    for (int row = 0; row < lineCount; ++row) {
        if (!isTicked(model, row))
            return false;
    }
    return true;
}

LineTotals lineTotals(const QAbstractItemModel *model, int lineCount)
{
    LineTotals t;
    for (int row = 0; row < lineCount; ++row) {
        t.amount += Money::fromYuan(cellNumber(model, row, Col::Amount));
        t.count += cellNumber(model, row, Col::ReturnQuantity);
    }
    t.count = Common::roundTo(t.count, AppProperty::CountPlace);
    return t;
}

double afterReduction(double total, const QString &text, int reductionByAmount)
{
    if (text.isEmpty())
        return total;
    const double value = text.toDouble();
    return reductionByAmount == 1 ? total - value : value * total / 100;
}

QString refundText(double total, const QString &text, const ReturnState &state)
{
    return Common::formatNumberByDigit(
        afterReduction(total - state.fullReduAmt, text, state.reductionByAmount),
        AppProperty::PriceDecimalDigits);
}

bool reductionTooLarge(double total, const QString &text, int reductionByAmount)
{
    return reductionByAmount == 1 && Money::fromYuan(total) < Money::fromYuan(text.toDouble());
}

QString pointsText(const QAbstractItemModel *model, const ReturnState &state, double total,
                   const QString &reductionText)
{
    if (state.clientId.isEmpty())
        return QString();
    double base = 0;
    double rule = 0;
    if (state.isRelate) {
        for (int row = 0; row < state.lineCount; ++row) {
            const double lineRule = cellNumber(model, row, Col::PointRule);
            if (lineRule <= 0)
                continue;
            base += cellNumber(model, row, Col::AfterDiscountPrice) *
                    cellNumber(model, row, Col::ReturnQuantity);
            rule = lineRule;
        }
        if (state.fullReduAmt > 0)
            base -= state.fullReduAmt;
    } else {
        for (int row = 0; row < state.lineCount; ++row) {
            if (Json::flag(QJsonValue(cellText(model, row, Col::CanPoint))))
                base += cellNumber(model, row, Col::Amount);
        }
        rule = state.pointRule;
    }

    if (state.reductionByAmount == 1) {
        const double value = reductionText.isEmpty() ? 0 : reductionText.toDouble();
        // Nothing to share the reduction over: no points to take back.
        if (total == 0)
            return QStringLiteral("0");
        base -= base / total * value;
    } else {
        const double value = reductionText.isEmpty() ? 100 : reductionText.toDouble();
        base = value * base / 100;
    }

    const bool counts = state.isRelate ? base > 0 : rule > 0;
    if (!counts || rule <= 0)
        return QStringLiteral("0");
    // A base that is a whole number of rules must not fall one short through binary
    // fractions (24.000000001 / 2 is 12, and so is 23.9999999999 / 2).
    const double points = std::floor(base / rule + 1e-9);
    if (points <= 0)
        return QStringLiteral("0");
    return Common::formatNumberByDigit(points, 0);
}

} // namespace ReturnRules
