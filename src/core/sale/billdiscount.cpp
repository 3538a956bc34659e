#include "sale/billdiscount.h"
#include "sale/salepricing.h"

BillDiscount BillDiscount::read(int mode, const QString &text)
{
    BillDiscount d;
    d.m_mode = mode;
    d.m_typed = !text.trimmed().isEmpty();
    // Text that is no finite number reads 0.
    d.m_figure = d.m_typed ? UnitPrice::fromText(text) : UnitPrice();
    return d;
}

BillDiscount BillDiscount::ofRate(Rate rate)
{
    BillDiscount d;
    d.m_typed = true;
    // A hundredth of a percent is a fen of the figure: 95.00 % reads as 95.00.
    d.m_figure = UnitPrice::of(Money::fromFen(rate.basisPoints()));
    return d;
}

BillDiscount BillDiscount::ofAmount(Money amount)
{
    BillDiscount d;
    d.m_mode = ByAmount;
    d.m_typed = true;
    d.m_figure = UnitPrice::of(amount);
    return d;
}

BillDiscount BillDiscount::inMode(int mode) const
{
    BillDiscount d = *this;
    d.m_mode = mode;
    return d;
}

double BillDiscount::figureOrNone() const
{
    if (!m_typed)
        return byAmount() ? 0 : 100;
    return figure();
}

Rate BillDiscount::rate() const
{
    return Rate::fromText(m_figure.text(2));
}

UnitPrice BillDiscount::applyTo(UnitPrice before) const
{
    if (!m_typed)
        return before;
    return byAmount() ? before - exactAmount() : before.atPercent(figure());
}

bool BillDiscount::allowed() const
{
    return !m_typed || byAmount() || !(rate() > Rate::full());
}

QString BillDiscount::refusalText()
{
    // The line's rate is refused with the same words.
    return SalePricing::RateFormatText;
}
