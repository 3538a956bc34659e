/*
 * Checks what Clock and ClockTimer report with no guard in place and under the scoped guards Set,
 * Delays, Intervals and Timers. Building a guard changes what the static Clock functions return
 * and its destruction puts the former state back, so the inner braces of the cases are part of
 * what is tested. Under a Timers guard the ticks stand still until advance() moves them, and what
 * falls due runs inside that call, earliest first. The heldTimerTurns table runs a Plan on a Rig,
 * moves the clock and compares the logged timeouts. Cases without a Timers guard wait in QTRY
 * macros, which keep the event loop turning.
 */
#include "clock.h"

#include <QtTest>

#include <functional>

namespace {

// Timers of one case on the held clock, each logging "name@ms" (the time since the rig was
// set up) when it fires, before anything the case makes it do.
struct Rig
{
    // Parent of the timers made without one of their own and context of the log connections.
    // Timers nested under a child of it are still found by findChildren and deleted with the rig.
    QObject owner;
    QStringList fired;
    // Read when the rig is built, so the rig has to come after the Timers guard: only then are the
    // logged times differences on the held clock, and a timeout 300 ms into the moves logs as 300.
    qint64 start = Clock::ticks();

    // Connects the log before handing the timer out. Qt calls slots in the order they were
    // connected, so a slot that a case adds to the returned timer finds the current timeout
    // already in `fired` and counted by turns().
    ClockTimer *timer(const QString &name, int ms, bool once, QObject *parent = nullptr)
    {
        auto *t = new ClockTimer(parent ? parent : &owner);
        t->setObjectName(name);
        t->setSingleShot(once);
        QObject::connect(t, &ClockTimer::timeout, &owner, [this, t] { log(t->objectName()); });
        t->start(ms);
        return t;
    }
    void log(const QString &name)
    {
        fired << QStringLiteral("%1@%2").arg(name).arg(Clock::ticks() - start);
    }
    // Counts the log entries that begin with the name followed by "@", so a longer name with the
    // same start does not count. The name goes into the pattern unescaped and must hold no regular
    // expression characters.
    int turns(const QString &name) const
    {
        return int(
            fired.filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char('@'))).size());
    }
};

// The set-up of one data row. It is stored when the row is made but called only in the test
// itself, once the guard and the rig exist.
struct Plan
{
    std::function<void(Rig &)> set;
};

} // namespace

// QTest columns and QFETCH carry values through QMetaType, which has to know the type. The macro
// must stand at global scope, so it comes after the unnamed namespace closes.
Q_DECLARE_METATYPE(Plan)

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
    void heldTimerTurns_data();
    void heldTimerTurns();
    void runningTimersAreTakenOverByTheGuard();
    void clockTimersRunInRealTimeUnheld();
};

// Brackets the reading between two of the machine's own, so no tolerance is needed. The bounds are
// inclusive because all three can fall in the same millisecond.
void TstClock::unsetReadsTheMachine()
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime read = Clock::now();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(before <= read && read <= after);
    // Comparing QDateTime values compares moments, so a reading in UTC would pass the bracket
    // above; this line is what requires local time.
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
}

void TstClock::fixedReadsTheSameTime()
{
    // Two seconds before the end of a leap day.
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
    // The upper bound shows that the clock runs on from `at` and not from the machine's date, with
    // five seconds of room for a slow run.
    QVERIFY(first < at.addSecs(5));
    // Ten milliseconds carry it into the new year.
    QTRY_COMPARE(Clock::today(), QDate(2024, 1, 1));
    QVERIFY(Clock::now() < at.addSecs(5));
}

// Guards nest like a stack: the end of the inner one brings back the outer one's time, and only
// the end of the outer one brings back the machine's.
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

// The innermost living guard decides whether delay() returns its argument or 0. Real inside
// Skipped gives 500 for 500, and 0 applies again as soon as that scope closes.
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
        // Periods of 2000 and 60000 both come out as 150, so the guard replaces the period and
        // does not scale it.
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
    // The step due at 1500 is not among the three: it is set only when the first step at 500 runs.
    QCOMPARE(timers.waiting(), 3);

    timers.advance(499);
    QVERIFY(ran.isEmpty());
    QCOMPARE(Clock::ticks(), start + 499);
    // 499 + 1001 = 1500, exactly when the nested step is due, so the end of a move counts as
    // reached. The two steps at 500 run in the order they were set, and the one at 2000 stays
    // waiting.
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
    // Lives outside the inner scope so that a step running after the guard has gone would still be
    // counted.
    int ran = 0;
    {
        Clock::Timers timers;
        auto *gone = new QObject;
        Clock::singleShot(100, gone, [&] { ++ran; });
        // Deleted before the 100 ms are up, so the move to 200 passes the due time without running
        // the step.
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
    // Setting the step must not run it on the spot; it waits for the event loop, which the next
    // line turns.
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
    QVERIFY(Clock::ticks() - start >= 30);
}

