#pragma once

// The discount the cashier types for the whole bill, on the sale screen and on the return
// screen: a rate in percent of what is due, or an amount taken off it. The input is read
// once, where it is typed, into this; the amount due, the refund, the checks, the points
// and the records take it from here and never read the input's text again.

#include "money.h"

#include <QString>

class BillDiscount
{
public:
    enum Mode : int
    {
        ByRate = 0,   // a rate in percent
        ByAmount = 1, // an amount in yuan
    };

    // Nothing typed, as a rate.
    BillDiscount() = default;
    // The input's text in `mode` (the screen's discount mode: 1 an amount, any other a
    // rate). Blanks around the number are allowed; text that is no finite number reads 0.
    static BillDiscount read(int mode, const QString &text);
    // A reduction as a record holds it: a rate to the hundredth of a percent, or an
    // amount in fen.
    static BillDiscount ofRate(Rate rate);
    static BillDiscount ofAmount(Money amount);

    // The same figure read in another mode (the cashier switched the input's mode).
    BillDiscount inMode(int mode) const;

    int mode() const { return m_mode; }
    bool byAmount() const { return m_mode == ByAmount; }
    // Nothing typed: no discount.
    bool isEmpty() const { return !m_typed; }
    // The number as typed, 0 when nothing is, for a record or a message. A rate may carry
    // more decimals than a Rate keeps (33.333 with three count decimals): the amount due
    // is worked out on it as typed.
    double figure() const { return m_figure.yuan(); }
    // The number, or what an empty input means: a rate of 100, an amount of 0.
    double figureOrNone() const;
    // The rate to the hundredth of a percent, as a record keeps it; nothing typed reads 0.
    Rate rate() const;
    // The amount to the fen; nothing typed reads 0.
    Money amount() const { return m_figure.rounded(); }
    // The amount as typed, exactly.
    UnitPrice exactAmount() const { return m_figure; }
    // The number exactly as typed, in either mode (a rate in percent or an amount in
    // yuan): what an input shows of it.
    UnitPrice exactFigure() const { return m_figure; }
    // What is left of `before` after it, exactly: less the amount, or at the rate as
    // typed. Nothing typed leaves it as it is.
    UnitPrice applyTo(UnitPrice before) const;

    // Whether a bill may hold this reduction: a rate above 100 would raise what is due
    // rather than reduce it, whoever hands it over (an input, a held bill, a road that
    // forgets to check). Judged as a record keeps the rate, to the hundredth of a percent.
    // Nothing typed and an amount pass here: an amount is weighed against the bill it
    // comes off.
    bool allowed() const;
    // What the cashier is told of a reduction that is not allowed.
    static QString refusalText();

    friend bool operator==(const BillDiscount &a, const BillDiscount &b)
    {
        return a.m_mode == b.m_mode && a.m_typed == b.m_typed && a.m_figure == b.m_figure;
    }
    friend bool operator!=(const BillDiscount &a, const BillDiscount &b) { return !(a == b); }

private:
    int m_mode = ByRate;
    bool m_typed = false;
    // The number typed, exactly as its digits say (a rate in percent or an amount in
    // yuan).
    UnitPrice m_figure;
};
