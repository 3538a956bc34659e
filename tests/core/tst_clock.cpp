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
    void heldTimersRunWhenTheClockMoves();
    void heldTimersKeepTheirContext();
    void timersRunInRealTimeUnheld();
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

void TstClock::heldTimersRunWhenTheClockMoves()
{
    QObject context;
    QStringList ran;
    Clock::Timers timers;
    const qint64 start = Clock::ticks();
    Clock::singleShot(2000, &context, [&] { ran << QStringLiteral("2000"); });
    Clock::singleShot(500, &context, [&] {
        ran << QStringLiteral("500");
        // Set by a step: due at 500 + 1000, within the same move.
        Clock::singleShot(1000, &context, [&] { ran << QStringLiteral("1500"); });
    });
    Clock::singleShot(500, &context, [&] { ran << QStringLiteral("500 second"); });
    QCOMPARE(timers.waiting(), 3);

    timers.advance(499);
    QVERIFY(ran.isEmpty());
    QCOMPARE(Clock::ticks(), start + 499);
    timers.advance(1001);
    QCOMPARE(ran, (QStringList{QStringLiteral("500"), QStringLiteral("500 second"),
                               QStringLiteral("1500")}));
    QCOMPARE(Clock::ticks(), start + 1500);
    QCOMPARE(timers.waiting(), 1);
    timers.advance(500);
    QCOMPARE(ran.last(), QStringLiteral("2000"));
    QCOMPARE(timers.waiting(), 0);
    // The clock stands still while held.
    QCOMPARE(Clock::ticks(), start + 2000);
}

void TstClock::heldTimersKeepTheirContext()
{
    int ran = 0;
    {
        Clock::Timers timers;
        auto *gone = new QObject;
        Clock::singleShot(100, gone, [&] { ++ran; });
        delete gone;
        timers.advance(200);
        QCOMPARE(ran, 0);
        QObject kept;
        Clock::singleShot(100, &kept, [&] { ++ran; });
    }
    // A step still waiting when the guard goes never runs.
    QCoreApplication::processEvents();
    QCOMPARE(ran, 0);
}

void TstClock::timersRunInRealTimeUnheld()
{
    QObject context;
    bool ran = false;
    const qint64 start = Clock::ticks();
    Clock::singleShot(30, &context, [&] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
    QVERIFY(Clock::ticks() - start >= 30);
}

QTEST_GUILESS_MAIN(TstClock)
#include "tst_clock.moc"
