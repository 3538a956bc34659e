#pragma once

// Lists of ids kept as one text, each id followed (or preceded) by a comma: activity ids
// bound by coupons ("HD01,HD02,"), met gift activities (",HD01,HD02") and the barcodes of
// a gift group ("6901,6902"). Every question about such a list goes through here and
// compares whole ids: "12" is not in "123,", and taking "12" out of "123,12," leaves
// "123,". Empty ids never match and are never listed.

#include <QString>
#include <QStringList>

namespace CommaIds {

// The ids of the list in order, blanks around each trimmed, empty ones left out.
QStringList split(const QString &list);

// Whether the list holds `id` as a whole id; an empty id is never held.
bool contains(const QString &list, const QString &id);

// How many times the list holds `id`.
int count(const QString &list, const QString &id);

// The list with `id` and a comma appended ("A," + "B" -> "A,B,"); an empty id leaves the
// list as it was.
QString append(const QString &list, const QString &id);

// The list without any occurrence of `id`; the other ids keep their order, each followed
// by a comma.
QString remove(const QString &list, const QString &id);

} // namespace CommaIds
