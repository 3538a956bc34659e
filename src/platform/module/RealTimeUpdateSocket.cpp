#include "RealTimeUpdateSocket.h"

#include "AppProperty.h"

#include <QJsonObject>
#include <QMetaObject>

RealTimeUpdateSocket::RealTimeUpdateSocket(QObject *parent) : QObject(parent), m_receiver(parent)
{
}

QObject *RealTimeUpdateSocket::receiver() const
{
    // The sale screen makes this object without a parent: it is the main window.
    return m_receiver ? m_receiver.data() : AppProperty::MainWin.data();
}

bool RealTimeUpdateSocket::deliver(const QJsonObject &reply)
{
    QObject *to = receiver();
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
