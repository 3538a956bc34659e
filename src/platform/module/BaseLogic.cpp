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
    QtConcurrent::run([self, url, headerLines, body, done = std::move(done),
                       always = std::move(always)] {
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
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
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
    return QJsonObject{{QStringLiteral("IsSuccess"), false},
                       {QStringLiteral("Message"),
                        r.transport ? QStringLiteral("服务器应答无法识别") : r.message},
                       {QStringLiteral("Data"), QJsonValue()}};
}
