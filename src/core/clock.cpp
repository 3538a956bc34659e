/*
 * Answers what time it is and runs delayed steps, in real time or under a test's control. now()
 * reads one mutex-guarded state, while delay() and interval() read atomics. singleShot(), ticks()
 * and ClockTimer check whether the thread concerned is the holder: if not, they use Qt's timers
 * and a steady clock; if so, turns go into one list that only advance() works through. The Set,
 * Delays and Intervals guards each put back the value they found, so nested ones must end in
 * reverse order.
 */
#include "clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

// The print thread stamps receipts too: the set time is read under a lock.
struct Clock::Set::State
{
    bool isSet = false;
    bool advancing = false;
    QDateTime at;
    // Started when the clock is set; its elapsed time counts only while `advancing`.
    QElapsedTimer since;
};

namespace {

QMutex &lock()
{
    static QMutex m;
    return m;
}

Clock::Set::State &current()
{
    static Clock::Set::State s;
    return s;
}

std::atomic<bool> delaysSkipped{false};
std::atomic<int> intervalSet{0}; // 0: the program's own intervals

// Starts at the first call, so a reading means something only as a difference from another.
QElapsedTimer &steady()
{
    static QElapsedTimer t = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return t;
}

// The timers a test holds: steps waiting for the test to move the clock. The thread that
// holds them (the test's GUI thread) is the only one that sets such steps and moves the
// clock; timers of other threads keep real time.
struct HeldStep
{
    qint64 due = 0;
    // Breaks ties: of two steps due at the same time, the one made first runs first.
    quint64 order = 0;
    QPointer<QObject> context;
    std::function<void()> step;
    // Null for a singleShot step; dropHeld() finds a timer's turns by it.
    const ClockTimer *timer = nullptr; // the timer whose turn this is
};

struct HeldTimers
{
    // Atomic because other threads compare themselves with it; the fields below have no lock and
    // belong to the holding thread.
    std::atomic<QThread *> holder{nullptr};
    qint64 now = 0; // ticks() while held
    quint64 made = 0;
    std::vector<HeldStep> steps;
};

HeldTimers &heldTimers()
{
    static HeldTimers h;
    return h;
}

bool heldOn(const QThread *thread)
{
    return thread && heldTimers().holder.load() == thread;
}

// Every ClockTimer, whatever its thread, so that a guard takes over those already running.
QMutex &timersLock()
{
    static QMutex m;
    return m;
}

std::vector<ClockTimer *> &allTimers()
{
    static std::vector<ClockTimer *> all;
    return all;
}

} // namespace

