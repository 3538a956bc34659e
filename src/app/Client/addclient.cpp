#include "Client/addclient.h"

#include "CommonSendMsgLogic.h"

#include <QCoreApplication>
#include <QSet>

namespace {

QSet<CommonSendMsgLogic *> &senders()
{
    static QSet<CommonSendMsgLogic *> all;
    return all;
}

void deleteSenders()
{
    qDeleteAll(senders());
    senders().clear();
}

} // namespace

AddClient::AddClient(QWidget *parent)
    : PendingPopup(QStringLiteral("AddClient"), QStringLiteral("新增会员"), parent)
{
}

int AddClient::pendingSenders()
{
    return senders().size();
}

void AddClient::sendMsgToServer(QString action, QJsonObject message)
{
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        qAddPostRoutine(deleteSenders);
        cleanupRegistered = true;
    }
    auto *sender = new CommonSendMsgLogic;
    senders().insert(sender);
    QObject::connect(sender, &CommonSendMsgLogic::sendMsgResult, sender, [sender] {
        senders().remove(sender);
        sender->deleteLater();
    });
    sender->sendMsg(action, message);
}
