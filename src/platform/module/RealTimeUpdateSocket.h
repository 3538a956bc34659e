#pragma once

#include <QObject>
#include <QPointer>

// The library's channel for changes pushed by the server. The till creates it with the
// sale screen as its parent and never starts it; when started it hands a reply to its
// parent's "checkUpdateDataResult1(QJsonObject)" slot by name.
class RealTimeUpdateSocket : public QObject
{
    Q_OBJECT
public:
    explicit RealTimeUpdateSocket(QObject *parent = nullptr);

    // Delivers a pushed reply to the receiver's slot (used by tests and by start()).
    bool deliver(const QJsonObject &reply);
    // Asks the receiver to synchronise ("doStartSyncData()").
    bool requestSync();

private:
    QObject *receiver() const;
    QPointer<QObject> m_receiver;
};
