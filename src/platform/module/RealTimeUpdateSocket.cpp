/*
 * Passes replies and synchronisation requests to the parent given at construction, as queued calls
 * of slots found by name, so both methods return before the slot runs.
 */
#include "RealTimeUpdateSocket.h"

#include <QJsonObject>
#include <QMetaObject>

RealTimeUpdateSocket::RealTimeUpdateSocket(QObject *parent) : QObject(parent), m_receiver(parent)
{
}

QObject *RealTimeUpdateSocket::receiver() const
{
    return m_receiver.data();
}

bool RealTimeUpdateSocket::deliver(const QJsonObject &reply)
{
    QObject *to = receiver();
    // The QPointer turns null once the receiver is destroyed.
    if (!to)
        return false;
    return QMetaObject::invokeMethod(to, "checkUpdateDataResult1", Qt::QueuedConnection,
                                     Q_ARG(QJsonObject, reply));
}

bool RealTimeUpdateSocket::requestSync()
{
    QObject *to = receiver();
    if (!to)
        return false;
    return QMetaObject::invokeMethod(to, "doStartSyncData", Qt::QueuedConnection);
}
