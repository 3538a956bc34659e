/*
 * Checks the SolarToLunar converter against tables of new year dates, leap months and month
 * lengths for the lunar years 1900 to 2050, and against QDate for the solar side. Some tests look
 * up chosen dates; two others walk the whole range, one by month and one by day, so an error in a
 * single table entry shifts what follows and is caught. A conversion writes its result into
 * lunarYear, lunarMonth and lunarDay of the object, and a refused date leaves them as they were.
 * The converter accepts 1900-02-01 to 2050-12-31, so the walks treat 1900-01-31, the first lunar
 * new year, as a special case.
 */
#include "solartolunar.h"

#include <QtTest>

namespace {

// Lunar new year's day (month and day in January or February) and the month the leap
// month follows ('0' none, 'a' 10, 'b' 11), for every year from 1900 to 2050.
const char *const newYears[] = {
    "0131 0219 0208 0129 0216 0204 0125 0213 0202 0122", // 1900
    "0210 0130 0218 0206 0126 0214 0203 0123 0211 0201", // 1910
    "0220 0208 0128 0216 0205 0124 0213 0202 0123 0210", // 1920
    "0130 0217 0206 0126 0214 0204 0124 0211 0131 0219", // 1930
    "0208 0127 0215 0205 0125 0213 0202 0122 0210 0129", // 1940
    "0217 0206 0127 0214 0203 0124 0212 0131 0218 0208", // 1950
    "0128 0215 0205 0125 0213 0202 0121 0209 0130 0217", // 1960
    "0206 0127 0215 0203 0123 0211 0131 0218 0207 0128", // 1970
    "0216 0205 0125 0213 0202 0220 0209 0129 0217 0206", // 1980
    "0127 0215 0204 0123 0210 0131 0219 0207 0128 0216", // 1990
    "0205 0124 0212 0201 0122 0209 0129 0218 0207 0126", // 2000
    "0214 0203 0123 0210 0131 0219 0208 0128 0216 0205", // 2010
    "0125 0212 0201 0122 0210 0129 0217 0206 0126 0213", // 2020
    "0203 0123 0211 0131 0219 0208 0128 0215 0204 0124", // 2030
    "0212 0201 0122 0210 0130 0217 0206 0126 0214 0202", // 2040
    "0123",                                              // 2050
};
// The pieces join into one string with a hexadecimal digit per year, found at year - 1900. Index 0
// is 8, so 1900 repeats its eighth month; index 120 is 4 for 2020 and index 133 is b for 2033.
const char leapMonths[] = "80050040020600500207005004002060050030700600400207"
                          "0050030800600400307005004080060040a006005003080050"
                          "040020700500409006004002060050030b0060050020700500"
                          "3";

// Length of every lunar month of each year in order, leap month included ('1' 30 days,
// '0' 29), as the new moons fall in Beijing time (local mean time before 1929); 1906 keeps
// the published calendar, whose fourth month began the day after the astronomical new moon.
const char *const monthLengths[] = {
    "0100101101101 010010101110 101001010111 0101001001101 110100100110", // 1900
    "110110010101 0110101010101 010101101010 100110101101 0100101011101", // 1905
    "010010101110 1010010011011 101001001101 110100100101 1101010100101", // 1910
    "101101010100 110101101010 1001011011010 100101011011 0100100110111", // 1915
    "010010010111 101001001011 1011001001011 011010100101 011011010100",  // 1920
    "1010110110101 001010110110 100101010111 0100100101111 010010010111", // 1925
    "0110010010110 110101001010 111010100101 0110110101001 010110101101", // 1930
    "001010110110 1001001101110 100100101110 1100100101101 110010010101", // 1935
    "110101001010 1101101001010 101101010101 010101101010 1010101011011", // 1940
    "001001011101 100100101101 1100100101011 101010010101 1011010010101", // 1945
    "011011001010 101101010101 0101010110101 010011011010 101001011011",  // 1950
    "0101001010111 010100101011 1010100101010 111010010101 011010101010", // 1955
    "1010110101010 101010110101 010010110110 1010010101110 101001010111", // 1960
    "010100100110 1110100100110 110110010101 0101101010101 010101101010", // 1965
    "100101101101 0100101011101 010010101101 101001001101 1101001001101", // 1970
    "110100100101 1101010100101 101101010100 101101101010 1001011011010", // 1975
    "100101011011 010010011011 1010010010111 101001001011 1011001001011", // 1980
    "011010100101 011011010100 1010110110100 101010110110 100101010111",  // 1985
    "0100100101111 010010010111 011001001011 0110101001010 111010100101", // 1990
    "0110101100101 010110101100 101010110110 1001001101101 100100101110", // 1995
    "110010010110 1101010010101 110101001010 110110100101 0101101010101", // 2000
    "010101101010 1010101011011 001001011101 100100101101 1100100101011", // 2005
    "101010010101 101101001010 1011010101010 101011010101 0101010110101", // 2010
    "010010111010 101001011011 0101001010111 010100101011 101010010011",  // 2015
    "0111010010101 011010101010 101011010101 0100110110101 010010110110", // 2020
    "1010010101110 101001001110 110100100110 1110100100110 110101010011", // 2025
    "010110101010 0110101101010 100101101101 0100101011101 010010101101", // 2030
    "101001001101 1101001001011 110100100101 110101010010 1101101010100", // 2035
    "101101011010 010101101101 0100101011011 010010011011 1010010010111", // 2040
    "101001001011 101010100101 1011010100101 011011010010 101011011010",  // 2045
    "0101010110110",                                                      // 2050
};

// Needs a year from 1900 to 2050, because the index is not checked. Base 16 turns a and b into 10
// and 11; 0 means no leap month.
int leapOf(int year)
{
    return QString(QLatin1Char(leapMonths[year - 1900])).toInt(nullptr, 16);
}

} // namespace

