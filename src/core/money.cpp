/*
 * Does the till's decimal arithmetic on whole numbers: Quantity in thousandths, Rate in basis
 * points, Money in fen, and UnitPrice as a reduced fraction of yuan. Doubles enter by way of their
 * shortest decimal text, so they are rounded on the digits a person reads and not on the binary
 * value. UnitPrice results are computed in 128 bits and pass through UnitPriceMath::make(), which
 * keeps the denominator positive and both parts within 64 bits. A UnitPrice stays unrounded
 * through rates, shares and counts, and becomes Money in rounded() or roundedBy().
 */
#include "money.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Decimal {

// Rounds halves away from zero on the decimal text: 2.675 at 2 gives "2.68", although the double
// lies just below that. Negative `digits` count as 0, and a value that is not finite gives zero.
QString round(double x, int digits)
{
    if (digits < 0)
        digits = 0;
    if (!std::isfinite(x))
        x = 0;
    const bool negative = x < 0;
    // Format 'f' never writes an exponent, so the text is digits and at most one point. The sign
    // is put back at the end.
    QString s = QString::number(std::fabs(x), 'f', QLocale::FloatingPointShortest);
    const int dot = s.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    const bool roundUp = frac.size() > digits && frac.at(digits) >= QLatin1Char('5');
    frac = frac.left(digits).leftJustified(digits, QLatin1Char('0'));
    QString digitsAll = intPart + frac;
    if (roundUp) {
        // Carries through the nines: 9.995 at 2 has the digits "999", which become "000"; the loop
        // runs off the front and a 1 is prepended, giving "10.00".
        int i = digitsAll.size() - 1;
        for (; i >= 0; --i) {
            if (digitsAll[i] == QLatin1Char('9')) {
                digitsAll[i] = QLatin1Char('0');
            } else {
                digitsAll[i] = QChar(digitsAll[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitsAll.prepend(QLatin1Char('1'));
    }
    // Split from the right, because a carry may have made the whole part one digit longer.
    intPart = digitsAll.left(digitsAll.size() - digits);
    frac = digitsAll.right(digits);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString out = digits > 0 ? intPart + QLatin1Char('.') + frac : intPart;
    const bool zero = std::none_of(out.begin(), out.end(), [](QChar c) {
        return c >= QLatin1Char('1') && c <= QLatin1Char('9');
    });
    // A result of nothing but zeros loses its sign: -0.004 at 2 gives "0.00".
    if (negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString trimZeros(const QString &text)
{
    QString s = text.trimmed();
    // Without a point the zeros belong to the number: "100" must not become "1".
    if (!s.contains(QLatin1Char('.')))
        return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // "-0.00" has been cut down to "-0" by now.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Bad or non-finite text reads as 0.0, so a caller that must tell it from a typed 0 has to pass
// `ok`.
double read(const QString &text, bool *ok)
{
    bool good = false;
    const double v = text.trimmed().toDouble(&good);
    good = good && std::isfinite(v);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace Decimal

namespace {

// Whole units of 10^-digits of a rounded decimal text ("-12.35" at 2 gives -1235).
qint64 scaled(const QString &rounded)
{
    QString digits = rounded;
    // Dropping the point multiplies by 10^digits only because Decimal::round() pads the decimals:
    // "2.50" gives 250, where "2.5" would give 25.
    digits.remove(QLatin1Char('.'));
    return digits.toLongLong();
}

} // namespace

Quantity Quantity::fromDouble(double count)
{
    return Quantity(scaled(Decimal::round(count, 3)));
}

Quantity Quantity::fromText(const QString &text, bool *ok)
{
    return fromDouble(Decimal::read(text, ok));
}

QString Quantity::text(int digits) const
{
    // Thousandths are the finest a Quantity holds, hence the limit of 3.
    return Decimal::round(toDouble(), std::min(std::max(digits, 0), 3));
}

Quantity Quantity::roundedTo(int digits) const
{
    qint64 step = 1;
    for (int d = std::min(std::max(digits, 0), 3); d < 3; ++d)
        step *= 10;
    // `step` is one unit of the last kept digit in thousandths. 1.235 at 2 has step 10: (1235 + 5)
    // / 10 * 10 is 1240, so 1.240. Working on the absolute value sends halves away from zero on
    // both sides.
    const qint64 whole = (qAbs(m_milli) + step / 2) / step * step;
    return Quantity(m_milli < 0 ? -whole : whole);
}

Rate Rate::fromPercent(double percent)
{
    // Two decimals of a percent are whole basis points: 88.5 becomes "88.50" and then 8850.
    return Rate(scaled(Decimal::round(percent, 2)));
}

Rate Rate::fromText(const QString &text, bool *ok)
{
    return fromPercent(Decimal::read(text, ok));
}

QString Rate::text() const
{
    return Decimal::round(percent(), 2);
}

// 80% of 90%: 8000 × 9000 is 72000000, and divided by a million it gives 72.
double Rate::percentOf(Rate other) const
{
    // Both are whole basis points: the product is exact in whole numbers, and the double
    // is the nearest one to it.
    return static_cast<double>(m_bp * other.m_bp) / 1000000.0;
}

Money Money::fromYuan(double yuan)
{
    return Money(scaled(Decimal::round(yuan, 2)));
}

namespace {

// Wide enough for the product of two 64-bit numbers. `__extension__` keeps pedantic builds from
// warning about the non-standard type.
__extension__ typedef __int128 Wide;

// `x` as digits times a power of ten, read from its shortest decimal text; false when
// the digits are too many to multiply exactly.
bool decimalParts(double x, Wide &digits, int &exponent)
{
    // Example: 12.5 reads as "1.25e+01", so the digits are 125 and the exponent goes from 1 to -1
    // over the two decimals.
    const QString s = QString::number(std::fabs(x), 'e', QLocale::FloatingPointShortest);
    const int e = s.indexOf(QLatin1Char('e'));
    const QString mantissa = s.left(e);
    exponent = s.mid(e + 1).toInt();
    digits = 0;
    int count = 0;
    bool afterPoint = false;
    for (const QChar ch : mantissa) {
        if (ch == QLatin1Char('.')) {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + (ch.unicode() - '0');
        if (afterPoint)
            --exponent;
        // The shortest text of a double has at most 17 significant digits, so this limit leaves
        // room to spare.
        if (++count > 18)
            return false;
    }
    if (x < 0)
        digits = -digits;
    return true;
}

} // namespace

// Multiplies the three as decimals and rounds once: 1.1 × 0.35 × 1 is 11 × 35 = 385 with exponent
// -3, or 38.5 fen, which gives 0.39. Factors too long for that are multiplied as doubles instead.
Money Money::product(double a, double b, double c)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return Money();
    // Also keeps `dc` from being zero in the division below.
    if (a == 0 || b == 0 || c == 0)
        return Money();
    Wide da, db, dc;
    int ea, eb, ec;
    // Three factors of up to 18 digits do not fit: the third must be short then.
    if (!decimalParts(a, da, ea) || !decimalParts(b, db, eb) || !decimalParts(c, dc, ec))
        return fromYuan(a * b * c);
    // Staying under 2^120 leaves spare bits for the doublings and the factor of ten further down.
    const Wide limit = Wide(1) << 120;
    Wide value = da * db;
    // Divides the limit instead of multiplying the value, so the test itself cannot overflow.
    if ((value < 0 ? -value : value) > limit / (dc < 0 ? -dc : dc))
        return fromYuan(a * b * c);
    value *= dc;
    // value × 10^exponent yuan, so value × 10^(exponent + 2) fen.
    int shift = ea + eb + ec + 2;
    const bool negative = value < 0;
    if (negative)
        value = -value;
    // No digits below the fen: 200 × 1 × 1 is 2 with a shift of 4, so 20000 fen.
    if (shift >= 0) {
        for (; shift > 0; --shift) {
            if (value > limit / 10)
                return fromYuan(a * b * c);
            value *= 10;
        }
        const qint64 fen = static_cast<qint64>(value);
        return Money(negative ? -fen : fen);
    }
    // Cut the digits below the fen, rounding half away from zero.
    Wide divisor = 1;
    for (; shift < 0; ++shift) {
        // The divisor only grows, so the answer is settled here whatever shift is left; stopping
        // also keeps the divisor from overflowing.
        if (divisor > value * 2) // all of it is below half a fen
            return Money();
        divisor *= 10;
    }
    Wide whole = value / divisor;
    if ((value % divisor) * 2 >= divisor)
        ++whole;
    const qint64 fen = static_cast<qint64>(whole);
    return Money(negative ? -fen : fen);
}

Money Money::fromText(const QString &text, bool *ok)
{
    return fromYuan(Decimal::read(text, ok));
}

Money Money::atRate(Rate rate) const
{
    // Whole numbers all the way: fen times basis points, halves away from zero.
    const qint64 product = m_fen * rate.basisPoints();
    // Division cuts toward zero and the remainder takes the product's sign, hence a test for each
    // side. 0.05 at 50% is 5 × 5000 = 25000: whole 2, rest 5000, so 3 fen; -0.05 gives -3.
    const qint64 whole = product / 10000;
    const qint64 rest = product % 10000;
    if (rest >= 5000)
        return Money(whole + 1);
    if (rest <= -5000)
        return Money(whole - 1);
    return Money(whole);
}

Money Money::shareOf(Money part, Money whole) const
{
    if (whole.isZero())
        return Money();
    // Rounded once, at the end. Shares rounded one by one need not add up to the amount: 10.00
    // split over three parts of 1.00 in 3.00 gives 3.33 each, 9.99 together.
    return UnitPrice::of(*this).shareOf(part, whole).rounded();
}

QString Money::text() const
{
    // The sign is taken off first: -5 fen divided by 100 is 0, and the minus would be lost from
    // "-0.05".
    const qint64 a = m_fen < 0 ? -m_fen : m_fen;
    QString s = QString::number(a / 100) + QLatin1Char('.') +
                QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    if (m_fen < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString Money::shortText() const
{
    return Decimal::trimZeros(text());
}

Money Money::roundedBy(int fractionMode) const
{
    return UnitPrice::of(*this).roundedBy(fractionMode);
}

// ---- UnitPrice

struct UnitPriceMath
{
    static Wide abs(Wide v) { return v < 0 ? -v : v; }

    // Euclid's algorithm on absolute values. With one argument zero it returns the other.
    static Wide gcd(Wide a, Wide b)
    {
        a = abs(a);
        b = abs(b);
        while (b != 0) {
            const Wide t = a % b;
            a = b;
            b = t;
        }
        return a;
    }

    // num / den, halves away from zero.
    static Wide divRound(Wide num, Wide den)
    {
        // rateOf() passes a negative divisor when the price is below zero. The sign moves up so
        // that the rounding test sees positive numbers: -7 / 2 gives -4. A divisor of zero is the
        // caller's to rule out.
        if (den < 0) {
            num = -num;
            den = -den;
        }
        const bool negative = num < 0;
        const Wide a = abs(num);
        Wide q = a / den;
        if ((a % den) * 2 >= den)
            ++q;
        return negative ? -q : q;
    }

    static UnitPrice make(Wide num, Wide den)
    {
        UnitPrice p;
        // A zero denominator gives the default price instead of a division by zero; shareOf()
        // relies on this for a whole of zero.
        if (den == 0 || num == 0)
            return p;
        if (den < 0) {
            num = -num;
            den = -den;
        }
        // Reduced before the size test, so that a fraction that is large only through a common
        // factor keeps its exact value.
        const Wide g = gcd(num, den);
        num /= g;
        den /= g;
        const Wide max = std::numeric_limits<qint64>::max();
        // Sums of many labels' prices can outgrow what a fraction holds exactly: both
        // parts are then halved until it fits, which moves the price by far less than a
        // millionth of a fen.
        while (abs(num) > max || den > max) {
            num = divRound(num, 2);
            den = std::max(divRound(den, 2), Wide(1));
        }
        // Halving can leave a new common factor in the two parts.
        const Wide h = gcd(num, den);
        if (h > 1) {
            num /= h;
            den /= h;
        }
        p.m_num = static_cast<qint64>(num);
        p.m_den = static_cast<qint64>(den);
        return p;
    }

    static Wide pow10(int n)
    {
        Wide v = 1;
        while (n-- > 0)
            v *= 10;
        return v;
    }

    // Plain decimal text ("-12.345", "3", ".5", "2.") as digits / 10^decimals, exactly;
    // false for anything else, or for more than 18 digits or 12 decimals.
    static bool decimalText(const QString &t, Wide &num, Wide &den)
    {
        num = 0;
        den = 1;
        int i = 0;
        bool negative = false;
        if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
            negative = t.at(i++) == QLatin1Char('-');
        int digits = 0;
        int decimals = 0;
        bool point = false;
        for (; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (c == QLatin1Char('.') && !point) {
                point = true;
                continue;
            }
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            num = num * 10 + (c.unicode() - '0');
            if (point)
                ++decimals;
            // Leading zeros count toward the 18 digits too.
            if (++digits > 18 || decimals > 12)
                return false;
        }
        // Catches "", "-" and ".", which get through the loop without a digit.
        if (digits == 0)
            return false;
        den = pow10(decimals);
        if (negative)
            num = -num;
        return true;
    }

    // `x` read on its shortest text as digits / 10^decimals (at most 12 decimals, rounded
    // half away there); false when it is not finite or too large to hold.
    static bool parts(double x, Wide &num, Wide &den)
    {
        num = 0;
        den = 1;
        if (!std::isfinite(x))
            return false;
        if (x == 0)
            return true;
        int exponent = 0;
        if (!decimalParts(x, num, exponent) || exponent > 18)
            return false;
        if (exponent >= 0) {
            // Below 10^18 times at most 10^18 still fits in 128 bits; this is why larger exponents
            // are refused above.
            num *= pow10(exponent);
        } else if (exponent < -12) {
            num = divRound(num, pow10(-exponent - 12));
            den = pow10(12);
        } else {
            den = pow10(-exponent);
        }
        return true;
    }
};

UnitPrice UnitPrice::of(Money price)
{
    // 12.50 is 1250 / 100 and is kept as 25 / 2.
    return UnitPriceMath::make(price.fen(), 100);
}

UnitPrice UnitPrice::fromYuan(double yuan)
{
    Wide num, den;
    if (!UnitPriceMath::parts(yuan, num, den))
        return UnitPrice();
    return UnitPriceMath::make(num, den);
}

UnitPrice UnitPrice::fromText(const QString &text, bool *ok)
{
    Wide num, den;
    // Keeps the digits exactly as typed, without passing through a double: "12.345" becomes 2469 /
    // 200.
    if (UnitPriceMath::decimalText(text.trimmed(), num, den)) {
        if (ok)
            *ok = true;
        return UnitPriceMath::make(num, den);
    }
    // Other forms of a number (an exponent, very many digits) go the long way.
    return fromYuan(Decimal::read(text, ok));
}

UnitPrice UnitPrice::atRate(Rate rate) const
{
    // Left unrounded: 9.99 at 88% stays 8.7912 until someone asks for Money or text.
    return UnitPriceMath::make(Wide(m_num) * rate.basisPoints(), Wide(m_den) * 10000);
}

UnitPrice UnitPrice::atPercent(double percent) const
{
    Wide num, den;
    if (!UnitPriceMath::parts(percent, num, den))
        return UnitPrice();
    // The extra 100 turns the percentage into a factor. Unlike atRate(), this takes percentages
    // finer than a basis point.
    return UnitPriceMath::make(Wide(m_num) * num, Wide(m_den) * den * 100);
}

UnitPrice UnitPrice::shareOf(Money part, Money whole) const
{
    return UnitPriceMath::make(Wide(m_num) * part.fen(), Wide(m_den) * whole.fen());
}

UnitPrice UnitPrice::scaledBy(Quantity count) const
{
    return UnitPriceMath::make(Wide(m_num) * count.milli(), Wide(m_den) * 1000);
}

UnitPrice UnitPrice::over(Quantity count) const
{
    // A zero count leaves the price as it is, as there is nothing to divide by.
    if (count.isZero())
        return *this;
    return UnitPriceMath::make(Wide(m_num) * 1000, Wide(m_den) * count.milli());
}

Quantity UnitPrice::countFor(Money amount, int digits) const
{
    // A price of zero or less buys no meaningful count, so the answer is none.
    if (m_num <= 0)
        return Quantity();
    digits = std::min(std::max(digits, 0), 3);
    // amount / (num / den) = fen × den / (100 × num), in units of 10^-digits.
    const Wide count = UnitPriceMath::divRound(
        Wide(amount.fen()) * m_den * UnitPriceMath::pow10(digits), Wide(m_num) * 100);
    // Lifted back to thousandths: 10.00 at a price of 3.00 with 2 digits counts 333 hundredths, so
    // 3330 thousandths.
    return Quantity::fromMilli(static_cast<qint64>(count * UnitPriceMath::pow10(3 - digits)));
}

Money UnitPrice::rounded() const
{
    return Money::fromFen(static_cast<qint64>(UnitPriceMath::divRound(Wide(m_num) * 100, m_den)));
}

UnitPrice UnitPrice::roundedTo(int digits) const
{
    digits = std::min(std::max(digits, 0), 8);
    const Wide unit = UnitPriceMath::pow10(digits);
    // The result is still a UnitPrice: 11.115 at 2 becomes 1112 / 100.
    return UnitPriceMath::make(UnitPriceMath::divRound(Wide(m_num) * unit, m_den), unit);
}

Money UnitPrice::roundedBy(int fractionMode) const
{
    // Whole numbers all the way, on the amount as it is (num / den yuan), so that no
    // rule ever rounds an amount that was rounded before.
    using M = UnitPriceMath;
    const Wide num = m_num;
    const Wide den = m_den;
    const Wide sign = num < 0 ? -1 : 1;
    const auto fen = [](Wide v) { return Money::fromFen(static_cast<qint64>(v)); };
    switch (fractionMode) {
    case Money::DropJiao: // toward zero, to the yuan
        // Cut on the absolute value, with the sign put back after: 12.99 gives 12.00 and -12.99
        // gives -12.00.
        return fen(sign * (M::abs(num) / den) * 100);
    case Money::DropFen: // toward zero, to the jiao
        return fen(sign * (M::abs(num) * 10 / den) * 10);
    case Money::RoundYuan: { // floor(amount + 1/2): halves up, also below zero
        const Wide up = num * 2 + den;
        const Wide twoDen = den * 2;
        // Division cuts toward zero, so below zero the floor is built by hand. For -2.6 (-13 / 5)
        // `up` is -21 and `twoDen` 10: (21 + 9) / 10 is 3, so -3.
        const Wide yuan = up >= 0 ? up / twoDen : -((-up + twoDen - 1) / twoDen);
        return fen(yuan * 100);
    }
    case Money::RoundJiao: // halves away from zero, to the jiao
        // 1.25 is 12.5 jiao, rounded to 13, so 1.30.
        return fen(M::divRound(num * 10, den) * 10);
    default:
        // An unlisted mode rounds to the fen.
        return rounded();
    }
}

Rate UnitPrice::rateOf(Money price) const
{
    // No ratio to a price of zero exists, so it counts as undiscounted.
    if (m_num == 0)
        return Rate::full();
    // price / (num / den) × 10000 basis points.
    return Rate::fromBasisPoints(static_cast<qint64>(
        UnitPriceMath::divRound(Wide(price.fen()) * m_den * 10000, Wide(m_num) * 100)));
}

QString UnitPrice::text(int digits) const
{
    digits = std::min(std::max(digits, 0), 8);
    // Rounded before it is split, so a carry reaches the whole part: 2.999 at 2 is 300 and prints
    // "3.00".
    const Wide scaled = UnitPriceMath::divRound(Wide(m_num) * UnitPriceMath::pow10(digits), m_den);
    const Wide a = UnitPriceMath::abs(scaled);
    const Wide unit = UnitPriceMath::pow10(digits);
    QString s = QString::number(static_cast<qint64>(a / unit));
    if (digits > 0)
        s += QLatin1Char('.') +
             QStringLiteral("%1").arg(static_cast<qint64>(a % unit), digits, 10, QLatin1Char('0'));
    // The sign comes from the rounded number, so -0.001 at 2 prints "0.00".
    if (scaled < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

double UnitPrice::yuan() const
{
    return m_num == 0 ? 0.0 : static_cast<double>(m_num) / static_cast<double>(m_den);
}

bool operator<(UnitPrice a, UnitPrice b)
{
    // Cross-multiplying keeps the order only because denominators are positive: 1/3 < 34/100
    // compares 100 with 102.
    return Wide(a.m_num) * b.m_den < Wide(b.m_num) * a.m_den;
}

UnitPrice operator+(UnitPrice a, UnitPrice b)
{
    // The two products are each below 2^126, so their sum still fits before make() reduces it.
    return UnitPriceMath::make(Wide(a.m_num) * b.m_den + Wide(b.m_num) * a.m_den,
                               Wide(a.m_den) * b.m_den);
}

UnitPrice operator-(UnitPrice a, UnitPrice b)
{
    return UnitPriceMath::make(Wide(a.m_num) * b.m_den - Wide(b.m_num) * a.m_den,
                               Wide(a.m_den) * b.m_den);
}
