/*
 * Checks whether a member's birthday, kept as month-day text, falls on the current day, and how
 * the current day is written in that form. Each test sets the clock to the moment of its data row
 * and then asks Birthday, so the results don't depend on the day of the run. Birth type 0 reads
 * the solar calendar, 1 and 2 the lunar one.
 */
#include "clock.h"
#include "members/birthday.h"

#include <QtTest>

class TstBirthday : public QObject
{
    Q_OBJECT

private slots:
    void isToday_data();
    void isToday();
    void todayText_data();
    void todayText();
};

void TstBirthday::isToday_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<int>("birthType");
    QTest::addColumn<bool>("today");
    const QDateTime march15(QDate(2024, 3, 15), QTime(10, 0));
    // 2024-09-17 is the 15th of the 8th lunar month (the mid-autumn festival).
    const QDateTime midAutumn(QDate(2024, 9, 17), QTime(10, 0));
    QTest::newRow("solar, that day") << march15 << "3-15" << 0 << true;
    QTest::newRow("solar, the day after") << march15 << "3-16" << 0 << false;
    QTest::newRow("solar, the day before") << march15 << "3-14" << 0 << false;
    QTest::newRow("solar, another month") << march15 << "4-15" << 0 << false;
    // The text must match as written, without leading zeros: "03-15" is not "3-15", though it
    // names the same day.
    QTest::newRow("solar, written with leading zeros") << march15 << "03-15" << 0 << false;
    QTest::newRow("no birthday") << march15 << "" << 0 << false;
    QTest::newRow("no lunar birthday") << midAutumn << "" << 1 << false;
    // This row and the next hold the change of day at midnight: 23:59:59 on the 14th is still no
    // birthday, 00:00 on the 15th is.
    QTest::newRow("last second of the eve")
        << QDateTime(QDate(2024, 3, 14), QTime(23, 59, 59)) << "3-15" << 0 << false;
    QTest::newRow("first second of the day")
        << QDateTime(QDate(2024, 3, 15), QTime(0, 0)) << "3-15" << 0 << true;
    QTest::newRow("29 February in a leap year")
        << QDateTime(QDate(2024, 2, 29), QTime(9, 0)) << "2-29" << 0 << true;
    // In a common year the birthday isn't moved to the next day.
    QTest::newRow("1 March of a common year is not 29 February")
        << QDateTime(QDate(2023, 3, 1), QTime(9, 0)) << "2-29" << 0 << false;
    QTest::newRow("lunar, that day") << midAutumn << "8-15" << 1 << true;
    QTest::newRow("lunar type 2 reads the lunar calendar too") << midAutumn << "8-15" << 2 << true;
    // With the rows around it this crosses both calendars on one day: "9-17" matches under type 0
    // and "8-15" under type 1, never the other way round.
    QTest::newRow("lunar birthday written as the solar date") << midAutumn << "9-17" << 1 << false;
    QTest::newRow("solar birthday on the lunar date") << midAutumn << "8-15" << 0 << false;
    QTest::newRow("solar birthday on the solar date") << midAutumn << "9-17" << 0 << true;
    // Lunar new year 2024 fell on 10 February.
    QTest::newRow("lunar new year")
        << QDateTime(QDate(2024, 2, 10), QTime(8, 0)) << "1-1" << 1 << true;
    QTest::newRow("lunar new year's eve")
        << QDateTime(QDate(2024, 2, 9), QTime(8, 0)) << "1-1" << 1 << false;
    // 2020-06-20 is the 29th of the leap 4th month: the birthday carries the month's
    // number.
    QTest::newRow("day of a leap month")
        << QDateTime(QDate(2020, 6, 20), QTime(8, 0)) << "4-29" << 1 << true;
}

void TstBirthday::isToday()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, birth);
    QFETCH(int, birthType);
    // Must stand before the question and stay in scope while it is answered, since isToday() is
    // given no date.
    Clock::Set set(now);
    QTEST(Birthday::isToday(birth, birthType), "today");
}

void TstBirthday::todayText_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("birthType");
    QTest::addColumn<QString>("text");
    QTest::newRow("solar, one-digit month and day") << QDate(2025, 1, 5) << 0 << "1-5";
    QTest::newRow("solar, two digits") << QDate(2025, 12, 31) << 0 << "12-31";
    QTest::newRow("lunar mid-autumn") << QDate(2024, 9, 17) << 1 << "8-15";
    // Month and day both have two digits here, the lunar counterpart of 12-31.
    QTest::newRow("lunar, two digits") << QDate(2016, 11, 21) << 1 << "10-22";
}

void TstBirthday::todayText()
{
    QFETCH(QDate, day);
    QFETCH(int, birthType);
    // Noon lies well inside the day; the edges at midnight are covered by isToday().
    Clock::Set set(QDateTime(day, QTime(12, 0)));
    QTEST(Birthday::todayText(birthType), "text");
}

QTEST_GUILESS_MAIN(TstBirthday)
#include "tst_birthday.moc"
