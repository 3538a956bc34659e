#include "sale/billdiscount.h"

BillDiscount BillDiscount::read(int mode, const QString &text)
{
    BillDiscount d;
    d.m_mode = mode;
    d.m_typed = !text.trimmed().isEmpty();
    d.m_figure = d.m_typed ? Decimal::read(text) : 0;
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
    return m_figure;
}

UnitPrice BillDiscount::applyTo(UnitPrice before) const
{
    if (!m_typed)
        return before;
    return byAmount() ? before - exactAmount() : before.atPercent(m_figure);
}
