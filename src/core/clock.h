#pragma once

// The till's business time: the date and time written on receipts, records, order
// numbers and shift hand-overs, and the day the birthday rule compares with. Everything
// that reads "now" for the business reads it here, so that a test can stand the till on
// a day of its choosing. Timing (QElapsedTimer) and log stamps keep the machine's clock.

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <functional>

class QTimer;

class Clock
{
public:
    // Local time, as the machine's clock gives it unless a test has set the clock.
    static QDateTime now();
    static QDate today();
    static QDateTime nowUtc();

    // A wait the program takes on purpose before a step of its own (the sale screen's
    // start-up steps half a second and a second after it opens): `ms`, or nothing in a
    // test that skips such waits.
    static int delay(int ms);

    // How often the program repeats a step of its own while it waits on someone else (the
    // online payment asks after its order every two seconds): `ms`, or the interval a test
    // has set in its place.
    static int interval(int ms);

    // Runs `step` on `context`'s thread `ms` from now, unless `context` is gone by then: the
    // time the program gives a message to be read, or itself before a step of its own. Real
    // time, unless a test holds the clock's timers (Timers): the step then runs when the
    // test moves the clock past it.
    static void singleShot(int ms, const QObject *context, std::function<void()> step);
    // Milliseconds on a steady clock, for how long something has been up; it stands still
    // while a test holds the timers, except when the test moves it.
    static qint64 ticks();

    // For tests: the steps of singleShot and the turns of every ClockTimer of the test's
    // thread wait for advance() instead of real time, for as long as the guard lives. A
    // step still waiting when the guard goes never runs; a timer running then goes on in
    // real time, a full interval from then.
    class Timers
    {
    public:
        Timers();
        ~Timers();
        Timers(const Timers &) = delete;
        Timers &operator=(const Timers &) = delete;

        // Moves the clock on by `ms`: every step due by then runs, earliest first (a step
        // that a step sets within the span runs too), and a repeating timer fires once for
        // every period that passed.
        void advance(int ms);
        // Steps and running timers still waiting.
        int waiting() const;
    };

    // For tests. Sets the clock to `at` for as long as the guard lives, then puts back
    // what was there before. A fixed clock reads `at` every time; an advancing one starts
    // at `at` and runs on with the machine's clock.
    class Set
    {
    public:
        enum Mode
        {
            Fixed,
            Advancing
        };
        explicit Set(const QDateTime &at, Mode mode = Fixed);
        ~Set();
        Set(const Set &) = delete;
        Set &operator=(const Set &) = delete;

        struct State; // what the clock reads, kept in clock.cpp

    private:
        State *previous;
    };

    // For tests: the waits of delay() are skipped, or taken as the program takes them,
    // for as long as the guard lives.
    class Delays
    {
    public:
        enum Mode
        {
            Real,
            Skipped
        };
        explicit Delays(Mode mode);
        ~Delays();
        Delays(const Delays &) = delete;
        Delays &operator=(const Delays &) = delete;

    private:
        bool previous;
    };

    // For tests: every interval() is `ms` instead, for as long as the guard lives, so
    // that a test waits on a short poll rather than the real one.
    class Intervals
    {
    public:
        explicit Intervals(int ms);
        ~Intervals();
        Intervals(const Intervals &) = delete;
        Intervals &operator=(const Intervals &) = delete;

    private:
        int previous;
    };
};

// A timer of the program's own (a poll, a check every few seconds, the time a picture or a
// message stays): a QTimer in real time, and a turn of the held clock while a test holds
// the timers (Clock::Timers), so that the test moves time on instead of waiting for it.
// It fires on its own thread; only the test's thread holds its timers.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    // Starts (or starts again) with `ms` as the interval.
    void start(int ms);
    // Starts (or starts again) with the interval set.
    void start();
    void stop();
    bool isActive() const { return active; }

    // A running timer starts again with the new interval, as a QTimer does.
    void setInterval(int ms);
    int interval() const { return ms; }
    void setSingleShot(bool once);
    bool isSingleShot() const { return once; }

signals:
    void timeout();

private:
    friend class Clock::Timers;
    void realTimeout();
    void heldTurn();
    void scheduleHeld(qint64 in);
    void dropHeld();
    void goHeld();
    void goReal();

    QTimer *real = nullptr;
    int ms = 0;
    bool once = false;
    bool active = false;
    bool held = false; // its turns wait on the held clock
};
