#include "display/displaytext.h"

namespace DisplayText {

QString guest()
{
    return QStringLiteral("来宾");
}

QVector<int> columnWidths(int viewWidth)
{
    const int half = (viewWidth - 20) / 2;
    const int narrow = (2 * half) / 8;
    const int wide = (3 * half) / 8;
    return {half - narrow, narrow, narrow, wide, wide};
}

QString billMemberName(const QString &clientName)
{
    if (clientName == guest())
        return clientName;
    return QStringLiteral("***") + clientName.right(1);
}

QString topUpMemberName(const QString &name)
{
    if (name.size() <= 1)
        return name;
    return QString(name.size() - 1, QLatin1Char('*')) + name.right(1);
}

QString topUpCardNumber(const QString &card)
{
    if (card.size() <= 4)
        return card;
    return QString(card.size() - 4, QLatin1Char('*')) + card.right(4);
}

QString countText(double count, int countPlaces)
{
    // Every digit of the count at the till's quantity decimals, whatever its size (a
    // count cut to six digits shows 1000.125 kg as 1000.13), without trailing zeros.
    return Decimal::trimZeros(Decimal::round(count, countPlaces));
}

QString settlementAmount(UnitPrice amountDue, int fractionMode)
{
    return QStringLiteral("￥") + amountDue.roundedBy(fractionMode).text();
}

QString payAmount(Money charged)
{
    return QStringLiteral("￥") + charged.text();
}

} // namespace DisplayText
