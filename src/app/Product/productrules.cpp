#include "Product/productrules.h"

#include "Common.h"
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

QString pickerStockText(const PickerRecords::Hit &hit)
{
    if (hit.mainUnitName.isEmpty())
        return trimmedStock(hit.stock);
    // The stock is counted in the main unit; a hit sold by a larger unit is told in both.
    return Common::UnitMod(hit.stock, hit.unitRatio, hit.mainUnitName, hit.unitName);
}

QJsonObject searchRequest(const QString &key, const QString &clientId)
{
    return QJsonObject{{QStringLiteral("BarCode"), key},
                       {QStringLiteral("ClientId"), clientId},
                       {QStringLiteral("Type"), QStringLiteral("1")},
                       {QStringLiteral("SearchKey"), key}};
}

} // namespace ProductRules
