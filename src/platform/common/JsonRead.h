#pragma once

// Reading values out of the server's JSON and the program's own records. The server
// gives a number sometimes as a number and sometimes as text, a flag as a boolean, a
// number or a text; these readers take each as what it says, and a missing key or a
// value of another kind reads as "", 0 or false. Every window reads through them.

#include "money.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace Json {

// Text as it is; a number in its shortest exact decimal form ("12", "2.5", "1234567.89",
// never an exponent); a boolean as "1" or "0"; anything else "".
QString text(const QJsonValue &v);
QString text(const QJsonObject &o, const QString &key);

// A number as it is; text that reads as a number (blanks around it allowed); a boolean
// as 1 or 0; anything else, and a number that is not finite, 0.
double number(const QJsonValue &v);
double number(const QJsonObject &o, const QString &key);
// Whether the value gives a number at all (a number, or text that reads as one): a
// record that names no rate is told apart from one that names a rate of 0.
bool isNumber(const QJsonValue &v);
// A count or kind: number() without its fraction; what lies beyond an int is held at its
// bounds.
int wholeNumber(const QJsonValue &v);
// An amount: number() of the key, to the fen by Money's rounding.
Money money(const QJsonObject &o, const QString &key);
// A price, kept to the fraction of a fen (three price digits, 12.345): a number on its
// shortest decimal text, a text read exactly from its digits (blanks around it allowed),
// a boolean as 1 or 0; anything else, and a number that is not finite, 0.
UnitPrice unitPrice(const QJsonValue &v);
UnitPrice unitPrice(const QJsonObject &o, const QString &key);

// A boolean as it is; a number other than 0; the text "true" (any case) or a text that
// reads as a number other than 0.
bool flag(const QJsonValue &v);
bool flag(const QJsonObject &o, const QString &key);

// The envelope {IsSuccess, Message, Data}: a reply succeeded only when IsSuccess is the
// boolean true (a text "true" is a malformed reply).
bool succeeded(const QJsonObject &reply);

} // namespace Json
