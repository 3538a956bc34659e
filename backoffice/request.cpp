/*
 * Reads typed values out of JSON requests, shapes numbers and pages for replies, and makes date
 * stamps and ids. The bool readers share one contract: on success they fill the output, and on
 * failure they return false with a message naming the parameter in *error. They differ in what
 * they take for absent and in whether they trim, so one cannot simply be swapped for another.
 * Numeric readers go through asNumber, which takes JSON numbers and numeric text alike. Paging
 * rests on pageSpan, which pageOf uses to copy its rows.
 */
#include "request.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace backoffice {

// ---------------------------------------------------------------- reading a request

QJsonValue field(const QJsonObject &o, std::initializer_list<QString> names)
{
    // Exact spellings win, in the order of names, and a null under one name lets the next be
    // tried.
    for (const QString &n : names) {
        const QJsonValue v = o.value(n);
        if (!v.isUndefined() && !v.isNull())
            return v;
    }
    // Here the object's key order decides, not the order of names: for names "ShopId", "Id" and
    // the keys "id" and "shopid", the value of "id" is returned.
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        for (const QString &n : names) {
            if (it.key().compare(n, Qt::CaseInsensitive) == 0 && !it.value().isNull())
                return it.value();
        }
    }
    return QJsonValue();
}

QString fieldText(const QJsonObject &o, std::initializer_list<QString> names)
{
    return valueText(field(o, names));
}

QString valueText(const QJsonValue &v)
{
    // text() reads by key, so the value is wrapped in an object to get the same conversion as a
    // field.
    QJsonObject holder;
    holder.insert(QStringLiteral("v"), v);
    return text(holder, QStringLiteral("v"));
}

QString trimmedText(const QJsonObject &o, const QString &key)
{
    return text(o, key).trimmed();
}

// Leaves *out untouched when it returns false. Text is trimmed first, so " 12.5 " reads as 12.5,
// while empty text, booleans, arrays and objects are refused.
bool asNumber(const QJsonValue &v, double *out)
{
    if (v.isDouble()) {
        *out = v.toDouble();
        return true;
    }
    if (v.isString()) {
        bool okConv = false;
        const double d = v.toString().trimmed().toDouble(&okConv);
        // "nan" and "inf" read as numbers but are none.
        if (!okConv || !std::isfinite(d))
            return false;
        *out = d;
        return true;
    }
    return false;
}

namespace {

QString missing(const QString &key)
{
    return QStringLiteral("缺少参数%1").arg(key);
}

bool isAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

} // namespace

// A required text only has to be there: an empty string passes, and nothing is trimmed. An absent
// optional one clears *out, so no earlier value is left behind.
bool readText(const QJsonObject &body, const QString &key, bool required, QString *out,
              QString *error)
{
    const QJsonValue v = body.value(key);
    if (isAbsent(v)) {
        if (required) {
            *error = missing(key);
            return false;
        }
        out->clear();
        return true;
    }
    if (!v.isString()) {
        *error = QStringLiteral("参数%1应为文本").arg(key);
        return false;
    }
    *out = v.toString();
    return true;
}

// The value is always required. Text comes back trimmed, and a number is turned into text by
// text(), so ids sent either way can be compared as text.
bool readTextOrNumber(const QJsonObject &body, const QString &key, QString *out, QString *error)
{
    const QJsonValue v = body.value(key);
    if (v.isString()) {
        *out = v.toString().trimmed();
        return true;
    }
    if (v.isDouble()) {
        *out = text(body, key);
        return true;
    }
    *error = isAbsent(v) ? missing(key) : QStringLiteral("参数%1应为文本").arg(key);
    return false;
}

// Blank text is not absent here: it fails as a non-number instead of giving the fallback.
bool readInt(const QJsonObject &body, const QString &key, int fallback, int *out, QString *error)
{
    const QJsonValue v = body.value(key);
    if (isAbsent(v)) {
        *out = fallback;
        return true;
    }
    double d = 0;
    // The bound of 1e9 keeps the cast below within the range of int. A fraction is not refused but
    // cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (!asNumber(v, &d) || std::fabs(d) > 1e9) {
        *error = QStringLiteral("参数%1应为整数").arg(key);
        return false;
    }
    *out = static_cast<int>(d);
    return true;
}