// In each row `fired` lists the timeouts in the order they come, while `running` is in name order,
// since the test sorts the names it finds.
void TstClock::heldTimerTurns_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<QList<int>>("moves"); // the test moves the clock by each in turn
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QStringList>("running"); // the timers still active at the end

    // One long move is not folded into one timeout: 300, 600 and 900 each get their turn, and the
    // next at 1200 lies beyond the 1000.
    QTest::newRow("repeating, once per period passed")
        << Plan{[](Rig &r) { r.timer(QStringLiteral("a"), 300, false); }} << QList<int>{1000}
        << QStringList{QStringLiteral("a@300"), QStringLiteral("a@600"), QStringLiteral("a@900")}
        << QStringList{QStringLiteral("a")};
    // The moves reach 299, 300, 599, 600 and 601, so each due time is tried one millisecond early
    // and exactly, and the last step shows nothing fires twice.
    QTest::newRow("repeating, moved a little at a time")
        << Plan{[](Rig &r) { r.timer(QStringLiteral("a"), 300, false); }}
        << QList<int>{299, 1, 299, 1, 1}
        << QStringList{QStringLiteral("a@300"), QStringLiteral("a@600")}
        << QStringList{QStringLiteral("a")};
    // The stop comes while the timeout at 400 is being handled; the turn at 600 must not follow.
    QTest::newRow("stopped inside its second timeout") << Plan{[](Rig &r) {
        ClockTimer *a = r.timer(QStringLiteral("a"), 200, false);
        QObject::connect(a, &ClockTimer::timeout, &r.owner, [&r, a] {
            if (r.turns(QStringLiteral("a")) == 2)
                a->stop();
        });
    }} << QList<int>{1000} << QStringList{QStringLiteral("a@200"), QStringLiteral("a@400")}
                                                       << QStringList();
    // start(500) at 200 puts the next turn at 700. The old period must not also bring one at 400,
    // and the turn after that, at 1200, is out of reach.
    QTest::newRow("restarted inside its timeout with another interval")
        << Plan{[](Rig &r) {
               ClockTimer *a = r.timer(QStringLiteral("a"), 200, false);
               QObject::connect(a, &ClockTimer::timeout, &r.owner, [&r, a] {
                   if (r.turns(QStringLiteral("a")) == 1)
                       a->start(500);
               });
           }}
        << QList<int>{1000} << QStringList{QStringLiteral("a@200"), QStringLiteral("a@700")}
        << QStringList{QStringLiteral("a")};
    // start() without an argument keeps the 300. Called at 250, it drops the turn due at 300 and
    // counts anew: 550, 850, then 1150, past the end.
    QTest::newRow("restarted from outside: a full period from then")
        << Plan{[](Rig &r) {
               ClockTimer *a = r.timer(QStringLiteral("a"), 300, false);
               Clock::singleShot(250, &r.owner, [a] { a->start(); });
           }}
        << QList<int>{1000} << QStringList{QStringLiteral("a@550"), QStringLiteral("a@850")}
        << QStringList{QStringLiteral("a")};
    // The period counts from the change at 100, not from the first start: 100 + 500 = 600, then
    // 1100.
    QTest::newRow("a new interval while running starts it again")
        << Plan{[](Rig &r) {
               ClockTimer *a = r.timer(QStringLiteral("a"), 300, false);
               Clock::singleShot(100, &r.owner, [a] { a->setInterval(500); });
           }}
        << QList<int>{1200} << QStringList{QStringLiteral("a@600"), QStringLiteral("a@1100")}
        << QStringList{QStringLiteral("a")};
    QTest::newRow("single shot") << Plan{[](Rig &r) { r.timer(QStringLiteral("b"), 250, true); }}
                                 << QList<int>{249, 1000} << QStringList{QStringLiteral("b@250")}
                                 << QStringList();
    // The count test stops this from going round for ever: the second timeout, at 350, starts
    // nothing, so the timer ends inactive.
    QTest::newRow("single shot started again inside its timeout") << Plan{[](Rig &r) {
        ClockTimer *b = r.timer(QStringLiteral("b"), 250, true);
        QObject::connect(b, &ClockTimer::timeout, &r.owner, [&r, b] {
            if (r.turns(QStringLiteral("b")) == 1)
                b->start(100);
        });
    }} << QList<int>{1000} << QStringList{QStringLiteral("b@250"), QStringLiteral("b@350")}
                                                                  << QStringList();
    QTest::newRow("stopped before it is due") << Plan{[](Rig &r) {
        ClockTimer *a = r.timer(QStringLiteral("a"), 300, false);
        Clock::singleShot(299, &r.owner, [a] { a->stop(); });
    }} << QList<int>{1000} << QStringList() << QStringList();
    // Deleting `window` at 350 takes its child a along before the turn at 400. Timer b belongs to
    // the rig's owner, so it is not destroyed inside its own signal.
    QTest::newRow("its owner destroyed by another timer")
        << Plan{[](Rig &r) {
               auto *window = new QObject(&r.owner);
               r.timer(QStringLiteral("a"), 100, false, window);
               ClockTimer *b = r.timer(QStringLiteral("b"), 350, true);
               QObject::connect(b, &ClockTimer::timeout, &r.owner, [window] { delete window; });
           }}
        << QList<int>{1000}
        << QStringList{QStringLiteral("a@100"), QStringLiteral("a@200"), QStringLiteral("a@300"),
                       QStringLiteral("b@350")}
        << QStringList();
    // At 600 both repeating timers are due: the one set first (a, at 300; b at 400) goes
    // first.
    QTest::newRow("several interleaving, earliest first")
        << Plan{[](Rig &r) {
               r.timer(QStringLiteral("a"), 300, false);
               r.timer(QStringLiteral("b"), 200, false);
               r.timer(QStringLiteral("c"), 500, true);
               // A one-off step has no ClockTimer to log for it, so it writes its own entry; it
               // shows that steps and timers share one order of due times.
               Clock::singleShot(450, &r.owner, [&r] { r.log(QStringLiteral("s")); });
           }}
        << QList<int>{1000}
        << QStringList{QStringLiteral("b@200"), QStringLiteral("a@300"), QStringLiteral("b@400"),
                       QStringLiteral("s@450"), QStringLiteral("c@500"), QStringLiteral("a@600"),
                       QStringLiteral("b@600"), QStringLiteral("b@800"), QStringLiteral("a@900"),
                       QStringLiteral("b@1000")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
}

