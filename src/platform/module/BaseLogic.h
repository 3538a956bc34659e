#pragma once

#include "HttpClient.h"

#include <QJsonObject>
#include <QObject>

#include <functional>

// The asynchronous server actions of the library. A request runs on the shared
// thread pool (no thread of its own, connections reused) and its answer comes back to
// the object's own thread by a queued call; an object deleted meanwhile gets nothing.
class BaseLogic : public QObject
{
    Q_OBJECT
public:
    explicit BaseLogic(QObject *parent = nullptr);

protected:
    // Posts `request` to the action (or a whole address) and hands the envelope to
    // `done` on this object's thread.
    void postAsync(const QString &action, const QJsonObject &request,
                   std::function<void(const ServerReply &)> done);
    void postUrlAsync(const QString &url, const QString &headerLines, const QByteArray &body,
                      std::function<void(const ServerReply &)> done,
                      std::function<void(const ServerReply &)> always = nullptr);
    // The same, with `always` run on the application's thread before `done`, also when
    // this object has gone meanwhile: what the answer means for the till's own records.
    void postAsync(const QString &action, const QJsonObject &request,
                   std::function<void(const ServerReply &)> done,
                   std::function<void(const ServerReply &)> always);

    // The reply as the signals deliver it: the parsed envelope, or for a transport
    // failure {IsSuccess:false, Message:<error>} so that a receiver always finds both.
    static QJsonObject replyObject(const ServerReply &r);
};
