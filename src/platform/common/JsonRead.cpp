/*
 * Turns loosely typed JSON values into text, numbers, amounts, prices and flags, with a default in
 * place of an error. The overloads that take an object look the key up and pass the value on, so a
 * missing key arrives as an undefined value and falls through to the default. number() is the
 * shared base of amounts, whole numbers and text flags, so a change to what it accepts reaches
 * them all.
 */
#include "JsonRead.h"

#include <QLocale>

#include <cmath>

namespace Json {

QString text(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return QString();
        // The 'f' format rules out exponents, and the shortest precision gives the fewest digits
        // that read back as the same double: 0.1 stays "0.1".
        QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

QString text(const QJsonObject &o, const QString &key)
{
    return text(o.value(key));
}

double number(const QJsonValue &v)
{
    double d = 0;
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        // Read by the C locale whatever the system's is: " 2.5 " gives 2.5, while "2,5" fails and
        // gives 0.
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            d = 0;
    } else if (v.isBool()) {
        d = v.toBool() ? 1 : 0;
    }
    // Needed for text too: "inf" and "nan" convert successfully.
    return std::isfinite(d) ? d : 0;
}

double number(const QJsonObject &o, const QString &key)
{
    return number(o.value(key));
}

Money money(const QJsonObject &o, const QString &key)
{
    return Money::fromYuan(number(o, key));
}

UnitPrice unitPrice(const QJsonValue &v)
{
    if (v.isString()) {
        bool ok = false;
        // Text does not go through number(), so its digits are not first rounded to a double.
        const UnitPrice price = UnitPrice::fromText(v.toString(), &ok);
        return ok ? price : UnitPrice();
    }
    // A JSON number is a double already: its shortest text is the figure the peer wrote.
    return UnitPrice::fromYuan(number(v));
}

UnitPrice unitPrice(const QJsonObject &o, const QString &key)
{
    return unitPrice(o.value(key));
}

bool isNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble());
    bool ok = false;
    // A boolean leaves `ok` false: it is no number here, although number() reads it as 1 or 0.
    const double d = v.isString() ? v.toString().trimmed().toDouble(&ok) : 0;
    return ok && std::isfinite(d);
}

int wholeNumber(const QJsonValue &v)
{
    const double n = number(v);
    // The bounds come before the cast, since converting a double beyond int's range is undefined.
    // Within them the cast cuts towards zero: 2.9 gives 2, -2.9 gives -2.
    if (n >= 2147483647.0)
        return 2147483647;
    if (n <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(n);
}

bool flag(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        // "TRUE" and "2" are true; "0.0", "yes" and an empty text are false.
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || number(v) != 0;
    }
    return false;
}

bool flag(const QJsonObject &o, const QString &key)
{
    return flag(o.value(key));
}

bool succeeded(const QJsonObject &reply)
{
    const QJsonValue ok = reply.value(QStringLiteral("IsSuccess"));
    return ok.isBool() && ok.toBool();
}

} // namespace Json
