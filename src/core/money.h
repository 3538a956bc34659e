#pragma once

// Amounts of money, quantities and rates as the till counts them. An amount is a whole
// number of fen from the moment a reply or a record is read until it is posted again;
// every place that turns a price times a quantity, or an amount at a rate, into fen goes
// through the one rounding rule below, so that the sale, the return, the checkout and the
// receipt can never part by a cent.

#include <QString>
#include <QtGlobal>

namespace Decimal {

// The decimal text of `x` rounded half away from zero at `digits` decimals. The rounding
// works on the shortest text that reads back as `x` (1.005 is "1.005", not
// 1.00499999...), so a figure rounds as the cashier reads it. Not finite reads 0; a
// result that is zero carries no sign.
QString round(double x, int digits);

// Drops trailing zeros after the point and a trailing point: "2.50" gives "2.5",
// "3.00" gives "3", "-0.0" gives "0". Text without a point is kept as it is.
QString trimZeros(const QString &text);

// Text read as a number: blanks around it allowed; anything that is not a finite
// number reads 0 (and `ok` false).
double read(const QString &text, bool *ok = nullptr);

} // namespace Decimal

// A quantity: a count of a sale unit or a weight, in thousandths (the till shows at
// most three decimals of a quantity).
class Quantity
{
public:
    constexpr Quantity() = default;
    static constexpr Quantity fromMilli(qint64 milli) { return Quantity(milli); }
    static constexpr Quantity units(qint64 n) { return Quantity(n * 1000); }
    // Rounded half away from zero to the thousandth, as Decimal::round reads it.
    static Quantity fromDouble(double count);
    static Quantity fromText(const QString &text, bool *ok = nullptr);

    constexpr qint64 milli() const { return m_milli; }
    double toDouble() const { return m_milli / 1000.0; }
    bool isZero() const { return m_milli == 0; }
    // With `digits` decimals (at most three), as the tables show a count.
    QString text(int digits) const;
    // Rounded half away from zero to `digits` decimals (0 to 3): the count text() shows.
    Quantity roundedTo(int digits) const;

    friend constexpr bool operator==(Quantity a, Quantity b) { return a.m_milli == b.m_milli; }
    friend constexpr bool operator!=(Quantity a, Quantity b) { return a.m_milli != b.m_milli; }
    friend constexpr bool operator<(Quantity a, Quantity b) { return a.m_milli < b.m_milli; }
    friend constexpr bool operator<=(Quantity a, Quantity b) { return a.m_milli <= b.m_milli; }
    friend constexpr bool operator>(Quantity a, Quantity b) { return a.m_milli > b.m_milli; }
    friend constexpr bool operator>=(Quantity a, Quantity b) { return a.m_milli >= b.m_milli; }
    friend constexpr Quantity operator+(Quantity a, Quantity b) { return Quantity(a.m_milli + b.m_milli); }
    friend constexpr Quantity operator-(Quantity a, Quantity b) { return Quantity(a.m_milli - b.m_milli); }
    Quantity &operator+=(Quantity o) { m_milli += o.m_milli; return *this; }
    Quantity &operator-=(Quantity o) { m_milli -= o.m_milli; return *this; }

private:
    constexpr explicit Quantity(qint64 milli) : m_milli(milli) {}
    qint64 m_milli = 0;
};

// A discount rate in percent, kept to the hundredth of a percent (90.91 % is 9091): a
// rate of 100 is the full price, 0 a gift.
class Rate
{
public:
    constexpr Rate() = default;
    static constexpr Rate fromBasisPoints(qint64 bp) { return Rate(bp); }
    static constexpr Rate full() { return Rate(10000); }
    // Rounded half away from zero to the hundredth of a percent.
    static Rate fromPercent(double percent);
    static Rate fromText(const QString &text, bool *ok = nullptr);

    constexpr qint64 basisPoints() const { return m_bp; }
    double percent() const { return m_bp / 100.0; }
    bool isFull() const { return m_bp == 10000; }
    // "90.00", as the tables show a rate.
    QString text() const;
    // This rate taken of `other` (a member's rate on an activity's), in percent, exactly:
    // 88 % of 85 % is 74.8 %. It may run to more decimals than a Rate keeps.
    double percentOf(Rate other) const;