bool readNumber(const QJsonObject &body, const QString &key, bool required, double fallback,
                double *out, QString *error)
{
    const QJsonValue v = body.value(key);
    // Blank text counts as absent, as from a form field left empty, so it gives the fallback or
    // the missing-parameter error.
    if (isAbsent(v) || (v.isString() && v.toString().trimmed().isEmpty())) {
        if (required) {
            *error = missing(key);
            return false;
        }
        *out = fallback;
        return true;
    }
    double d = 0;
    if (!asNumber(v, &d) || !std::isfinite(d)) {
        *error = QStringLiteral("参数%1应为数字").arg(key);
        return false;
    }
    *out = d;
    return true;
}

// Checks without storing anything: absent and blank amounts pass, others must be at least 0 and
// below 1e9, and the first key that fails decides the message.
bool checkAmounts(const QJsonObject &record, std::initializer_list<const char *> keys,
                  QString *error)
{
    for (const char *k : keys) {
        const QString key = QString::fromLatin1(k);
        const QJsonValue v = record.value(key);
        if (isAbsent(v) || (v.isString() && v.toString().trimmed().isEmpty()))
            continue;
        double d = 0;
        if (!asNumber(v, &d)) {
            *error = QStringLiteral("参数%1应为数字").arg(key);
            return false;
        }
        if (d < 0) {
            *error = QStringLiteral("参数%1不能为负数").arg(key);
            return false;
        }
        if (d >= 1e9) {
            *error = QStringLiteral("参数%1超出系统支持最大值10亿").arg(key);
            return false;
        }
    }
    return true;
}

bool hasAtMostDecimals(double v, int decimals)
{
    // Shifts the wanted places before the point, where a fitting value is nearly whole. With two
    // decimals 12.8 becomes about 1280 and passes, while 12.345 becomes about 1234.5 and fails by
    // 0.5. Above 1e9 the relative tolerance takes over, since the spacing of doubles grows with
    // their size.
    const double scaled = v * std::pow(10.0, decimals);
    // The binary form of 12.80 is a hair off; a value of more places is off by far more.
    return std::fabs(scaled - std::round(scaled)) <= std::max(1e-6, std::fabs(scaled) * 1e-15);
}

bool readMoney(const QJsonObject &record, const QString &key, int decimals, double min, double max,
               double *out, QString *error)
{
    const QJsonValue v = record.value(key);
    *out = 0;
    // An absent amount succeeds as 0 before the bounds are looked at, so it passes even when min
    // is above 0.
    if (isAbsent(v) || (v.isString() && v.toString().trimmed().isEmpty()))
        return true;
    double d = 0;
    if (!asNumber(v, &d)) {
        *error = QStringLiteral("参数%1应为数字").arg(key);
        return false;
    }
    const double scale = std::pow(10.0, decimals);
    // Far out of its bounds (1e308) a value is refused for that, before its places are
    // looked at.
    const bool far = d < min - 1 || d > max + 1;
    if (!far && !hasAtMostDecimals(d, decimals)) {
        *error = QStringLiteral("参数%1最多%2位小数").arg(key).arg(decimals);
        return false;
    }
    // Rounding comes before the bounds, so binary noise does not fail them: with two decimals and
    // min 0, -0.000000001 rounds to zero and is accepted.
    if (!far)
        d = std::round(d * scale) / scale;
    if (d < min) {
        *error = min == 0 ? QStringLiteral("参数%1不能为负数").arg(key)
                          : QStringLiteral("参数%1不能小于%2")
                                .arg(key, numberText(min, decimals, Decimals::Trimmed));
        return false;
    }
    if (d > max) {
        *error = max >= 999999999 ? QStringLiteral("参数%1超出系统支持最大值10亿").arg(key)
                                  : QStringLiteral("参数%1不能大于%2")
                                        .arg(key, numberText(max, decimals, Decimals::Trimmed));
        return false;
    }
    *out = d;
    return true;
}

