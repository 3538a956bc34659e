#include "Product/productrules.h"

#include "Common.h"
#include "JsonRead.h"
#include "money.h"

#include <QStringList>

#include <cmath>

namespace ProductRules {

namespace {

// Every digit a stock may carry, without trailing zeros.
QString plain(double x)
{
    return Common::complexRound(Common::formatNumberByDigit(x, 6));
}

} // namespace

int pageCount(int count, int pageSize)
{
    if (count <= 0 || pageSize <= 0)
        return 0;
    return count / pageSize + (count % pageSize ? 1 : 0);
}

QString listPriceText(const UnitPrice &price)
{
    // Every digit the price carries (three price digits run below the fen), without
    // trailing zeros, then read to the fen.
    return Money::fromText(Decimal::trimZeros(price.text(6))).text();
}

QString trimmedStock(double stock)
{
    return Common::complexRound(Common::formatNumberByDigit(stock, 2));
}

QString unitStockText(double mainStock, double ratio, const QString &mainUnit,
                      const QString &chosenUnit)
{
    if (ratio <= 1)
        return trimmedStock(mainStock);
    // Whole main units split into whole second units; what is left of them and of the
    // last main unit stays in main units. Every part keeps the stock's sign.
    const double whole = std::trunc(mainStock);
    const double fraction = mainStock - whole;
    const qint64 boxes = static_cast<qint64>(std::trunc(whole / ratio));
    const double rest = fraction + (whole - static_cast<double>(boxes) * ratio);
    const QString restText = plain(rest);
    if (restText == QLatin1String("0"))
        return QString::number(boxes) + chosenUnit;
    if (boxes == 0)
        return restText + mainUnit;
    return QString::number(boxes) + chosenUnit + restText + mainUnit;
}

QString matchCountText(int count)
{
    return count >= 50 ? QStringLiteral("50+") : QString::number(count);
}

bool outOfStock(const QString &mode, double stock, bool negativeAllowed)
{
    return mode == QLatin1String("sale") && stock <= 0 && !negativeAllowed;
}

QString pickerStockText(const QJsonObject &hit)
{
    const QString mainUnit = Json::text(hit, QStringLiteral("MainUnitName"));
    const double stock = Json::number(hit, QStringLiteral("CurStoreCount"));
    if (mainUnit.isEmpty())
        return trimmedStock(stock);
    // The stock is counted in the main unit; a hit sold by a larger unit is told in both.
    return Common::UnitMod(stock, Json::number(hit, QStringLiteral("UnitRatio")), mainUnit,
                           Json::text(hit, QStringLiteral("UnitName")));
}

QJsonObject searchRequest(const QString &key, const QString &clientId)
{
    return QJsonObject{{QStringLiteral("BarCode"), key},
                       {QStringLiteral("ClientId"), clientId},
                       {QStringLiteral("Type"), QStringLiteral("1")},
                       {QStringLiteral("SearchKey"), key}};
}

QJsonObject productInfo(const QJsonObject &hit, bool canPoint)
{
    const auto textOf = [&hit](const char *key) { return Json::text(hit, QLatin1String(key)); };
    const auto numberOf = [&hit](const char *key) { return Json::number(hit, QLatin1String(key)); };
    return QJsonObject{
        {QStringLiteral("ProductId"), textOf("ProductId")},
        {QStringLiteral("UnitId"), textOf("UnitId")},
        {QStringLiteral("UnitName"), textOf("UnitName")},
        {QStringLiteral("UnitRatio"), numberOf("UnitRatio")},
        {QStringLiteral("MainUnitName"), textOf("MainUnitName")},
        {QStringLiteral("MainUnitId"), textOf("MainUnitId")},
        {QStringLiteral("BarCode"), textOf("BarCode")},
        {QStringLiteral("ProductName"), textOf("ProductName")},
        // A price that is no number goes on as it came: the sale screen refuses the line
        // rather than sell it at 0.
        {QStringLiteral("ProductSalePrice"),
         Json::isNumber(hit.value(QStringLiteral("ProductSalePrice")))
             ? QJsonValue(numberOf("ProductSalePrice"))
             : hit.value(QStringLiteral("ProductSalePrice"))},
        {QStringLiteral("CurStoreCount"), numberOf("CurStoreCount")},
        {QStringLiteral("Discount"), QString()},
        {QStringLiteral("ProductRemark"), QString()},
        {QStringLiteral("QueryType"), 2},
        {QStringLiteral("CanPoint"), canPoint},
    };
}

} // namespace ProductRules
