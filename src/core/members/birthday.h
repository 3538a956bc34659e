#pragma once

// A member's birthday is written "M-d" without leading zeros ("3-15"), in the solar
// calendar (birth type 0) or in the lunar one (any other type; a day of a leap month
// carries the number of its month). The till marks a member whose birthday is today.

#include <QString>

namespace Birthday {

// Today (the business clock's day) written as a birthday of that calendar is.
QString todayText(int birthType);

// Whether `birth` falls on today in its calendar; an empty birthday never does.
bool isToday(const QString &birth, int birthType);

} // namespace Birthday
