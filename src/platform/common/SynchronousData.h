#pragma once

#include <QJsonObject>
#include <QThread>

class SyncProgress;

// Copies the account's data (configuration codes, print settings, scale rule,
// no-code product) from the server into the per-account database, publishing its
// progress 0..100 in the process's SyncProgress for a window to poll. A start while it
// runs does nothing.
class SynchronousData : public QThread
{
    Q_OBJECT
public:
    explicit SynchronousData(QObject *parent = nullptr);
    ~SynchronousData() override;

    // The demo session keeps no local database: its data goes to memory only.
    bool succeeded() const { return m_ok; }

signals:
    void finishedSync(bool ok);

protected:
    void run() override;

private:
    void step(int percent, const QString &text);
    SyncProgress &m_progress;
    bool m_ok = false;
};