class TstSolarToLunar : public QObject
{
    Q_OBJECT
private slots:
    void convert_data();
    void convert();
    void refusesAndKeepsLastResult_data();
    void refusesAndKeepsLastResult();
    void springFestival_data();
    void springFestival();
    void everyMonthStart();
    void leapMonth_data();
    void leapMonth();
    void everyDayOfTheRange();
    void solarCalendar_data();
    void solarCalendar();
    void text_data();
    void text();
};

// The result carries no leap mark: 2020-04-23 and 2020-05-23 both convert to month 4, day 1. The
// rows therefore sit on the edges around leap months, new years and the ends of the range.
void TstSolarToLunar::convert_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    // Lunar day 2, since day 1 fell on 1900-01-31, one day before the accepted range.
    QTest::newRow("first day accepted") << QDate(1900, 2, 1) << 1900 << 1 << 2;
    QTest::newRow("2016-11-21") << QDate(2016, 11, 21) << 2016 << 10 << 22;
    // The lunar year lags behind the solar one until new year's day, so a January date still
    // belongs to 2019.
    QTest::newRow("eve of 2020") << QDate(2020, 1, 24) << 2019 << 12 << 30;
    QTest::newRow("new year 2020") << QDate(2020, 1, 25) << 2020 << 1 << 1;
    QTest::newRow("2020 last of month 4") << QDate(2020, 5, 22) << 2020 << 4 << 30;
    QTest::newRow("2020 leap 4 first") << QDate(2020, 5, 23) << 2020 << 4 << 1;
    QTest::newRow("2020 leap 4 last") << QDate(2020, 6, 20) << 2020 << 4 << 29;
    QTest::newRow("2020 month 5 first") << QDate(2020, 6, 21) << 2020 << 5 << 1;
    QTest::newRow("2023 leap 2 first") << QDate(2023, 3, 22) << 2023 << 2 << 1;
    QTest::newRow("2023 month 3 first") << QDate(2023, 4, 20) << 2023 << 3 << 1;
    QTest::newRow("last day accepted") << QDate(2050, 12, 31) << 2050 << 11 << 18;
    QTest::newRow("mid-autumn 2024") << QDate(2024, 9, 17) << 2024 << 8 << 15;
    QTest::newRow("dragon boat 2025") << QDate(2025, 5, 31) << 2025 << 5 << 5;
    QTest::newRow("2033 leap 11 first") << QDate(2033, 12, 22) << 2033 << 11 << 1;
    QTest::newRow("2034 new year") << QDate(2034, 2, 19) << 2034 << 1 << 1;
    QTest::newRow("leap day 2000") << QDate(2000, 2, 29) << 2000 << 1 << 25;
    QTest::newRow("1949-10-01") << QDate(1949, 10, 1) << 1949 << 8 << 10;
}

