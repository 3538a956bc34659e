/*
 * Writes today in the chosen calendar and compares birthdays as exact text, so a solar "03-15"
 * does not match "3-15".
 */
#include "members/birthday.h"

#include "clock.h"
#include "solartolunar.h"

namespace Birthday {

QString todayText(int birthType)
{
    const QDate today = Clock::today();
    if (birthType == 0)
        return today.toString(QStringLiteral("M-d"));
    SolarToLunar lunar;
    return lunar.lunarText(today);
}

bool isToday(const QString &birth, int birthType)
{
    return !birth.isEmpty() && birth == todayText(birthType);
}

} // namespace Birthday