    friend constexpr bool operator==(Rate a, Rate b) { return a.m_bp == b.m_bp; }
    friend constexpr bool operator!=(Rate a, Rate b) { return a.m_bp != b.m_bp; }
    friend constexpr bool operator<(Rate a, Rate b) { return a.m_bp < b.m_bp; }
    friend constexpr bool operator>(Rate a, Rate b) { return a.m_bp > b.m_bp; }

private:
    constexpr explicit Rate(qint64 bp) : m_bp(bp) {}
    qint64 m_bp = 0;
};

// An amount in whole fen.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromFen(qint64 fen) { return Money(fen); }

    // The one rounding rule: an amount in yuan, worked out in any way, to the fen, half
    // away from zero on its decimal value (Decimal::round). Not finite reads 0.
    static Money fromYuan(double yuan);
    // Amount text as the server, a record or an entry gives it ("12.5", " 3 ",
    // "1234567.89"): rounded as fromYuan; text that is no finite number reads 0 and
    // `ok` false.
    static Money fromText(const QString &text, bool *ok = nullptr);
    // The product of figures as the cashier reads them (each on its shortest decimal
    // text: 0.35 is 0.35, not 0.34999...), worked out exactly and rounded once as
    // fromYuan: 0.35 at 90 % is 0.315, so 0.32, where binary arithmetic gives 0.31.
    static Money product(double a, double b, double c = 1);
    // A unit price times a quantity, rounded once.
    static Money times(double unitPrice, double count) { return product(unitPrice, count); }
    static Money times(double unitPrice, Quantity count) { return times(unitPrice, count.toDouble()); }
    // An amount at a rate, rounded once.
    Money atRate(Rate rate) const;
    // The part of this amount that `part` is of `whole` (a line's share of a reduction),
    // rounded once as fromYuan; a zero whole gives nothing.
    Money shareOf(Money part, Money whole) const;

    constexpr qint64 fen() const { return m_fen; }
    // For a JSON record, where the peer reads a number of yuan; zero has no sign.
    double yuan() const { return m_fen == 0 ? 0.0 : m_fen / 100.0; }
    bool isZero() const { return m_fen == 0; }
    bool isNegative() const { return m_fen < 0; }

    // "12.50": two decimals, "." as separator, no grouping, every digit.
    QString text() const;
    // "12.5", "12": text() without trailing zeros.
    QString shortText() const;

    // The shop's rule for the fraction of the amount due ("Fraction"): mode 1 keeps the
    // amount, 2 drops the fen and jiao, 3 drops the fen, 4 rounds to whole yuan with
    // halves going up (-12.50 gives -12), 5 rounds to the jiao half away from zero. Any
    // other mode rounds nothing: money never loses digits to an unknown setting. The rule
    // itself is UnitPrice::roundedBy, which takes an amount due finer than a fen.
    enum Fraction : int
    {
        KeepAll = 1,
        DropJiao = 2,
        DropFen = 3,
        RoundYuan = 4,
        RoundJiao = 5,
    };
    Money roundedBy(int fractionMode) const;

    friend constexpr bool operator==(Money a, Money b) { return a.m_fen == b.m_fen; }
    friend constexpr bool operator!=(Money a, Money b) { return a.m_fen != b.m_fen; }
    friend constexpr bool operator<(Money a, Money b) { return a.m_fen < b.m_fen; }
    friend constexpr bool operator<=(Money a, Money b) { return a.m_fen <= b.m_fen; }
    friend constexpr bool operator>(Money a, Money b) { return a.m_fen > b.m_fen; }
    friend constexpr bool operator>=(Money a, Money b) { return a.m_fen >= b.m_fen; }
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_fen + b.m_fen); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_fen - b.m_fen); }
    constexpr Money operator-() const { return Money(-m_fen); }
    Money &operator+=(Money o) { m_fen += o.m_fen; return *this; }
    Money &operator-=(Money o) { m_fen -= o.m_fen; return *this; }

private:
    constexpr explicit Money(qint64 fen) : m_fen(fen) {}
    qint64 m_fen = 0;
};