QDateTime Clock::now()
{
    {
        QMutexLocker locker(&lock());
        const Set::State &s = current();
        if (s.isSet)
            return s.advancing ? s.at.addMSecs(s.since.elapsed()) : s.at;
    }
    return QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::nowUtc()
{
    return now().toUTC();
}

int Clock::delay(int ms)
{
    return delaysSkipped.load() ? 0 : ms;
}

int Clock::interval(int ms)
{
    const int set = intervalSet.load();
    return set > 0 ? set : ms;
}

void Clock::singleShot(int ms, const QObject *context, std::function<void()> step)
{
    HeldTimers &h = heldTimers();
    // The calling thread decides, not the thread of `context`.
    if (!heldOn(QThread::currentThread())) {
        QTimer::singleShot(ms, context, std::move(step));
        return;
    }
    h.steps.push_back(HeldStep{h.now + qMax(ms, 0), h.made++,
                               QPointer<QObject>(const_cast<QObject *>(context)), std::move(step)});
}

qint64 Clock::ticks()
{
    const HeldTimers &h = heldTimers();
    return heldOn(QThread::currentThread()) ? h.now : steady().elapsed();
}

Clock::Timers::Timers()
{
    HeldTimers &h = heldTimers();
    // Continues from the steady reading, so ticks() does not jump when the hold begins. It must be
    // set before goHeld(), which counts due times from it.
    h.now = steady().elapsed();
    h.steps.clear();
    h.holder.store(QThread::currentThread());
    // Timers already running (a window opened before the guard) wait on the held clock too.
    QMutexLocker locker(&timersLock());
    for (ClockTimer *t : allTimers())
        if (t->thread() == QThread::currentThread() && t->active && !t->held)
            t->goHeld();
}

Clock::Timers::~Timers()
{
    HeldTimers &h = heldTimers();
    {
        QMutexLocker locker(&timersLock());
        for (ClockTimer *t : allTimers())
            if (t->held)
                t->goReal();
    }
    h.holder.store(nullptr);
    h.steps.clear();
}

// With a repeating 300 ms timer started at 0, advance(1000) fires it at 300, 600 and 900 and
// leaves the clock at 1000, the next turn due at 1200.
void Clock::Timers::advance(int ms)
{
    HeldTimers &h = heldTimers();
    const qint64 until = h.now + qMax(ms, 0);
    for (;;) {
        auto next = h.steps.end();
        for (auto it = h.steps.begin(); it != h.steps.end(); ++it) {
            if (it->due <= until && (next == h.steps.end() || it->due < next->due ||
                                     (it->due == next->due && it->order < next->order)))
                next = it;
        }
        if (next == h.steps.end())
            break;
        // Taken out of the list before it runs, since the step may add or drop steps and so
        // invalidate the iterator.
        HeldStep due = std::move(*next);
        h.steps.erase(next);
        // The clock stands at the step's own due time while it runs, so whatever it schedules
        // counts from there and not from `until`.
        h.now = due.due;
        if (due.context)
            due.step();
    }
    h.now = until;
}

int Clock::Timers::waiting() const
{
    return int(heldTimers().steps.size());
}

Clock::Set::Set(const QDateTime &at, Mode mode) : previous(new State)
{
    QMutexLocker locker(&lock());
    State &s = current();
    *previous = s;
    s.isSet = true;
    s.advancing = mode == Advancing;
    s.at = at;
    s.since.start();
}

Clock::Set::~Set()
{
    {
        QMutexLocker locker(&lock());
        // The saved elapsed timer kept its starting point, so an outer advancing clock also counts
        // the time spent under this guard.
        current() = *previous;
    }
    delete previous;
}

Clock::Delays::Delays(Mode mode) : previous(delaysSkipped.exchange(mode == Skipped)) {}

Clock::Delays::~Delays()
{
    delaysSkipped.store(previous);
}

// Zero or a negative `ms` is stored as 0, which leaves interval() with the caller's own value.
Clock::Intervals::Intervals(int ms) : previous(intervalSet.exchange(ms > 0 ? ms : 0)) {}

Clock::Intervals::~Intervals()
{
    intervalSet.store(previous);
}

ClockTimer::ClockTimer(QObject *parent) : QObject(parent), real(new QTimer(this))
{
    connect(real, &QTimer::timeout, this, &ClockTimer::realTimeout);
    QMutexLocker locker(&timersLock());
    allTimers().push_back(this);
}

ClockTimer::~ClockTimer()
{
    {
        // Unregistered under the lock, so that a guard walking the list cannot reach a timer
        // already destroyed.
        QMutexLocker locker(&timersLock());
        auto &all = allTimers();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    if (held)
        dropHeld();
}

void ClockTimer::start(int interval)
{
    ms = interval;
    start();
}

void ClockTimer::start()
{
    // Must come before `held` changes, because dropHeld() does nothing once it is false; a restart
    // would otherwise leave the old turn in the list beside the new one.
    dropHeld();
    active = true;
    if (heldOn(thread())) {
        real->stop();
        held = true;
        scheduleHeld(ms);
    } else {
        held = false;
        real->setSingleShot(once);
        real->start(ms);
    }
}

void ClockTimer::stop()
{
    active = false;
    real->stop();
    dropHeld();
}

void ClockTimer::setInterval(int interval)
{
    ms = interval;
    if (active)
        start();
}

void ClockTimer::setSingleShot(bool singleShot)
{
    once = singleShot;
    real->setSingleShot(singleShot);
}

void ClockTimer::realTimeout()
{
    // Cleared before the signal, so that a slot sees the timer as stopped and may start it again
    // without that being undone.
    if (once)
        active = false;
    emit timeout();
}

void ClockTimer::heldTurn()
{
    if (!active)
        return;
    if (once) {
        active = false;
        held = false;
    } else {
        // A repeating timer of no interval still waits for the clock to move.
        scheduleHeld(qMax(ms, 1));
    }
    // Emitted after the next turn is set, so that a slot calling stop() removes that turn too.
    emit timeout();
}

void ClockTimer::scheduleHeld(qint64 in)
{
    HeldTimers &h = heldTimers();
    h.steps.push_back(HeldStep{h.now + qMax<qint64>(in, 0), h.made++, QPointer<QObject>(this),
                               [this] { heldTurn(); }, this});
}

void ClockTimer::dropHeld()
{
    // Also keeps timers of other threads away from the unlocked list.
    if (!held)
        return;
    auto &steps = heldTimers().steps;
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [this](const HeldStep &s) { return s.timer == this; }),
                steps.end());
}

void ClockTimer::goHeld()
{
    // A coarse timer may run up to a twentieth late: its turn stays within its period.
    const int left = real->remainingTime();
    real->stop();
    held = true;
    // A 2000 ms timer with 700 left is due in 700, one with 2080 left in 2000; remainingTime() is
    // -1 for an inactive QTimer, which gives the full interval.
    scheduleHeld(left >= 0 ? qMin(left, ms) : ms);
}

void ClockTimer::goReal()
{
    dropHeld();
    held = false;
    if (active) {
        real->setSingleShot(once);
        real->start(ms);
    }
}
