/*
 * Turns a Gregorian date into a lunar year, month and day by counting days from the start of lunar
 * year 1900, then taking off whole lunar years and after them whole months. The static helpers
 * decode month lengths, year lengths and the leap month from a packed table with one word per
 * lunar year. convert() leaves its result in the object's fields and lunarText() prints what those
 * fields hold afterwards, so a converter carries state from call to call.
 */
#include "solartolunar.h"

#include "clock.h"

namespace {

// One word per lunar year from 1900: bits 0-3 the month the leap month follows (0 none),
// bits 15..4 months 1..12 (1 = 30 days, 0 = 29), bit 16 the leap month has 30 days.
// clang-format off
constexpr quint32 LunarYearCodes[] = {
    /* 1900 */ 0x04bd8, 0x04ae0, 0x0a570, 0x054d5, 0x0d260, 0x0d950, 0x16554, 0x056a0, 0x09ad0, 0x055d2,
    /* 1910 */ 0x04ae0, 0x0a5b6, 0x0a4d0, 0x0d250, 0x1d255, 0x0b540, 0x0d6a0, 0x0ada2, 0x095b0, 0x14977,
    /* 1920 */ 0x04970, 0x0a4b0, 0x0b4b5, 0x06a50, 0x06d40, 0x1ab54, 0x02b60, 0x09570, 0x052f2, 0x04970,
    /* 1930 */ 0x06566, 0x0d4a0, 0x0ea50, 0x16a95, 0x05ad0, 0x02b60, 0x186e3, 0x092e0, 0x1c8d7, 0x0c950,
    /* 1940 */ 0x0d4a0, 0x1d8a6, 0x0b550, 0x056a0, 0x1a5b4, 0x025d0, 0x092d0, 0x0d2b2, 0x0a950, 0x0b557,
    /* 1950 */ 0x06ca0, 0x0b550, 0x15355, 0x04da0, 0x0a5b0, 0x14573, 0x052b0, 0x0a9a8, 0x0e950, 0x06aa0,
    /* 1960 */ 0x0aea6, 0x0ab50, 0x04b60, 0x0aae4, 0x0a570, 0x05260, 0x0f263, 0x0d950, 0x05b57, 0x056a0,
    /* 1970 */ 0x096d0, 0x04dd5, 0x04ad0, 0x0a4d0, 0x0d4d4, 0x0d250, 0x0d558, 0x0b540, 0x0b6a0, 0x195a6,
    /* 1980 */ 0x095b0, 0x049b0, 0x0a974, 0x0a4b0, 0x0b27a, 0x06a50, 0x06d40, 0x0af46, 0x0ab60, 0x09570,
    /* 1990 */ 0x04af5, 0x04970, 0x064b0, 0x074a3, 0x0ea50, 0x06b58, 0x05ac0, 0x0ab60, 0x096d5, 0x092e0,
    /* 2000 */ 0x0c960, 0x0d954, 0x0d4a0, 0x0da50, 0x07552, 0x056a0, 0x0abb7, 0x025d0, 0x092d0, 0x0cab5,
    /* 2010 */ 0x0a950, 0x0b4a0, 0x0baa4, 0x0ad50, 0x055d9, 0x04ba0, 0x0a5b0, 0x15176, 0x052b0, 0x0a930,
    /* 2020 */ 0x07954, 0x06aa0, 0x0ad50, 0x05b52, 0x04b60, 0x0a6e6, 0x0a4e0, 0x0d260, 0x0ea65, 0x0d530,
    /* 2030 */ 0x05aa0, 0x076a3, 0x096d0, 0x04afb, 0x04ad0, 0x0a4d0, 0x1d0b6, 0x0d250, 0x0d520, 0x0dd45,
    /* 2040 */ 0x0b5a0, 0x056d0, 0x055b2, 0x049b0, 0x0a577, 0x0a4b0, 0x0aa50, 0x1b255, 0x06d20, 0x0ada0,
    /* 2050 */ 0x14b63,
};
// clang-format on
static_assert(sizeof(LunarYearCodes) / sizeof(LunarYearCodes[0]) ==
                  SolarToLunar::LastYear - SolarToLunar::FirstYear + 1,
              "one code per lunar year of the range");

bool inTable(int lunarYear)
{
    return lunarYear >= SolarToLunar::FirstYear && lunarYear <= SolarToLunar::LastYear;
}

// Indexes the table without a bounds check, so inTable() has to hold first; leapMonthDays() gets
// that from leapMonth(), which gives 0 outside the table.
quint32 codeOf(int lunarYear)
{
    return LunarYearCodes[lunarYear - SolarToLunar::FirstYear];
}

} // namespace

