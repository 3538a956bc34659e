#pragma once

#include "BaseLogic.h"
#include "api/couponrecords.h"
#include "api/onlinepayrecords.h"

#include <QMetaType>

Q_DECLARE_METATYPE(QJsonObject *)

// The asynchronous server actions: each object answers every request by one signal.

// Common/UserLogin. Answers "loginHandler(QJsonObject *)"; the pointed-to reply lives
// until the next login of this object. On success the session record is filled before
// the signal goes out.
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
    void loginHandler(QJsonObject *reply);

private:
    void rememberLogin(const QString &account, int loginType, const QString &merchantLogin,
                       const QJsonObject &data);
    QJsonObject m_reply;
};

// Common/GetVersion. Answers "checkVersionResult(QJsonObject)" with AppState, AppDes,
// AppUrl and AppVers in Data.
class GetVersionLogic : public BaseLogic
{
    Q_OBJECT
public:
    explicit GetVersionLogic(QObject *parent = nullptr);
    void getVersion();

signals:
    void checkVersionResult(QJsonObject reply);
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

signals:
    void ticketResult(QJsonObject reply);
    void lookedUp(const CouponRecords::Lookup &lookup);
    void matched(const CouponRecords::Match &match);
    void earned(const QList<CheckoutRules::EarnedCoupon> &coupons);

private:
    void send(const QString &op, const QJsonObject &request);
};
