/*
 * Sends the till's login, version, message, payment and coupon requests to the server and hands
 * the answers on as signals. Each class builds a JSON request, posts it through BaseLogic and
 * emits from the callback, which does not run once the object is gone. Work that must not depend
 * on the object, the order journal of a payment, goes into the second callback, which runs first.
 * A successful login also fills the shared Session and the local user tables before its signal
 * goes out, so receivers can read both.
 */
#include "Logics.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "JsonRead.h"
#include "OrderJournal.h"
#include "Session.h"
#include "StringUtil.h"
#include "SysDataDBHelper.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtDebug>

namespace {

// Works on a failed reply too: missing members read as empty text, false or an empty list, and the
// message is still carried over.
LoginAnswer readLogin(const QJsonObject &reply)
{
    LoginAnswer a;
    a.ok = Json::succeeded(reply);
    a.message = reply.value(QStringLiteral("Message")).toString();
    const QJsonObject data = reply.value(QStringLiteral("Data")).toObject();
    a.appMismatch =
        Json::text(data.value(QStringLiteral("Ext2"))).trimmed() == QLatin1String("-1");
    a.isAdmin = data.value(QStringLiteral("IsAdmin")).toBool();
    // The server's list may hold plain codes or objects: "A1" and {"PermCode":"A1"} both give A1.
    // userLogin() reads the same two forms into the Session, so a change here belongs there as
    // well.
    for (const QJsonValue &p : data.value(QStringLiteral("UserPerm")).toArray())
        a.perms << (p.isString() ? p.toString()
                                 : p.toObject().value(QStringLiteral("PermCode")).toString());
    return a;
}

// Takes the reply by value, so removing members here leaves the object that the caller goes on to
// read unchanged.
void logLogin(QJsonObject logged)
{
    QJsonObject loggedData = logged.value(QStringLiteral("Data")).toObject();
    // Neither the session token nor the payment key goes into the log.
    if (loggedData.contains(QStringLiteral("Token")) ||
        loggedData.contains(QStringLiteral("PayKey"))) {
        loggedData.remove(QStringLiteral("Token"));
        loggedData.remove(QStringLiteral("PayKey"));
        // `loggedData` is a copy, so the shortened object has to be put back, or the log would
        // still show both members.
        logged.insert(QStringLiteral("Data"), loggedData);
    }
    qDebug().noquote() << QString::fromUtf8(QJsonDocument(logged).toJson(QJsonDocument::Compact));
}

} // namespace

AppVersion AppVersion::read(const QJsonObject &reply)
{
    AppVersion v;
    // An empty object, which getVersion() passes on when the transport failed, gives
    // answered=false. A reply with IsSuccess false gives answered=true and ok=false.
    v.answered = reply.contains(QStringLiteral("IsSuccess"));
    // Only the boolean true counts: a text "true" is a malformed reply, not an offer.
    v.ok = Json::succeeded(reply);
    const QJsonObject data = reply.value(QStringLiteral("Data")).toObject();
    v.state = static_cast<int>(Json::number(data, QStringLiteral("AppState")));
    v.description = Json::text(data, QStringLiteral("AppDes"));
    v.url = Json::text(data, QStringLiteral("AppUrl"));
    v.version = Json::text(data, QStringLiteral("AppVers"));
    return v;
}

LoginLogic::LoginLogic(QObject *parent) : BaseLogic(parent)
{
    // Registered so that the type can travel through queued connections, which copy their
    // arguments by meta type.
    qRegisterMetaType<LoginAnswer>("LoginAnswer");
}

