#pragma once

#include <QObject>

// The library's background tasks for a logged-in session: refreshing the account data
// from the per-account database and the scale rule. initTask is cheap to call again.
class MainControl : public QObject
{
    Q_OBJECT
public:
    explicit MainControl(QObject *parent = nullptr);

    void initTask();
    // Ends the background tasks before local data is cleared.
    void CloseLua();
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
};
