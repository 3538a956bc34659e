#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running till per user: a lock file keyed by AppProperty::SharedMemoryKey in the
// user's runtime folder. A lock left by a dead process is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &key);
    ~SingleInstance();

    // Waits up to `waitMs` for the lock (a restarting predecessor may still hold it).
    bool acquire(int waitMs = 5000);
    // Lets go early (before the restart road starts the next process).
    void release();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
