#include "BaseLogic.h"

#include "ActionURL.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

BaseLogic::BaseLogic(QObject *parent) : QObject(parent) {}

void BaseLogic::postAsync(const QString &action, const QJsonObject &request,
                          std::function<void(const ServerReply &)> done)
{
    postUrlAsync(ActionURL::api(action), QString(), ServerRequest::body(request), std::move(done));
}

void BaseLogic::postAsync(const QString &action, const QJsonObject &request,
                          std::function<void(const ServerReply &)> done,
                          std::function<void(const ServerReply &)> always)
{
    postUrlAsync(ActionURL::api(action), QString(), ServerRequest::body(request), std::move(done),
                 std::move(always));
}

void BaseLogic::postUrlAsync(const QString &url, const QString &headerLines, const QByteArray &body,
                             std::function<void(const ServerReply &)> done,
                             std::function<void(const ServerReply &)> always)
{
    QPointer<BaseLogic> self(this);
    // The answer is handed back through an object that outlives this one on its thread:
    // the application for a logic of the window thread. Posting to this object itself
    // from the worker would race with its deletion on its own thread (the window that
    // owns it closed meanwhile); whether it is still there is asked on its thread.
    QObject *const home =
        QCoreApplication::instance() && thread() == QCoreApplication::instance()->thread()
            ? static_cast<QObject *>(QCoreApplication::instance())
            : this;
    QtConcurrent::run(
        [self, home, url, headerLines, body, done = std::move(done), always = std::move(always)] {
            const ServerReply reply =
                ServerReply::from(HttpClient::HttpRequest(url, headerLines, body, QString()));
            if (always) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, reply, done, always] {
                        always(reply);
                        if (self)
                            done(reply);
                    },
                    Qt::QueuedConnection);
                return;
            }
            if (home != QCoreApplication::instance() && !self)
                return;
            QMetaObject::invokeMethod(
                home,
                [self, reply, done] {
                    if (self)
                        done(reply);
                },
                Qt::QueuedConnection);
        });
}

QJsonObject BaseLogic::replyObject(const ServerReply &r)
{
    if (r.transport && !r.raw.isEmpty()) {
        QJsonObject o = r.raw;
        if (!o.value(QStringLiteral("IsSuccess")).isBool())
            o.insert(QStringLiteral("IsSuccess"), false);
        return o;
    }
    return QJsonObject{
        {QStringLiteral("IsSuccess"), false},
        {QStringLiteral("Message"), r.transport ? QStringLiteral("服务器应答无法识别") : r.message},
        {QStringLiteral("Data"), QJsonValue()}};
}
