#include "clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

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
