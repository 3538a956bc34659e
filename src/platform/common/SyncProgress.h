#pragma once

#include <QMutex>
#include <QString>

#include <atomic>

// How far the copy of the account's data has come: the synchronisation thread writes it
// step by step, a window's timer polls it and the login window reads why the last copy
// failed. One per process, since only one copy into the account database may run; the
// figures are atomics and the texts sit behind a mutex, so either thread may read or
// write at any time.
class SyncProgress
{
public:
    static SyncProgress &current();

    // 0..100; 100 once the copy ended, whether it worked or not.
    int percent() const { return m_percent; }
    void setPercent(int percent) { m_percent = percent; }
    // Whether the last copy succeeded.
    bool succeeded() const { return m_succeeded; }
    void setSucceeded(bool ok) { m_succeeded = ok; }
    // Whether a copy runs now.
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }

    // The step the copy is at, as shown under the progress bar.
    QString stepText() const;
    void setStepText(const QString &text);
    // The text of a step, then its figure: a poller that sees the figure finds the text.
    void step(int percent, const QString &text);

    // Why the last copy failed when the cause lay on this till (the data could not be
    // saved), naming the file or folder and the cause; empty otherwise.
    QString localFailure() const;
    void setLocalFailure(const QString &why);

private:
    SyncProgress() = default;

    std::atomic<int> m_percent{0};
    std::atomic<bool> m_succeeded{false};
    std::atomic<bool> m_running{false};
    mutable QMutex m_textLock;
    QString m_stepText;
    QString m_localFailure;
};