void LoginLogic::userLogin(const QString &account, const QString &password, int loginType,
                           const QString &contactId, const QString &loginName)
{
    const QJsonObject request{{QStringLiteral("Account"), account},
                              {QStringLiteral("Password"), password},
                              {QStringLiteral("LoginType"), loginType},
                              {QStringLiteral("ContactId"), contactId},
                              {QStringLiteral("LoginName"), loginName},
                              {QStringLiteral("IsManyStores"), ShopSettings::current().edition()},
                              {QStringLiteral("APPid"), AppProperty::APPid},
                              {QStringLiteral("Version"), APPConstants::Version}};
    // The order inside the callback matters: Session first, since rememberLogin() takes the
    // contact and user ids from it, then the tables, then the signal. A failed login skips the
    // first two and leaves the previous Session as it was, but is logged and signalled all the
    // same.
    postAsync(QStringLiteral("Common/UserLogin"), request,
              [this, account, loginType, loginName](const ServerReply &r) {
        const QJsonObject reply = replyObject(r);
        // Receivers find the session record filled and the login remembered already.
        if (r.ok && r.data.isObject()) {
            const QJsonObject data = r.dataObject();
            Session::current().login().putData(data);
            Session::current().login().setLoginStatus(true);
            Session::current().isAdmin = data.value(QStringLiteral("IsAdmin")).toBool();
            // Without this the permissions of the user before would add up with those of the new
            // one.
            Session::current().perms.clear();
            const QJsonArray perms = data.value(QStringLiteral("UserPerm")).toArray();
            for (const QJsonValue &p : perms)
                Session::current().perms
                    << (p.isString() ? p.toString()
                                     : p.toObject().value(QStringLiteral("PermCode")).toString());
            Session::current().payKey = data.value(QStringLiteral("PayKey")).toString();
            // The account goes to the server as typed but is remembered without surrounding
            // blanks, so "amy " and "amy" share one row.
            rememberLogin(account.trimmed(), loginType, loginName, r.dataObject());
        }
        logLogin(reply);
        emit loginHandler(readLogin(reply));
    });
}

void LoginLogic::rememberLogin(const QString &account, int loginType, const QString &merchantLogin,
                               const QJsonObject &data)
{
    // The next start offers the employee login of this merchant: one root row marked as
    // the last login, and the login data (without the token, which is never stored).
    SysDataDBHelper db;
    const QString contactId = Session::current().login().getContactId();
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const bool merchant = loginType == 1;
    // Employees are stored under their merchant: "amy" of merchant "shop1" becomes "shop1:amy", so
    // equal employee names of two merchants do not collide.
    const QString loginName = merchant ? account : merchantLogin + QLatin1Char(':') + account;
    // Left out for an employee, so that the merchant's mark survives and
    // SystemDatabase::lastLogin() still finds that merchant at the next start.
    if (merchant)
        db.exeSQL(QStringLiteral("update sys_local_user set is_last_login=0"));
    // An employee seen here for the first time gets the guides (shortcut list, wizard).
    const bool seenBefore =
        !db.query(QStringLiteral("select 1 from sys_local_user where login_name = ?"), {loginName})
             .isEmpty();
    // Has to be settled before the row is replaced below, since after the insert each login would
    // look like one seen before. For a merchant it is false in either case.
    Session::current().isFirstLogin = !merchant && !seenBefore;
    // login_name is not unique in this table, so the old row is deleted first; an insert alone
    // would pile up one row per login.
    db.exeSQL(QStringLiteral("delete from sys_local_user where login_name = ?"), {loginName});
    db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, user_id, isroot, "
                             "is_last_login, last_login_time) values (?, ?, ?, ?, ?, ?)"),
              {contactId, loginName, Session::current().login().getUserId(), merchant ? 1 : 0,
               merchant ? 1 : 0, now});
    // Login data is kept for merchants alone; lastLogin() takes the ContactName to show from it.
    if (merchant) {
        QJsonObject kept = data;
        kept.remove(QStringLiteral("Token"));
        kept.remove(QStringLiteral("PayKey"));
        // login_name is the primary key here, so inserting again without this delete would fail
        // and leave the old data in place.
        db.exeSQL(QStringLiteral("delete from sys_local_data where login_name = ?"), {loginName});
        db.exeSQL(QStringLiteral("insert into sys_local_data (login_name, login_data) values (?, ?)"),
                  {loginName, StringUtil::QJsonToQString(kept)});
    }
}

GetVersionLogic::GetVersionLogic(QObject *parent) : BaseLogic(parent)
{
    qRegisterMetaType<AppVersion>("AppVersion");
}

