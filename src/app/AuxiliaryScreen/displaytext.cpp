/*
 * Turns names, card numbers, counts and amounts into the texts of the customer display, and a view
 * width into column widths. The functions keep no state of their own. settlementAmount and
 * payAmount both format the amount first and round that text by the given mode, so they start from
 * the same base and differ in the decimals they print.
 */
#include "AuxiliaryScreen/displaytext.h"

#include "Sale/checkoutrulesapp.h"

#include "AppProperty.h"
#include "Common.h"
#include "JsonRead.h"

#include <QJsonArray>
#include <QtMath>

namespace DisplayText {

QString guest()
{
    return QStringLiteral("来宾");
}

QVector<int> columnWidths(int viewWidth)
{
    // A view of 820 gives half 400, narrow 100 and wide 150, so the columns are 300, 100, 100, 150
    // and 150, together 800. Integer division can only make the sum smaller, never wider than the
    // view less 20.
    const int half = (viewWidth - 20) / 2;
    const int narrow = (2 * half) / 8;
    const int wide = (3 * half) / 8;
    return {half - narrow, narrow, narrow, wide, wide};
}

QString billMemberName(const QString &clientName)
{
    if (clientName == guest())
        return clientName;
    // Three stars whatever the length, so the text doesn't tell how long the name is.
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
    // One star for each hidden character: 6225881 becomes ***5881.
    return QString(card.size() - 4, QLatin1Char('*')) + card.right(4);
}

double billSaving(const QJsonObject &summary)
{
    const int rows = int(Json::number(summary, QStringLiteral("Row")));
    const QJsonArray lines = summary.value(QStringLiteral("sale")).toArray();
    double listTotal = 0;
    // The smaller of Row and the array's length ends the loop.
    for (int i = 0; i < rows && i < lines.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        listTotal += Json::number(line, QStringLiteral("Price")) *
                     Json::number(line, QStringLiteral("Count"));
    }
    // Lines of 3 at 10.00 and 1 at 5.50 list 35.50; with a TotalAmt of 32.00 the saving is 3.50.
    return Common::roundTo(listTotal - Json::number(summary, QStringLiteral("TotalAmt")), 2);
}

QString countText(double count)
{
    // Every digit of the count at the till's quantity decimals, whatever its size (a
    // count cut to six digits shows 1000.125 kg as 1000.13), without trailing zeros.
    return Common::complexRound(Common::formatNumberByDigit(count, AppProperty::CountPlace));
}

int roundingMode()
{
    return CheckoutRules::fractionMode(Common::getSysConfigValueByCode(QStringLiteral("Fraction")));
}

namespace {

double rounded(const QString &base, int mode)
{
    return CheckoutRules::roundDueAmt(base, mode).amount;
}

} // namespace

QString settlementAmount(double amountDue, int mode)
{
    return QStringLiteral("￥") +
           Common::formatNumber(rounded(Common::formatNumber(amountDue), mode));
}

QString payAmount(double amountDue, int mode)
{
    const QString base = Common::formatNumber(amountDue);
    const double r = rounded(base, mode);
    QString text;
    switch (mode) {
    case 2: // whole yuan
    case 4:
        text = QString::number(r, 'f', 0);
        break;
    case 3: // one decimal, cut: a whole amount stays whole
        text = Common::complexRound(Common::formatNumberByDigit(r, 1));
        break;
    case 5: // exactly one decimal
        text = Common::formatNumberByDigit(r, 1);
        break;
    default: // 1, and a rule that rounds nothing
        // The rounded value isn't used here; the formatted amount is shown as it is.
        text = base;
        break;
    }
    return QStringLiteral("￥") + text;
}

} // namespace DisplayText