void TstSolarToLunar::convert()
{
    QFETCH(QDate, date);
    SolarToLunar c;
    QVERIFY(c.convert(unsigned(date.year()), quint8(date.month()), quint8(date.day())));
    // QTEST looks up the column by the type of its first argument, so the month and day are cast
    // to int to match the int columns.
    QTEST(c.lunarYear, "year");
    QTEST(int(c.lunarMonth), "month");
    QTEST(int(c.lunarDay), "day");
}

void TstSolarToLunar::refusesAndKeepsLastResult_data()
{
    // Unsigned so that 4000000000 fits. Narrowed to a 32-bit int it would turn into -294967296, so
    // the converter has to test the range on the unsigned value.
    QTest::addColumn<uint>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    QTest::newRow("1900-01-01") << 1900u << 1 << 1;
    // A real lunar date that is still refused: acceptance begins one day later, on 1900-02-01.
    QTest::newRow("1900-01-31, lunar new year itself") << 1900u << 1 << 31;
    QTest::newRow("1899-12-31") << 1899u << 12 << 31;
    QTest::newRow("2051-01-01") << 2051u << 1 << 1;
    QTest::newRow("year 0") << 0u << 6 << 1;
    QTest::newRow("huge year") << 4000000000u << 6 << 1;
    QTest::newRow("month 0") << 2020u << 0 << 1;
    QTest::newRow("month 13") << 2020u << 13 << 1;
    // The largest value a quint8 can hold, so an index computed from the month before it is
    // checked would run far outside a twelve-entry table.
    QTest::newRow("month 255") << 2020u << 255 << 1;
    QTest::newRow("day 0") << 2020u << 5 << 0;
    QTest::newRow("1900-02-30") << 1900u << 2 << 30;
    QTest::newRow("1900-02-29, 1900 is no leap year") << 1900u << 2 << 29;
    QTest::newRow("2019-02-29") << 2019u << 2 << 29;
    QTest::newRow("2020-04-31") << 2020u << 4 << 31;
    QTest::newRow("day 255") << 2020u << 1 << 255;
}

void TstSolarToLunar::refusesAndKeepsLastResult()
{
    QFETCH(uint, year);
    QFETCH(int, month);
    QFETCH(int, day);

    // On a new object the three fields start at 0 and a refusal must keep them so, with no
    // half-written result.
    SolarToLunar fresh;
    QVERIFY(!fresh.convert(year, quint8(month), quint8(day)));
    QCOMPARE(fresh.lunarYear, 0);
    QCOMPARE(int(fresh.lunarMonth), 0);
    QCOMPARE(fresh.lunarDay, 0u);

    // First given a good result, 2016-10-22, so that a refusal which clears or partly overwrites
    // the fields shows up.
    SolarToLunar used;
    QVERIFY(used.convert(2016, 11, 21));
    QVERIFY(!used.convert(year, quint8(month), quint8(day)));
    QCOMPARE(used.lunarYear, 2016);
    QCOMPARE(int(used.lunarMonth), 10);
    QCOMPARE(used.lunarDay, 22u);
}

void TstSolarToLunar::springFestival_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("leap");
    // Runs on across the rows of the table; the years are given by position alone, so a missing or
    // extra entry would shift all the later ones.
    int year = SolarToLunar::FirstYear;
    for (const char *row : newYears) {
        for (const QString &mmdd : QString::fromLatin1(row).split(QLatin1Char(' '))) {
            // The first two characters are the month and the rest the day: 0219 becomes February
            // 19.
            const QDate date(year, mmdd.left(2).toInt(), mmdd.mid(2).toInt());
            QTest::addRow("%d", year) << date << leapOf(year);
            ++year;
        }
    }
    // Proves that the table has one entry for each year from FirstYear to LastYear: 15 rows of ten
    // and one more make 151.
    QCOMPARE(year, SolarToLunar::LastYear + 1);
}