void GetVersionLogic::getVersion()
{
    const QJsonObject request{{QStringLiteral("Version"), APPConstants::Version},
                              {QStringLiteral("IsManyStores"), ShopSettings::current().edition()},
                              {QStringLiteral("ChannelName"), AppProperty::ChannelName},
                              {QStringLiteral("APPid"), AppProperty::APPid}};
    postAsync(QStringLiteral("Common/GetVersion"), request, [this](const ServerReply &r) {
        // The reply as it came: without an answer (or with one that lacks its success
        // flag) there is no "IsSuccess", so a receiver tells "could not ask" apart from
        // "the server said no".
        emit checkVersionResult(AppVersion::read(r.transport ? r.raw : QJsonObject()));
    });
}

CommonSendMsgLogic::CommonSendMsgLogic(QObject *parent) : BaseLogic(parent) {}

// Emits for a failure as well, in the shape replyObject() gives it. MemberNotices::send() relies
// on that to release its sender whatever the outcome.
void CommonSendMsgLogic::sendMsg(const QString &action, const QJsonObject &message)
{
    postAsync(action, ServerRequest::make(message),
              [this](const ServerReply &r) { emit sendMsgResult(replyObject(r)); });
}

namespace {

// Holds the senders still waiting for an answer. It has no lock, so send(), pending() and the
// answers have to stay on one thread.
QSet<CommonSendMsgLogic *> &notifiers()
{
    static QSet<CommonSendMsgLogic *> all;
    return all;
}

// Runs when the application object is destroyed, and frees the senders whose answer has not come
// by then.
void deleteNotifiers()
{
    qDeleteAll(notifiers());
    notifiers().clear();
}

} // namespace

namespace MemberNotices {

void send(const QString &action, const QJsonObject &message)
{
    static bool cleanupRegistered = false;
    // Qt runs a post routine once for each time it was added, so it is added with the first notice
    // and not again.
    if (!cleanupRegistered) {
        qAddPostRoutine(deleteNotifiers);
        cleanupRegistered = true;
    }
    // Has no parent: the set is what keeps track of it until the answer arrives, so the caller
    // need not hold anything.
    auto *sender = new CommonSendMsgLogic;
    notifiers().insert(sender);
    QObject::connect(sender, &CommonSendMsgLogic::sendMsgResult, sender, [sender] {
        // Out of the set first, so that deleteNotifiers() cannot delete an object already on its
        // way out.
        notifiers().remove(sender);
        // This runs inside a signal of the sender itself, so deleting it at once would pull the
        // object away under its own emission.
        sender->deleteLater();
    });
    sender->sendMsg(action, message);
}

// The number of notices sent but not answered yet.
int pending()
{
    return notifiers().size();
}

} // namespace MemberNotices

OnlinePayLogic::OnlinePayLogic(QObject *parent) : BaseLogic(parent)
{
    qRegisterMetaType<OnlinePay::Reply>();
    // Every answer goes out read as well, to whoever connected to either signal.
    connect(this, &OnlinePayLogic::getOnlinePayResult, this,
            [this](const QJsonObject &reply) { emit answered(OnlinePay::reply(reply)); });
}

// Goes through getOnlinePay(), so a typed request gets the same name check and journal entries as
// a JSON one.
void OnlinePayLogic::ask(const OnlinePay::Request &request)
{
    getOnlinePay(OnlinePay::body(request));
}

