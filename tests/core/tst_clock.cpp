#include "clock.h"

#include <QtTest>

class TstClock : public QObject
{
    Q_OBJECT

private slots:
    void unsetReadsTheMachine();
    void fixedReadsTheSameTime();
    void advancingRunsOnFromItsStart();
    void guardsPutBackWhatWasThere();
    void delaysAreSkippedInsideTheGuard();
    void intervalsAreSetInsideTheGuard();
};

void TstClock::unsetReadsTheMachine()
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime read = Clock::now();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(before <= read && read <= after);
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
}

void TstClock::fixedReadsTheSameTime()
{
    const QDateTime at(QDate(2024, 2, 29), QTime(23, 59, 58));
    Clock::Set set(at);
    QCOMPARE(Clock::now(), at);
    QCOMPARE(Clock::today(), QDate(2024, 2, 29));
    QCOMPARE(Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             QStringLiteral("2024-02-29 23:59:58"));
    // Still the same moment once the machine's clock has moved on.
    const QDateTime machine = QDateTime::currentDateTime();
    QTRY_VERIFY(QDateTime::currentDateTime() > machine.addMSecs(20));
    QCOMPARE(Clock::now(), at);
    QCOMPARE(Clock::nowUtc(), at.toUTC());
}

void TstClock::advancingRunsOnFromItsStart()
{
    const QDateTime at(QDate(2023, 12, 31), QTime(23, 59, 59, 990));
    Clock::Set set(at, Clock::Set::Advancing);
    const QDateTime first = Clock::now();
    QVERIFY(first >= at);
    QVERIFY(first < at.addSecs(5));
    // Ten milliseconds carry it into the new year.
    QTRY_COMPARE(Clock::today(), QDate(2024, 1, 1));
    QVERIFY(Clock::now() < at.addSecs(5));
}

void TstClock::guardsPutBackWhatWasThere()
{
    const QDateTime outer(QDate(2020, 5, 1), QTime(8, 0));
    const QDateTime inner(QDate(2021, 6, 2), QTime(9, 30));
    {
        Clock::Set a(outer);
        {
            Clock::Set b(inner);
            QCOMPARE(Clock::now(), inner);
        }
        QCOMPARE(Clock::now(), outer);
    }
    // The machine's clock again: today, not a day of 2020.
    QVERIFY(Clock::today() > QDate(2021, 6, 2));
}

void TstClock::delaysAreSkippedInsideTheGuard()
{
    QCOMPARE(Clock::delay(1000), 1000);
    {
        Clock::Delays skip(Clock::Delays::Skipped);
        QCOMPARE(Clock::delay(1000), 0);
        {
            Clock::Delays again(Clock::Delays::Skipped);
            QCOMPARE(Clock::delay(500), 0);
        }
        // The inner guard leaves the outer one's skipping in place.
        QCOMPARE(Clock::delay(1000), 0);
        {
            // A test that looks at the program's own waits takes them.
            Clock::Delays real(Clock::Delays::Real);
            QCOMPARE(Clock::delay(500), 500);
        }
        QCOMPARE(Clock::delay(1000), 0);
    }
    QCOMPARE(Clock::delay(1000), 1000);
}

void TstClock::intervalsAreSetInsideTheGuard()
{
    QCOMPARE(Clock::interval(2000), 2000);
    {
        Clock::Intervals quick(150);
        QCOMPARE(Clock::interval(2000), 150);
        QCOMPARE(Clock::interval(60000), 150);
        {
            Clock::Intervals quicker(40);
            QCOMPARE(Clock::interval(2000), 40);
        }
        // The inner guard puts the outer one's interval back.
        QCOMPARE(Clock::interval(2000), 150);
        // Skipping the one-off waits leaves the repeated ones alone.
        Clock::Delays skip(Clock::Delays::Skipped);
        QCOMPARE(Clock::interval(2000), 150);
        QCOMPARE(Clock::delay(2000), 0);
    }
    QCOMPARE(Clock::interval(2000), 2000);
}

QTEST_GUILESS_MAIN(TstClock)
#include "tst_clock.moc"