void TstSolarToLunar::springFestival()
{
    QFETCH(QDate, date);
    // New year's day falls in January or February of the solar year with the same number, so
    // date.year() is also the lunar year. The check comes before the early return so that the leap
    // month of 1900 is covered too.
    QTEST(SolarToLunar::leapMonth(date.year()), "leap");
    if (date == QDate(1900, 1, 31))
        return; // the day before the range
    SolarToLunar c;
    QVERIFY(c.convert(unsigned(date.year()), quint8(date.month()), quint8(date.day())));
    QCOMPARE(c.lunarYear, date.year());
    QCOMPARE(int(c.lunarMonth), 1);
    QCOMPARE(c.lunarDay, 1u);

    // The eve must be the last day of month 12 in the previous lunar year. Its exact length is
    // left to everyMonthStart; 29 or 30 is enough here.
    const QDate eve = date.addDays(-1);
    QVERIFY(c.convert(unsigned(eve.year()), quint8(eve.month()), quint8(eve.day())));
    QCOMPARE(c.lunarYear, date.year() - 1);
    QCOMPARE(int(c.lunarMonth), 12);
    QVERIFY(c.lunarDay == 29 || c.lunarDay == 30);
}

// Walks the months of the whole range: each begins on the day the month lengths give, with
// the number it should carry, and the day before ends the month before it.
void TstSolarToLunar::everyMonthStart()
{
    SolarToLunar c;
    const auto at = [&c](const QDate &d) {
        return c.convert(unsigned(d.year()), quint8(d.month()), quint8(d.day()));
    };
    // The walk begins at lunar new year 1900, which convert refuses. The month's length can still
    // be compared, and the date is needed to place the months after it.
    QDate start(1900, 1, 31);
    int year = SolarToLunar::FirstYear;
    int previousLength = 0;
    for (const char *row : monthLengths) {
        for (const QString &lengths : QString::fromLatin1(row).split(QLatin1Char(' '))) {
            const int leap = leapOf(year);
            // A leap month adds a thirteenth digit, which ties the month table to the leap table.
            QCOMPARE(lengths.size(), leap ? 13 : 12);
            int month = 0;
            for (int i = 0; i < lengths.size(); ++i) {
                // Indices 0 to leap - 1 hold months 1 to leap, so the leap month sits at index
                // leap and keeps the number before it. In 2020, with leap 4, index 3 is month 4,
                // index 4 is leap month 4 and index 5 is month 5.
                const bool isLeap = leap && i == leap;
                if (!isLeap)
                    ++month;
                const int length = lengths.at(i) == QLatin1Char('1') ? 30 : 29;
                const QString where = start.toString(Qt::ISODate);
                // The two lengths come from different functions because month alone cannot tell an
                // ordinary month from its leap twin.
                QCOMPARE(isLeap ? SolarToLunar::leapMonthDays(year)
                                : SolarToLunar::lunarMonthDays(year, month),
                         length);
                // Skips starts that convert would refuse. The strict lower bound also keeps the
                // eve, one day earlier, inside the range. Months of lunar 2050 that begin in 2051
                // still have their lengths compared above.
                if (start > QDate(1900, 2, 1) && start <= QDate(2050, 12, 31)) {
                    QVERIFY2(at(start), qPrintable(where));
                    QVERIFY2(c.lunarYear == year && c.lunarMonth == month && c.lunarDay == 1,
                             qPrintable(where));
                    // Converting the eve overwrites the fields of c, so the start itself has to be
                    // checked first.
                    const QDate eve = start.addDays(-1);
                    QVERIFY2(at(eve), qPrintable(where));
                    QVERIFY2(int(c.lunarDay) == previousLength, qPrintable(where));
                }
                // Updated after the eve check, which needs the length of the month before. The
                // first month, 1900-01-31 plus 29 days, leads to 1900-03-01, whose eve must be
                // lunar day 29.
                previousLength = length;
                start = start.addDays(length);
            }
            ++year;
        }
    }
    QCOMPARE(year, SolarToLunar::LastYear + 1);
    // The lengths of all 151 lunar years must add up to the new year of 2051; one wrong digit
    // moves this date.
    QCOMPARE(start, QDate(2051, 2, 11));
}

