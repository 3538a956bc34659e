/*
 * Holds the process's single progress record, guarding both texts with one mutex.
 */
#include "SyncProgress.h"

#include <QMutexLocker>

SyncProgress &SyncProgress::current()
{
    static SyncProgress progress;
    return progress;
}

// The copy is made while the lock is held, so a later setStepText() cannot change it under the
// reader.
QString SyncProgress::stepText() const
{
    QMutexLocker l(&m_textLock);
    return m_stepText;
}

void SyncProgress::setStepText(const QString &text)
{
    QMutexLocker l(&m_textLock);
    m_stepText = text;
}

void SyncProgress::step(int percent, const QString &text)
{
    setStepText(text);
    m_percent = percent;
}

QString SyncProgress::localFailure() const
{
    QMutexLocker l(&m_textLock);
    return m_localFailure;
}

void SyncProgress::setLocalFailure(const QString &why)
{
    QMutexLocker l(&m_textLock);
    m_localFailure = why;
}