void TstClock::heldTimerTurns()
{
    QFETCH(Plan, plan);
    QFETCH(QList<int>, moves);
    QFETCH(QStringList, fired);
    QFETCH(QStringList, running);

    // The guard comes first so that the rig's start and the plan's timers are all on the held
    // clock.
    Clock::Timers timers;
    Rig rig;
    plan.set(rig);
    for (int ms : moves)
        timers.advance(ms);
    QCOMPARE(rig.fired, fired);
    QStringList active;
    for (ClockTimer *t : rig.owner.findChildren<ClockTimer *>())
        if (t->isActive())
            active << t->objectName();
    active.sort();
    QCOMPARE(active, running);
    // Nothing fires in real time behind the held clock.
    QCoreApplication::processEvents();
    QCOMPARE(rig.fired, fired);
    // What still waits is the running timers' next turns.
    QCOMPARE(timers.waiting(), running.size());
}

// A timer started in real time before the guard is built must be counted and moved by it, then
// handed back to real time when it goes.
void TstClock::runningTimersAreTakenOverByTheGuard()
{
    QObject owner;
    auto *poll = new ClockTimer(&owner);
    int turns = 0;
    connect(poll, &ClockTimer::timeout, &owner, [&] { ++turns; });
    poll->start(60000);
    {
        Clock::Timers timers;
        QCOMPARE(timers.waiting(), 1);
        // Its turn is at most a period away.
        timers.advance(60000);
        QCOMPARE(turns, 1);
        timers.advance(60000);
        QCOMPARE(turns, 2);
        // Shortens the period from a minute so that the real-time part below finishes quickly.
        poll->setInterval(20);
    }
    // Real time again once the guard goes, and still repeating.
    QVERIFY(poll->isActive());
    // Two turns came under the guard; two more are asked for because a single one would not show
    // that the timer still repeats.
    QTRY_VERIFY(turns >= 4);
    poll->stop();
    QVERIFY(!poll->isActive());
}

void TstClock::clockTimersRunInRealTimeUnheld()
{
    QObject owner;
    auto *repeat = new ClockTimer(&owner);
    auto *once = new ClockTimer(&owner);
    once->setSingleShot(true);
    QVERIFY(once->isSingleShot());
    int repeats = 0;
    int onces = 0;
    connect(repeat, &ClockTimer::timeout, &owner, [&] { ++repeats; });
    connect(once, &ClockTimer::timeout, &owner, [&] { ++onces; });
    repeat->start(10);
    once->start(10);
    QCOMPARE(repeat->interval(), 10);
    QVERIFY(repeat->isActive() && once->isActive());
    // Both timers have the same period, so by the third repeat the single shot has had time to
    // fire more than once if it were going to.
    QTRY_VERIFY(repeats >= 3);
    QCOMPARE(onces, 1);
    QVERIFY(!once->isActive());
    QVERIFY(repeat->isActive());
}

// Timers need an event loop, so an application object is required, but no GUI.
QTEST_GUILESS_MAIN(TstClock)
#include "tst_clock.moc"
