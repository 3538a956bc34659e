#include "sale/billdiscount.h"

BillDiscount BillDiscount::read(int mode, const QString &text)
{
    BillDiscount d;
    d.m_mode = mode;
    d.m_typed = !text.trimmed().isEmpty();
    // Text that is no finite number reads 0.
    d.m_figure = d.m_typed ? UnitPrice::fromText(text) : UnitPrice();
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