// Years without a leap month, and years outside the table, give 0 for both month and length. Their
// invalid leapStart tells the test to stop after those two checks.
void TstSolarToLunar::leapMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("leap");
    QTest::addColumn<int>("leapDays");
    // First day of the leap month, where the month number repeats.
    QTest::addColumn<QDate>("leapStart");

    QTest::newRow("1900") << 1900 << 8 << 29 << QDate(1900, 9, 24);
    QTest::newRow("1987") << 1987 << 6 << 29 << QDate(1987, 7, 26);
    QTest::newRow("2012") << 2012 << 4 << 29 << QDate(2012, 5, 21);
    QTest::newRow("2014") << 2014 << 9 << 29 << QDate(2014, 10, 24);
    QTest::newRow("2017") << 2017 << 6 << 30 << QDate(2017, 7, 23);
    QTest::newRow("2020") << 2020 << 4 << 29 << QDate(2020, 5, 23);
    QTest::newRow("2023") << 2023 << 2 << 29 << QDate(2023, 3, 22);
    QTest::newRow("2025") << 2025 << 6 << 29 << QDate(2025, 7, 25);
    QTest::newRow("2033") << 2033 << 11 << 29 << QDate(2033, 12, 22);
    QTest::newRow("2050") << 2050 << 3 << 30 << QDate(2050, 4, 21);
    QTest::newRow("2019 has none") << 2019 << 0 << 0 << QDate();
    QTest::newRow("2024 has none") << 2024 << 0 << 0 << QDate();
    QTest::newRow("before the table") << 1899 << 0 << 0 << QDate();
    QTest::newRow("after the table") << 2051 << 0 << 0 << QDate();
}

void TstSolarToLunar::leapMonth()
{
    QFETCH(int, year);
    QFETCH(int, leap);
    QFETCH(int, leapDays);
    QFETCH(QDate, leapStart);

    QCOMPARE(SolarToLunar::leapMonth(year), leap);
    QCOMPARE(SolarToLunar::leapMonthDays(year), leapDays);
    if (!leapStart.isValid())
        return;

    // The day before closes ordinary month `leap`; the leap month carries the same number
    // from day 1 to its last day; then month leap + 1 begins.
    SolarToLunar c;
    const auto at = [&c](const QDate &d) {
        return c.convert(unsigned(d.year()), quint8(d.month()), quint8(d.day()));
    };
    // The date before leapStart must close the ordinary month, so its lunar day equals that
    // month's full length.
    QVERIFY(at(leapStart.addDays(-1)));
    QCOMPARE(int(c.lunarMonth), leap);
    QCOMPARE(int(c.lunarDay), SolarToLunar::lunarMonthDays(year, leap));
    QVERIFY(at(leapStart));
    QCOMPARE(c.lunarYear, year);
    QCOMPARE(int(c.lunarMonth), leap);
    QCOMPARE(c.lunarDay, 1u);
    // Day 1 is at offset 0, so the last day is at leapDays - 1: in 2020, May 23 plus 28 days is
    // June 20, lunar day 29.
    QVERIFY(at(leapStart.addDays(leapDays - 1)));
    QCOMPARE(int(c.lunarMonth), leap);
    QCOMPARE(int(c.lunarDay), leapDays);
    QVERIFY(at(leapStart.addDays(leapDays)));
    // Needs no wrap to month 1, as the largest leap month in the rows is 11 and is followed by
    // month 12.
    QCOMPARE(int(c.lunarMonth), leap + 1);
    QCOMPARE(c.lunarDay, 1u);
}