// Checks the operation name, writes the order into the journal, then posts. `note` settles the
// journal entry when the answer comes, and the other callback completes the reply and emits it.
void OnlinePayLogic::getOnlinePay(const QJsonObject &request)
{
    const QString tran = request.value(QStringLiteral("TranName")).toString();
    // The refusal is queued, so the caller gets it after this call has returned, just as it would
    // a server's answer.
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
    // The till's own record of its orders: one it asks for is written down before the
    // request leaves, and goes once the service made none of it or confirmed it stopped.
    const QString till = Json::text(request, QStringLiteral("TillOrderId")).trimmed();
    // Both are needed: a TillOrderId and an operation that creates an order. "alipayQrcode" with
    // TillOrderId "T1" opens T1 with 1, as the name starts with "alipay"; other names give 2.
    // Without a TillOrderId nothing is journalled.
    const bool makesOrder = !till.isEmpty() && (tran.endsWith(QLatin1String("Qrcode")) ||
                                                tran.endsWith(QLatin1String("Barcode")));
    const bool cancels = tran.endsWith(QLatin1String("Cancel"));
    // The order that a cancel refers to, read from the request, as the answer need not repeat it.
    const QString named = Json::text(request, QStringLiteral("orderid")).trimmed();
    if (makesOrder)
        OrderJournal::open(till, tran.startsWith(QLatin1String("alipay")) ? 1 : 2,
                           Json::money(request, QStringLiteral("money")));
    // Captures plain values and not `this`, because it is passed as the `always` callback and also
    // runs when this object has been deleted meanwhile.
    auto note = [till, makesOrder, cancels, named](const ServerReply &r) {
        const QJsonObject data = r.dataObject();
        // Success stores the service's order id beside the till's own, and a clear refusal closes
        // the entry. With no answer, or one without a boolean IsSuccess, the entry stays open,
        // since the order may exist all the same.
        if (makesOrder && r.ok)
            OrderJournal::named(till, Json::text(data, QStringLiteral("orderid")));
        else if (makesOrder && r.transport &&
                 r.raw.value(QStringLiteral("IsSuccess")) == QJsonValue(false))
            OrderJournal::close(till); // refused: the service made no order of it
        const QString refund = Json::text(data, QStringLiteral("is_refund"));
        // A successful cancel closes the entry when is_refund is 1 or 2; with another value or
        // none the entry stays open.
        if (cancels && r.ok && (refund == QLatin1String("1") || refund == QLatin1String("2")))
            OrderJournal::close(named);
    };
    postAsync(
        QStringLiteral("OnlinePay/") + tran, ServerRequest::make(request),
        [this, tran, till, makesOrder](const ServerReply &r) {
            QJsonObject o = replyObject(r);
            // Tells a refusal (the server answered) from a network failure. An
            // answer that is not the service's envelope (a proxy's error page) says
            // nothing of what the service did: it counts as no answer.
            o.insert(QStringLiteral("state"), r.transport && !r.raw.isEmpty());
            // A name given by the server is kept; it is filled in for failures and for replies
            // that leave it out, so receivers can tell the operation either way.
            if (!o.contains(QStringLiteral("TranName")))
                o.insert(QStringLiteral("TranName"), tran);
            // Which of several orders asked for this answer is about, whatever came back.
            if (makesOrder)
                o.insert(QStringLiteral("TillOrderId"), till);
            emit getOnlinePayResult(o);
        },
        note);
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

// `op` serves twice: it ends the address and picks the typed signal below, so a new operation
// needs a branch there, or it will emit ticketResult() alone.
void CouponOnline::send(const QString &op, const QJsonObject &request)
{
    postAsync(QStringLiteral("Coupon/") + op, ServerRequest::make(request),
              [this, op](const ServerReply &r) {
                  QJsonObject o = replyObject(r);
                  // Added before the first signal, as ticketResult() is shared by the four
                  // operations and receivers need it to tell the answers apart.
                  o.insert(QStringLiteral("Operation"), op);
                  emit ticketResult(o);
                  // The typed signal follows the general one and is also sent after a failure,
                  // read from the same object, so whoever waits for it gets an answer in that case
                  // too.
                  if (op == QLatin1String("TicketQuery"))
                      emit lookedUp(CouponRecords::lookup(o));
                  else if (op == QLatin1String("TicketMate"))
                      emit matched(CouponRecords::match(o));
                  else if (op == QLatin1String("TicketPrint"))
                      emit earned(CouponRecords::earned(o));
                  else if (op == QLatin1String("TicketUsed"))
                      emit usedAnswered(Json::succeeded(o),
                                        o.value(QStringLiteral("Message")).toString());
              });
}