// ---------------------------------------------------------------- shaping a reply

double round2(double v)
{
    // std::round takes halves away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
    return std::round(v * 100.0) / 100.0;
}

QString moneyText(double v)
{
    return QString::number(v, 'f', 2);
}

QString numberText(double v, int decimals, Decimals style)
{
    // Whole values, or those within 1e-9 of one, are written without a point in either style: 3.0
    // gives "3", not "3.00".
    if (std::fabs(v - std::round(v)) < 1e-9)
        return QString::number(static_cast<qint64>(std::llround(v)));
    QString s = QString::number(v, 'f', decimals);
    // With two decimals 2.5 is first "2.50" and then "2.5". 10.001 is first "10.00"; the point
    // stops the loop, so the zero of the ten stays, and then the point itself goes.
    if (style == Decimals::Trimmed) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QJsonObject withoutBookkeeping(QJsonObject o)
{
    // The keys are copied first, so removing entries does not disturb the loop.
    const QStringList keys = o.keys();
    for (const QString &k : keys) {
        if (k.startsWith(QLatin1Char('_')))
            o.remove(k);
    }
    return o;
}

QJsonArray pageOf(const QJsonArray &rows, int pageNo, int pageSize)
{
    if (pageSize <= 0)
        return rows;
    const PageSpan span = pageSpan(rows.size(), pageNo, pageSize);
    QJsonArray out;
    for (int i = span.first; i < span.end; ++i)
        out.append(rows.at(i));
    return out;
}

// Gives a half-open span for pages counted from 1; page 0 and below read as page 1. With 25 rows
// and size 10, page 3 is 20 to 25, and page 4 is the empty span 25 to 25.
PageSpan pageSpan(int count, int pageNo, int pageSize)
{
    if (pageSize <= 0)
        return PageSpan{0, count};
    // Multiplied in 64 bits, because a large page number times the page size can exceed int.
    const qint64 first = qint64(std::max(0, pageNo - 1)) * pageSize;
    if (first >= count)
        return PageSpan{count, count};
    return PageSpan{int(first), int(std::min<qint64>(count, first + pageSize))};
}

// ---------------------------------------------------------------- dates and ids

const QString &stampFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return format;
}

QString localStamp(const QDateTime &t)
{
    // Turning a moment into local time goes through the time-zone lock of Qt and of the C
    // library (and a look at the zone file) that every thread of the process shares, and
    // nearly every request asks for the stamp of its "now". The stamp only changes with the
    // second, so each thread keeps the last one it made.
    if (t.timeSpec() != Qt::UTC)
        return t.toLocalTime().toString(stampFormat());
    const qint64 ms = t.toMSecsSinceEpoch();
    // Rounds down for times before 1970 too: -1 gives second -1 and -1001 gives -2. Plain division
    // would put -1 ms and 1 ms both in second 0, and one would get the other's stamp.
    const qint64 second = ms >= 0 ? ms / 1000 : -((999 - ms) / 1000);
    // The smallest qint64 is never reached by milliseconds divided by 1000, so the first call in
    // each thread makes its stamp.
    thread_local qint64 keptSecond = std::numeric_limits<qint64>::min();
    thread_local QString keptStamp;
    if (second != keptSecond) {
        keptStamp = t.toLocalTime().toString(stampFormat());
        keptSecond = second;
    }
    return keptStamp;
}

QString newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString unusedId(Store &store, const QString &list, const QString &key, const QString &prefix,
                 int width)
{
    // Ids already found in the list under key are skipped. The loop ends only once nextId yields a
    // free one, so it relies on nextId moving on between calls.
    for (;;) {
        const QString id = store.nextId(prefix, width);
        if (store.find(list, key, id).isEmpty())
            return id;
    }
}

} // namespace backoffice
