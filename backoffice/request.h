#pragma once

// What every action area of the back office reads from a request and writes into a
// reply the same way. The till and its client library are loose about JSON types (a
// number may come as its text, a key in another case), so each rule of reading lives
// here once and every area refuses a bad request with the same words.

#include "backoffice.h"

#include <initializer_list>

namespace backoffice {

// ---------------------------------------------------------------- reading a request

// A request value by one of its accepted names; an exact match wins, then a match
// that ignores case, because the client library and older callers differ in case.
QJsonValue field(const QJsonObject &o, std::initializer_list<QString> names);
// The same value as text, by the rules of text().
QString fieldText(const QJsonObject &o, std::initializer_list<QString> names);
// One JSON value as text, by the rules of text().
QString valueText(const QJsonValue &v);
// text() of a key, without the white space around it.
QString trimmedText(const QJsonObject &o, const QString &key);
// A JSON number, or a text that reads as one; false for anything else.
bool asNumber(const QJsonValue &v, double *out);

// The readers below refuse a key of the wrong kind: they return false and put the
// message the till shows in `error` ("缺少参数<key>", "参数<key>应为文本", ...).

// A key sent as a JSON string, kept as sent. When `required` is false an absent or
// null key is allowed and reads as empty.
bool readText(const QJsonObject &body, const QString &key, bool required, QString *out,
              QString *error);
// A key that must be there, as a string (trimmed) or as a number (its text()): ids
// that some callers send as numbers.
bool readTextOrNumber(const QJsonObject &body, const QString &key, QString *out, QString *error);
// A whole number sent as a JSON number or as its text; `fallback` when absent or null.
// A fraction is cut off; beyond a thousand million is refused.
bool readInt(const QJsonObject &body, const QString &key, int fallback, int *out, QString *error);
// A finite number sent as a JSON number or as its text; an empty text counts as
// absent, which is refused when `required` and reads `fallback` otherwise.
bool readNumber(const QJsonObject &body, const QString &key, bool required, double fallback,
                double *out, QString *error);

// Amounts and counts of a record that cannot be below zero ("CashAmt", "SaleCount"): each
// one present must be a finite number (not "nan" or "inf"), at least 0 and below a
// thousand million. Absent, null or empty keys pass.
bool checkAmounts(const QJsonObject &record, std::initializer_list<const char *> keys,
                  QString *error);

// A money field of a record: absent, null or an empty text passes (reads as 0); else a
// finite number (a JSON number or its text: "12.80", never "12,80" or "NaN") of at most
// `decimals` places (2: whole fen) that lies within [min, max], compared after rounding to
// those places.
bool readMoney(const QJsonObject &record, const QString &key, int decimals, double min, double max,
               double *out, QString *error);
// Whether `v` is a whole number of 1/10^decimals (12.80 of fen, 12.805 not).
bool hasAtMostDecimals(double v, int decimals);

// ---------------------------------------------------------------- shaping a reply

// Money is kept to the fen.
double round2(double v);
// An amount as the till reads it: always two decimals ("12.50").
QString moneyText(double v);

// How a number that is not whole is written by numberText().
enum class Decimals
{
    Fixed,  // always `decimals` places ("1.50")
    Trimmed // at most `decimals` places, no trailing zeros ("1.5")
};
// A whole number without decimals ("3"), any other in the given style.
QString numberText(double v, int decimals, Decimals style);

// The object without the back office's own keys (those starting with "_").
QJsonObject withoutBookkeeping(QJsonObject o);
// Rows of one page, pages counted from 1 (anything below counts as 1); all rows when
// `pageSize` is not positive.
QJsonArray pageOf(const QJsonArray &rows, int pageNo, int pageSize);
// The places [first, end) of that page among `count` rows, for a query that makes only
// the rows of its page.
struct PageSpan
{
    int first = 0;
    int end = 0;
};
PageSpan pageSpan(int count, int pageNo, int pageSize);

// ---------------------------------------------------------------- dates and ids

// The form of every date the back office stores and sends ("2024-05-01 09:30:00").
const QString &stampFormat();
// A moment in the shop's local time, in stampFormat().
QString localStamp(const QDateTime &t);
// A fresh GUID in upper case without braces, as the server hands them out.
QString newGuid();
// The next Store::nextId(prefix, width) that no row of `list` holds under `key`, so
// that a number taken by a seeded row is skipped.
QString unusedId(Store &store, const QString &list, const QString &key, const QString &prefix,
                 int width);

} // namespace backoffice