// A unit price finer than a fen, held exactly as a fraction of a yuan: a price with three
// price digits (12.345), a list price at a rate before its rounding (9.99 at 33 % is
// 3.2967), a scale label's amount over its count (5.63 for 0.456 kg is 12.3464912...).
// Only a count of it is money, and that is rounded once (times): binary arithmetic on
// such a price could part from the label's amount or from the return by a fen.
// An amount due is one too: worked out at the shop's price digits (11.115 with three),
// it becomes money once, by the shop's rule (roundedBy), and what that rule takes off or
// adds is the exact difference (-0.115, 0.005), never a difference of two roundings.
class UnitPrice
{
public:
    constexpr UnitPrice() = default;
    static UnitPrice of(Money price);
    // The price on its shortest text (12.345 is 12.345, not 12.3449999...), to the
    // 10^-12 of a yuan. Not finite reads 0.
    static UnitPrice fromYuan(double yuan);
    // Price text as a record or an entry gives it, read exactly from its decimal digits
    // ("12.345", " -3 ", "1e2"); no finite number reads 0, `ok` false.
    static UnitPrice fromText(const QString &text, bool *ok = nullptr);
    // An amount over a count: a scale label's unit price. A zero count gives the amount.
    static UnitPrice per(Money amount, Quantity count) { return of(amount).over(count); }

    // At a rate, exactly.
    UnitPrice atRate(Rate rate) const;
    // At a rate finer than a Rate keeps (a member's rate folded into an activity's, a rate
    // typed with more decimals), read on its shortest text.
    UnitPrice atPercent(double percent) const;
    // The part of it that `part` is of `whole`, not rounded; a zero whole gives nothing.
    UnitPrice shareOf(Money part, Money whole) const;
    // `count` of it, not rounded (a subtotal counted towards an offer).
    UnitPrice scaledBy(Quantity count) const;
    // Shared out over `count`; a zero count leaves it as it is.
    UnitPrice over(Quantity count) const;
    // `count` of it, rounded once to the fen as Money::fromYuan rounds.
    Money times(Quantity count) const { return scaledBy(count).rounded(); }
    // How much of it `amount` buys (a scale label's amount over the price a kilo), half
    // away from zero at `digits` decimals (0 to 3); a price of 0 or below buys nothing.
    Quantity countFor(Money amount, int digits) const;
    // To the fen, half away from zero.
    Money rounded() const;
    // To `digits` decimals (0 to 8), half away from zero, exactly: the amount due at the
    // shop's price digits.
    UnitPrice roundedTo(int digits) const;
    // The money taken for this amount due by the shop's rule (Money::Fraction), applied
    // once to the amount as it is: 17.999 dropped to the yuan is 17.00, 9.445 to the jiao
    // is 9.40. Mode 1, and a mode the till does not know, take it to the fen, half away
    // from zero (11.115 is 11.12): the fen is the smallest coin there is.
    Money roundedBy(int fractionMode) const;
    // The rate `price` is of this price, to the hundredth of a percent, half away from
    // zero; a zero price gives the full rate.
    Rate rateOf(Money price) const;
    // With `digits` decimals (0 to 8), half away from zero; zero carries no sign.
    QString text(int digits) const;
    // For a display or a JSON record only.
    double yuan() const;
    bool isZero() const { return m_num == 0; }
    // Whether it is a whole number of fen (a sum of labels' amounts is one).
    bool isWholeFen() const { return 100 % m_den == 0; }

    friend bool operator==(UnitPrice a, UnitPrice b)
    {
        return a.m_num == b.m_num && a.m_den == b.m_den;
    }
    friend bool operator!=(UnitPrice a, UnitPrice b) { return !(a == b); }
    friend bool operator<(UnitPrice a, UnitPrice b);
    friend bool operator>(UnitPrice a, UnitPrice b) { return b < a; }
    friend UnitPrice operator+(UnitPrice a, UnitPrice b);
    friend UnitPrice operator-(UnitPrice a, UnitPrice b);
    UnitPrice &operator+=(UnitPrice o) { return *this = *this + o; }

private:
    friend struct UnitPriceMath;
    // m_num / m_den yuan, in lowest terms, m_den > 0.
    qint64 m_num = 0;
    qint64 m_den = 1;
};