// Walks every day of the range and checks that the calendar hangs together: days advance
// one at a time, months have 29 or 30 days and follow each other with at most one leap
// month repeating a number, years have 12 or 13 months and begin between Jan 21 and Feb 20,
// and the table's year and month lengths are those the walk meets.
void TstSolarToLunar::everyDayOfTheRange()
{
    // What the walk counts for one lunar year, filled day by day and compared with the converter's
    // own lengths afterwards.
    struct YearSeen
    {
        QDate newYear;
        int months = 0;
        int leaps = 0;
        int days = 0;
    };
    // Sorted by year, so firstKey and lastKey give the ends of the range and the final loop runs
    // in time order.
    QMap<int, YearSeen> years;

    SolarToLunar c;
    const QDate first(1900, 2, 1);
    const QDate last(2050, 12, 31);
    int prevYear = 0, prevMonth = 0, prevDay = 0;
    // prevLeap tells whether yesterday's month was a leap month and inLeap whether today's is.
    // They differ on a month's first day, where the length of the month just ended is looked up
    // through prevLeap while inLeap moves on.
    bool prevLeap = false;
    bool inLeap = false;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        // daysBeforeMonth counts from 1900-01-01, so February 1900 gives 31. It depends on year
        // and month alone, hence one check a month.
        if (d.day() == 1) {
            QCOMPARE(SolarToLunar::daysBeforeMonth(d.year(), d.month()),
                     int(QDate(1900, 1, 1).daysTo(d)));
        }
        QVERIFY2(c.convert(unsigned(d.year()), quint8(d.month()), quint8(d.day())),
                 qPrintable(d.toString(Qt::ISODate)));
        const int y = c.lunarYear;
        const int m = c.lunarMonth;
        const int day = int(c.lunarDay);
        const QString where =
            d.toString(Qt::ISODate) + QStringLiteral(" -> %1-%2-%3").arg(y).arg(m).arg(day);
        QVERIFY2(m >= 1 && m <= 12 && day >= 1 && day <= 30, qPrintable(where));

        // Creates an entry with zero counts on the first day met in each lunar year.
        YearSeen &seen = years[y];
        ++seen.days;
        if (d == first) {
            // 1900-01-31 was day 1 of the first lunar year.
            QVERIFY2(y == 1900 && m == 1 && day == 2, qPrintable(where));
            // The walk starts on lunar day 2, so the new year, the first month and the skipped day
            // 1 are added by hand. Without the extra day the total for 1900 would be one short.
            seen.newYear = QDate(1900, 1, 31);
            seen.months = 1;
            ++seen.days;
        } else if (day == prevDay + 1) {
            // Day went up by one, so month and year must not have changed. Other steps are
            // accepted only as a return to day 1, in the branch below.
            QVERIFY2(y == prevYear && m == prevMonth, qPrintable(where));
        } else {
            QVERIFY2(day == 1, qPrintable(where));
            const int length = prevLeap ? SolarToLunar::leapMonthDays(prevYear)
                                        : SolarToLunar::lunarMonthDays(prevYear, prevMonth);
            // The month that just ended must have stopped at exactly the length the converter
            // gives for it, so months cut short or run too long both fail.
            QVERIFY2(prevDay == length && (length == 29 || length == 30), qPrintable(where));
            if (y != prevYear) {
                QVERIFY2(y == prevYear + 1 && m == 1 && prevMonth == 12, qPrintable(where));
                QVERIFY2(d.year() == y && d >= QDate(y, 1, 21) && d <= QDate(y, 2, 20),
                         qPrintable(where));
                seen.newYear = d;
                inLeap = false;
            } else if (m == prevMonth) {
                // A repeated number is allowed once, right after the ordinary month, and where
                // leapMonth names it. A second repeat finds prevLeap true and fails.
                QVERIFY2(!prevLeap && SolarToLunar::leapMonth(y) == m, qPrintable(where));
                inLeap = true;
                ++seen.leaps;
            } else {
                QVERIFY2(m == prevMonth + 1, qPrintable(where));
                inLeap = false;
            }
            ++seen.months;
        }
        prevYear = y;
        prevMonth = m;
        prevDay = day;
        prevLeap = inLeap;
    }

    QCOMPARE(years.firstKey(), 1900);
    QCOMPARE(years.lastKey(), 2050);
    qint64 tableDays = 0;
    for (auto it = years.cbegin(); it != years.cend(); ++it) {
        const int y = it.key();
        // Added before the loop skips 2050, because the sum below needs the full length of that
        // year too.
        tableDays += SolarToLunar::lunarYearDays(y);
        if (y == 2050)
            continue; // the range ends inside it
        const YearSeen &seen = it.value();
        const int leap = SolarToLunar::leapMonth(y);
        QVERIFY2(seen.leaps == (leap ? 1 : 0), qPrintable(QString::number(y)));
        QCOMPARE(seen.months, leap ? 13 : 12);
        QCOMPARE(seen.days, SolarToLunar::lunarYearDays(y));
        // The distance between two new years must equal the days counted. For 2020 that is
        // 2020-01-25 to 2021-02-12, 384 days. The entry for y + 1 exists because 2050 is skipped.
        QCOMPARE(int(seen.newYear.daysTo(years.value(y + 1).newYear)), seen.days);
        // Twelve months of 29 or 30 days give 353 to 355 here, and thirteen give 383 to 385.
        QVERIFY(seen.days == 353 || seen.days == 354 || seen.days == 355 || seen.days == 383 ||
                seen.days == 384 || seen.days == 385);
    }
    // All lunar years of the table laid end to end reach the new year of 2051.
    QCOMPARE(tableDays, QDate(1900, 1, 31).daysTo(QDate(2051, 2, 11)));
}

