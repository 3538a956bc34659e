#pragma once

#include "BaseLogic.h"
#include "api/couponrecords.h"
#include "api/onlinepayrecords.h"

#include <QMetaType>
#include <QStringList>

// The asynchronous server actions: each object answers every request by one signal.

// What a login answered, read from its envelope: the login window acts on it and reads
// no key of the reply.
struct LoginAnswer
{
    bool ok = false;          // IsSuccess is the boolean true
    QString message;          // the server's Message (a transport failure's text)
    bool appMismatch = false; // Data.Ext2 reads "-1": the account needs another program
    bool isAdmin = false;     // Data.IsAdmin: every right
    QStringList perms;        // Data.UserPerm: each permission code
};
Q_DECLARE_METATYPE(LoginAnswer)

// A version check's answer. Without an answer (or with one that lacks its success flag)
// `answered` is false, so that a receiver tells "could not ask" from "the server said no".
struct AppVersion
{
    bool answered = false; // the reply carries IsSuccess
    bool ok = false;       // IsSuccess is the boolean true
    int state = 0;         // Data.AppState: 2 an update is offered, 3 it is required
    QString description;   // Data.AppDes, the question the cashier answers
    QString url;           // Data.AppUrl, the installer
    QString version;       // Data.AppVers

    // The reply as the server sent it (an empty object when none came).
    static AppVersion read(const QJsonObject &reply);
    bool offersUpdate() const { return ok && (state == 2 || state == 3); }
    bool forced() const { return state == 3; }
};
Q_DECLARE_METATYPE(AppVersion)

// Common/UserLogin. Answers "loginHandler(LoginAnswer)" and logs the reply without its
// token and payment key. On success the session record is filled before the signal goes
// out.
class LoginLogic : public BaseLogic
{
    Q_OBJECT
public:
    explicit LoginLogic(QObject *parent = nullptr);
    // loginType 1 merchant (account and password), 2 employee (number and password of
    // the merchant `contactId`, whose account is `loginName`).
    void userLogin(const QString &account, const QString &password, int loginType,
                   const QString &contactId, const QString &loginName);

signals:
    void loginHandler(const LoginAnswer &answer);

private:
    void rememberLogin(const QString &account, int loginType, const QString &merchantLogin,
                       const QJsonObject &data);
};

// Common/GetVersion. Answers "checkVersionResult(AppVersion)".
class GetVersionLogic : public BaseLogic
{
    Q_OBJECT
public:
    explicit GetVersionLogic(QObject *parent = nullptr);
    void getVersion();

signals:
    void checkVersionResult(const AppVersion &version);
};

// Posts a push message to one of the push actions; no answer is used.
class CommonSendMsgLogic : public BaseLogic
{
    Q_OBJECT
public:
    explicit CommonSendMsgLogic(QObject *parent = nullptr);
    void sendMsg(const QString &action, const QJsonObject &message);

signals:
    void sendMsgResult(QJsonObject reply);
};

// Member notifications (ActionURL's push actions), sent and forgotten: each message goes
// with a sender of its own and send returns at once; nothing is reported, whatever becomes
// of it. The senders belong to this function, not to the window that sent the message: a
// message still on its way when its window closes still goes, and those busy when the
// program ends go with it.
namespace MemberNotices {
void send(const QString &action, const QJsonObject &message);
// Senders whose message is still on its way.
int pending();
} // namespace MemberNotices

// OnlinePay/<TranName>. Answers "getOnlinePayResult(QJsonObject)" and then, read, `answered`;
// the reply carries the TranName of its request, so that a late answer can be told from
// the current one, and the answer to a request that makes an order carries its
// "TillOrderId" too.
class OnlinePayLogic : public BaseLogic
{
    Q_OBJECT
public:
    explicit OnlinePayLogic(QObject *parent = nullptr);
    // The request as the windows say it; its body is written by OnlinePay::body.
    void ask(const OnlinePay::Request &request);
    void getOnlinePay(const QJsonObject &request);

signals:
    void getOnlinePayResult(QJsonObject reply);
    void answered(const OnlinePay::Reply &reply);
};

// Coupon/TicketQuery, TicketMate, TicketUsed, TicketPrint. Answers
// "ticketResult(QJsonObject)" with the operation's name in "Operation", and then a query,
// a match or a print read into its typed record (api/couponrecords.h).
class CouponOnline : public BaseLogic
{
    Q_OBJECT
public:
    explicit CouponOnline(QObject *parent = nullptr);
    void ticketQuery(const QJsonObject &request);
    void ticketMate(const QJsonObject &request);
    void ticketUsed(const QJsonObject &request);
    void ticketPrint(const QJsonObject &request);

    // The same actions said as the windows say them.
    void lookUp(const QString &couponNo) { ticketQuery(CouponRecords::queryRequest(couponNo)); }
    void match(const QString &clientId, const QList<QString> &activityIds)
    {
        ticketMate(CouponRecords::mateRequest(clientId, activityIds));
    }
    void askEarned(const QString &clientId, Money saleAmount)
    {
        ticketPrint(CouponRecords::printRequest(clientId, saleAmount));
    }
    void use(const QStringList &couponIds) { ticketUsed(CouponRecords::usedRequest(couponIds)); }

signals:
    void ticketResult(QJsonObject reply);
    void lookedUp(const CouponRecords::Lookup &lookup);
    void matched(const CouponRecords::Match &match);
    void earned(const QList<CheckoutRules::EarnedCoupon> &coupons);
    // The answer to use: whether the coupons are used, and the server's message if not.
    void usedAnswered(bool succeeded, const QString &message);

private:
    void send(const QString &op, const QJsonObject &request);
};