SolarToLunar::SolarToLunar(QObject *parent) : QObject(parent) {}

int SolarToLunar::leapMonth(int lunarYear)
{
    return inTable(lunarYear) ? int(codeOf(lunarYear) & 0xf) : 0;
}

int SolarToLunar::leapMonthDays(int lunarYear)
{
    if (leapMonth(lunarYear) == 0)
        return 0;
    return (codeOf(lunarYear) & 0x10000) ? 30 : 29;
}

int SolarToLunar::lunarMonthDays(int lunarYear, int month)
{
    if (!inTable(lunarYear) || month < 1 || month > 12)
        return 0;
    // Month 1 is bit 15 and month 12 is bit 4: 0x10000 >> 1 is 0x8000, 0x10000 >> 12 is 0x10.
    return (codeOf(lunarYear) & (0x10000u >> month)) ? 30 : 29;
}

int SolarToLunar::lunarYearDays(int lunarYear)
{
    if (!inTable(lunarYear))
        return 0;
    // Twelve months of 29 days make 348, and each set bit from 0x8000 down to 0x10 adds a
    // thirtieth day. Year 1900, code 0x04bd8, has 7 such bits and a 29-day leap month: 348 + 7 +
    // 29 = 384.
    int days = 348;
    for (quint32 bit = 0x8000; bit > 0x8; bit >>= 1) {
        if (codeOf(lunarYear) & bit)
            ++days;
    }
    return days + leapMonthDays(lunarYear);
}

int SolarToLunar::solarYearDays(int year)
{
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 366 : 365;
}

int SolarToLunar::solarMonthDays(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return solarYearDays(year) == 366 ? 29 : 28;
    default:
        return 28;
    }
}

int SolarToLunar::daysBeforeMonth(int year, int month)
{
    int days = 0;
    for (int y = FirstYear; y < year; ++y)
        days += solarYearDays(y);
    for (int m = 1; m < month && m <= 12; ++m)
        days += solarMonthDays(year, m);
    return days;
}

bool SolarToLunar::convert(unsigned int year, quint8 month, quint8 day)
{
    if (year < unsigned(FirstYear) || year > unsigned(LastYear) || month < 1 || month > 12)
        return false;
    const int y = int(year);
    if ((y == FirstYear && month == 1) || day < 1 || day > solarMonthDays(y, month))
        return false;

    // Day 1 is 1900-01-31, the first day of lunar year 1900.
    int n = daysBeforeMonth(y, month) + day - 30;

    int year0 = FirstYear;
    // A lunar year has at most 385 days, so n stays above 0 after each subtraction.
    while (n > 385 && year0 < LastYear) {
        n -= lunarYearDays(year0);
        ++year0;
    }
    // The rest can still reach into the next year. 1901-02-19 gives n = 365 + 31 + 19 - 30 = 385,
    // one more than the 384 days of 1900, and becomes day 1 of lunar year 1901.
    if (n > lunarYearDays(year0) && year0 < LastYear) {
        n -= lunarYearDays(year0);
        ++year0;
    }

    const int leap = leapMonth(year0);
    bool leapPassed = false;
    int m = 1;
    // The second half of the condition lets m reach 13 once, so that a leap month after month 12
    // would still be walked.
    while (m <= 12 || (leap == 12 && !leapPassed)) {
        // The leap month comes up when m first reaches the month after it. A day inside it sets m
        // back to the leap month's number; otherwise its days come off and the same m is tried
        // again as an ordinary month, with leapPassed preventing a second deduction.
        if (leap != 0 && m == leap + 1 && !leapPassed) {
            if (n <= leapMonthDays(year0)) {
                m = leap;
                break;
            }
            n -= leapMonthDays(year0);
            leapPassed = true;
            continue;
        }
        const int length = lunarMonthDays(year0, m);
        if (n <= length)
            break;
        n -= length;
        ++m;
    }
    // Only a fault in the table could walk past month 12; refuse rather than report a
    // month that does not exist.
    if (m > 12)
        return false;

    lunarYear = year0;
    lunarMonth = quint8(m);
    lunarDay = unsigned(n);
    return true;
}

QString SolarToLunar::todayLunarText()
{
    return lunarText(Clock::today());
}

QString SolarToLunar::lunarText(const QDate &date)
{
    // A refused date keeps the earlier month and day. The year test stops a negative year from
    // wrapping in the unsigned cast.
    if (date.isValid() && date.year() > 0)
        convert(unsigned(date.year()), quint8(date.month()), quint8(date.day()));
    return QStringLiteral("%1-%2").arg(int(lunarMonth)).arg(lunarDay);
}