// The solar helpers also work beyond the lunar range: 2100 is divisible by 100 but not by 400, so
// its February has 28 days, while that of 2000 has 29.
void TstSolarToLunar::solarCalendar_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("February 1900") << 1900 << 2 << 28;
    QTest::newRow("February 2000") << 2000 << 2 << 29;
    QTest::newRow("February 2024") << 2024 << 2 << 29;
    QTest::newRow("February 2100") << 2100 << 2 << 28;
    QTest::newRow("April") << 2021 << 4 << 30;
    QTest::newRow("December") << 2021 << 12 << 31;
    // An impossible month is not refused: 13 yields 28, and callers have to check the month
    // themselves.
    QTest::newRow("no such month") << 2021 << 13 << 28;
}

void TstSolarToLunar::solarCalendar()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(SolarToLunar::solarMonthDays(year, month), days);
    QCOMPARE(SolarToLunar::solarYearDays(year), QDate::isLeapYear(year) ? 366 : 365);
}

void TstSolarToLunar::text_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("no leading zeros") << QDate(2020, 1, 25) << "1-1";
    QTest::newRow("two digits") << QDate(2016, 11, 21) << "10-22";
    QTest::newRow("mid-autumn") << QDate(2024, 9, 17) << "8-15";
    // The last day of leap month 4 reads like a day of the ordinary month, since the text has no
    // leap mark either.
    QTest::newRow("leap month day") << QDate(2020, 6, 20) << "4-29";
    // The refused conversion leaves the fields of a new object at 0, and the text is made from
    // them.
    QTest::newRow("out of range on a fresh converter") << QDate(2051, 1, 1) << "0-0";
    QTest::newRow("before the range") << QDate(1800, 5, 5) << "0-0";
    QTest::newRow("invalid date") << QDate() << "0-0";
}

void TstSolarToLunar::text()
{
    QFETCH(QDate, date);
    SolarToLunar c;
    QTEST(c.lunarText(date), "text");

    // Today's text is today's conversion.
    SolarToLunar today;
    SolarToLunar check;
    const QDate now = QDate::currentDate();
    // The returned flag is not needed: with a clock past 2050 the fields stay 0 and the expected
    // text becomes 0-0, as for the out-of-range rows above.
    check.convert(unsigned(now.year()), quint8(now.month()), quint8(now.day()));
    QCOMPARE(today.todayLunarText(),
             QStringLiteral("%1-%2").arg(int(check.lunarMonth)).arg(check.lunarDay));
}

QTEST_MAIN(TstSolarToLunar)
#include "tst_solartolunar.moc"
