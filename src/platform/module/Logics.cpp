#include "Logics.h"

#include "APPConstants.h"
#include "AppProperty.h"

LoginLogic::LoginLogic(QObject *parent) : BaseLogic(parent)
{
    qRegisterMetaType<QJsonObject *>("QJsonObject*");
}

void LoginLogic::userLogin(const QString &account, const QString &password, int loginType,
                           const QString &contactId, const QString &loginName)
{
    const QJsonObject request{{QStringLiteral("Account"), account},
                              {QStringLiteral("Password"), password},
                              {QStringLiteral("LoginType"), loginType},
                              {QStringLiteral("ContactId"), contactId},
                              {QStringLiteral("LoginName"), loginName},
                              {QStringLiteral("IsManyStores"), AppProperty::IsManyStores},
                              {QStringLiteral("APPid"), AppProperty::APPid},
                              {QStringLiteral("Version"), APPConstants::Version}};
    postAsync(QStringLiteral("Common/UserLogin"), request, [this](const ServerReply &r) {
        m_reply = replyObject(r);
        // Receivers find the session record filled already.
        if (r.ok && r.data.isObject()) {
            AppProperty::userLoginInfo.putData(r.dataObject());
            AppProperty::userLoginInfo.setLoginStatus(true);
        }
        emit loginHandler(&m_reply);
    });
}

GetVersionLogic::GetVersionLogic(QObject *parent) : BaseLogic(parent) {}

void GetVersionLogic::getVersion()
{
    const QJsonObject request{{QStringLiteral("Version"), APPConstants::Version},
                              {QStringLiteral("IsManyStores"), AppProperty::IsManyStores},
                              {QStringLiteral("ChannelName"), AppProperty::ChannelName},
                              {QStringLiteral("APPid"), AppProperty::APPid}};
    postAsync(QStringLiteral("Common/GetVersion"), request,
              [this](const ServerReply &r) { emit checkVersionResult(replyObject(r)); });
}

CommonSendMsgLogic::CommonSendMsgLogic(QObject *parent) : BaseLogic(parent) {}

void CommonSendMsgLogic::sendMsg(const QString &action, const QJsonObject &message)
{
    postAsync(action, ServerRequest::make(message),
              [this](const ServerReply &r) { emit sendMsgResult(replyObject(r)); });
}

OnlinePayLogic::OnlinePayLogic(QObject *parent) : BaseLogic(parent) {}

void OnlinePayLogic::getOnlinePay(const QJsonObject &request)
{
    const QString tran = request.value(QStringLiteral("TranName")).toString();
    if (tran.isEmpty() || tran.contains(QLatin1Char('/'))) {
        // Never post to an address built from an empty or path-like operation name.
        QMetaObject::invokeMethod(
            this,
            [this, tran] {
                emit getOnlinePayResult(QJsonObject{{QStringLiteral("IsSuccess"), false},
                                                    {QStringLiteral("Message"),
                                                     QStringLiteral("无效的支付操作")},
                                                    {QStringLiteral("TranName"), tran}});
            },
            Qt::QueuedConnection);
        return;
    }
    postAsync(QStringLiteral("OnlinePay/") + tran, ServerRequest::make(request),
              [this, tran](const ServerReply &r) {
                  QJsonObject o = replyObject(r);
                  if (!o.contains(QStringLiteral("TranName")))
                      o.insert(QStringLiteral("TranName"), tran);
                  emit getOnlinePayResult(o);
              });
}

CouponOnline::CouponOnline(QObject *parent) : BaseLogic(parent) {}

void CouponOnline::ticketQuery(const QJsonObject &request)
{
    send(QStringLiteral("TicketQuery"), request);
}
void CouponOnline::ticketMate(const QJsonObject &request)
{
    send(QStringLiteral("TicketMate"), request);
}
void CouponOnline::ticketUsed(const QJsonObject &request)
{
    send(QStringLiteral("TicketUsed"), request);
}
void CouponOnline::ticketPrint(const QJsonObject &request)
{
    send(QStringLiteral("TicketPrint"), request);
}

void CouponOnline::send(const QString &op, const QJsonObject &request)
{
    postAsync(QStringLiteral("Coupon/") + op, ServerRequest::make(request),
              [this, op](const ServerReply &r) {
                  QJsonObject o = replyObject(r);
                  o.insert(QStringLiteral("Operation"), op);
                  emit ticketResult(o);
              });
}
