#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &key)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    // The key may hold any characters: the file name is its hash.
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_path = dir + QStringLiteral("/cashier-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // stale only when its process is gone
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::acquire(int waitMs)
{
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(waitMs))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError) {
        // A lock whose owner died is taken over.
        if (m_lock->removeStaleLockFile())
            return m_lock->tryLock(0);
    }
    return false;
}

void SingleInstance::release()
{
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}
