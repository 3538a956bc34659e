#pragma once

#include <QDate>
#include <QObject>
#include <QString>

// Gregorian to Chinese lunar calendar, 1900-02-01 to 2050-12-31, from the table of
// lunar-year codes. Members with a lunar birthday are recognised by comparing their
// "M-d" birthday with todayLunarText().
class SolarToLunar : public QObject
{
    Q_OBJECT
public:
    explicit SolarToLunar(QObject *parent = nullptr);

    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2050;

    // Month after which the lunar year has its leap month; 0 when it has none (and for a
    // year outside the table).
    static int leapMonth(int lunarYear);
    // 30 or 29, or 0 when the year has no leap month.
    static int leapMonthDays(int lunarYear);
    // Days of the lunar year, leap month included; 0 outside the table.
    static int lunarYearDays(int lunarYear);
    // Days of ordinary month 1..12 of a lunar year (29 or 30); 0 outside the table.
    static int lunarMonthDays(int lunarYear, int month);
    static int solarYearDays(int year);
    static int solarMonthDays(int year, int month);
    // Days from 1900-01-01 up to the first day of the month.
    static int daysBeforeMonth(int year, int month);

    // True and the result fields set; false, fields untouched, for a date outside
    // 1900-02-01..2050-12-31 or a date that does not exist.
    bool convert(unsigned int year, quint8 month, quint8 day);
    // Today's lunar month and day, "8-15". A date outside the range leaves the last
    // result (0-0 on a fresh converter).
    QString todayLunarText();
    // The same for any date: the text of the fields after converting it.
    QString lunarText(const QDate &date);

    // A day of a leap month carries the number of the ordinary month before it.
    int lunarYear = 0;
    quint8 lunarMonth = 0;
    unsigned int lunarDay = 0;
};
