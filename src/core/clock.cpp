#include "clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <utility>
#include <vector>

// The print thread stamps receipts too: the set time is read under a lock.
struct Clock::Set::State
{
    bool isSet = false;
    bool advancing = false;
    QDateTime at;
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

QElapsedTimer &steady()
{
    static QElapsedTimer t = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return t;
}

// The timers a test holds: steps waiting for the test to move the clock. The GUI thread
// of a test is the only one that sets such steps and moves the clock.
struct HeldStep
{
    qint64 due = 0;
    quint64 order = 0;
    QPointer<QObject> context;
    std::function<void()> step;
};

struct HeldTimers
{
    bool held = false;
    qint64 now = 0; // ticks() while held
    quint64 made = 0;
    std::vector<HeldStep> steps;
};

HeldTimers &heldTimers()
{
    static HeldTimers h;
    return h;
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
    if (!h.held) {
        QTimer::singleShot(ms, context, std::move(step));
        return;
    }
    h.steps.push_back(HeldStep{h.now + qMax(ms, 0), h.made++,
                               QPointer<QObject>(const_cast<QObject *>(context)), std::move(step)});
}

qint64 Clock::ticks()
{
    const HeldTimers &h = heldTimers();
    return h.held ? h.now : steady().elapsed();
}

Clock::Timers::Timers()
{
    HeldTimers &h = heldTimers();
    h.now = steady().elapsed();
    h.steps.clear();
    h.held = true;
}

Clock::Timers::~Timers()
{
    HeldTimers &h = heldTimers();
    h.held = false;
    h.steps.clear();
}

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
        HeldStep due = std::move(*next);
        h.steps.erase(next);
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
        current() = *previous;
    }
    delete previous;
}

Clock::Delays::Delays(Mode mode) : previous(delaysSkipped.exchange(mode == Skipped)) {}

Clock::Delays::~Delays()
{
    delaysSkipped.store(previous);
}

Clock::Intervals::Intervals(int ms) : previous(intervalSet.exchange(ms > 0 ? ms : 0)) {}

Clock::Intervals::~Intervals()
{
    intervalSet.store(previous);
}
