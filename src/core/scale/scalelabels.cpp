#include "scale/scalelabels.h"

#include <QtGlobal>

namespace {

// The characters of `rest` at the positions of the first run of `mark` in `rule`. The
// run starts at the rule's first `mark` and ends at its first other character.
QString runDigits(const QString &rule, const QString &rest, QChar mark, bool *found)
{
    const int start = rule.indexOf(mark);
    *found = start >= 0;
    QString digits;
    if (start < 0)
        return digits;
    for (int i = start; i < rule.size() && rule.at(i) == mark; ++i) {
        if (i < rest.size())
            digits += rest.at(i);
    }
    return digits;
}

// The digits as a number with `places` of them after the point; a point that would stand
// before the first digit is left out, so the digits read as a whole number.
QString placeText(const QString &digits, int places)
{
    QString text = digits;
    if (places > 0 && places <= digits.size())
        text.insert(digits.size() - places, QLatin1Char('.'));
    return text;
}

double placeNumber(const QString &digits, int places)
{
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const double value = placeText(digits, places).toDouble(&ok);
    return ok ? value : 0;
}

Money placeAmount(const QString &digits, int places)
{
    return digits.isEmpty() ? Money() : Money::fromText(placeText(digits, places));
}

} // namespace

namespace ScaleLabels {

ScaleLabel parse(const QString &code, const QString &scaleNo, const QString &ruleCode, int amtPlace,
                 int countPlace)
{
    ScaleLabel label;
    if (scaleNo.isEmpty() || code.left(2) != scaleNo)
        return label;
    if (code.size() != scaleNo.size() + ruleCode.size() + 6)
        return label;

    QString rest = code.mid(scaleNo.size());
    label.productCode = rest.left(5);
    rest = rest.mid(5);
    const QString amount = runDigits(ruleCode, rest, QLatin1Char('E'), &label.hasAmount);
    const QString weight = runDigits(ruleCode, rest, QLatin1Char('N'), &label.hasWeight);
    label.productAmt = placeAmount(amount, amtPlace);
    label.productWeight = placeNumber(weight, countPlace);
    label.isScaleProduct = true;
    return label;
}

// Whether the line's quantity comes from the label's amount: the rule has no weight
// positions, or they read 0 while an amount was printed.
static bool countsByAmount(const ScaleLabel &label)
{
    if (label.hasWeight && label.productWeight > 0)
        return false;
    return label.hasAmount && (!label.hasWeight || label.productAmt > Money());
}

Quantity quantity(const ScaleLabel &label, UnitPrice unitPrice, int countPlace)
{
    if (!countsByAmount(label))
        return Quantity::fromDouble(label.productWeight);
    if (!(UnitPrice() < unitPrice))
        return Quantity::units(1);
    const int places = qBound(0, countPlace, 3);
    qint64 stepMilli = 1;
    for (int d = places; d < 3; ++d)
        stepMilli *= 10;
    const Quantity step = Quantity::fromMilli(stepMilli);
    const Quantity count = unitPrice.countFor(label.productAmt, places);
    return count < step ? step : count;
}

UnitPrice scaleUnitPrice(const ScaleLabel &label, UnitPrice unitPrice)
{
    if (countsByAmount(label) && !(UnitPrice() < unitPrice))
        return UnitPrice::of(label.productAmt);
    return unitPrice;
}

LabelLine lineOf(const ScaleLabel &label, UnitPrice unitPrice, int countPlace)
{
    LabelLine line;
    line.quantity = quantity(label, unitPrice, countPlace);
    line.unitPrice = scaleUnitPrice(label, unitPrice);
    line.pricedByLabel = line.unitPrice != unitPrice;
    // A count worked out from the label's amount is rounded, and a scale that prints its
    // amount beside the weight has rounded that amount its own way: either way the line
    // charges the amount the label says.
    const bool printedAmount = label.hasAmount && label.productAmt > Money();
    line.chargesLabelAmount = (countsByAmount(label) || printedAmount) && UnitPrice() < unitPrice;
    return line;
}

} // namespace ScaleLabels
