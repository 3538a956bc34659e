#pragma once

#include <QObject>

// The library's background tasks for a logged-in session: refreshing the account data
// from the per-account database and the scale rule. initTask is cheap to call again.
class MainControl : public QObject
{
    Q_OBJECT
public:
    explicit MainControl(QObject *parent = nullptr);

    // The process's one, which every sale screen and report starts: the tasks run once
    // per session, not once per window.
    static MainControl &current();

    void initTask();
    // Ends the background tasks before local data is cleared.
    void CloseLua();
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
};
