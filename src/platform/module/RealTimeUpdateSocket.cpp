#include "RealTimeUpdateSocket.h"

#include <QJsonObject>
#include <QMetaObject>

RealTimeUpdateSocket::RealTimeUpdateSocket(QObject *parent) : QObject(parent), m_receiver(parent)
{
}

bool RealTimeUpdateSocket::deliver(const QJsonObject &reply)
{
    if (!m_receiver)
        return false;
    return QMetaObject::invokeMethod(m_receiver, "checkUpdateDataResult1", Qt::QueuedConnection,
                                     Q_ARG(QJsonObject, reply));
}

bool RealTimeUpdateSocket::requestSync()
{
    if (!m_receiver)
        return false;
    return QMetaObject::invokeMethod(m_receiver, "doStartSyncData", Qt::QueuedConnection);
}
