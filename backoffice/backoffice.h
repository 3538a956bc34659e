#pragma once

// A local back office for the till: a real HTTP server on 127.0.0.1 that answers
// every JSON action of the program from seed data, keeps what the till posts in
// memory, records every request, and lets a test replace any action's answer.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace backoffice {

class Store;
class ListIndex;
class BillIndex;
class ProductIndex;

// A login the back office made: Common/UserLogin hands out the token, as the session
// cookie "Token" and in its reply.
struct Session
{
    QString token;
    QString userId;
    QString contactId;
    QString sobId;
    int loginType = 0; // 1 merchant, 2 employee
    bool isAdmin = false;
    QStringList rights; // the permission codes the login handed out ("Sale", ...)

    // Whether the employee holds `right`; kAdminRight is held by the merchant and by an
    // employee with every right.
    bool mayDo(const QString &right) const;
};

// The right of the shop's own settings, beyond the permission codes.
extern const char *const kAdminRight;

// The cookie (and header) that carries a session's token.
extern const char *const kSessionCookie;

// What a handler gets besides the request body.
struct Context
{
    QString action;   // "Sale/AddSale"
    QJsonObject body; // the parsed request (empty when it was not a JSON object)
    QByteArray raw;   // the body as sent
    QHash<QString, QString> headers;
    Store &store;
    QDateTime now;        // the server's clock for this request
    Session session = {}; // the login the request comes from; empty token: none
    // The right a refusal of the action was for (a price or a bill discount the record
    // gives, which the session may not): such a refusal is about who asks, not about the
    // record, and names no save-once id.
    mutable QString refusedForRight;
};

// A handler returns the whole reply envelope {IsSuccess, Message, Data}.
using Handler = std::function<QJsonObject(Context &)>;

// Envelope builders used by every handler.
QJsonObject ok(const QJsonValue &data = QJsonValue(), const QString &message = QString());
QJsonObject fail(const QString &message, const QJsonValue &data = QJsonValue());

// One recorded request, in arrival order.
struct RecordedRequest
{
    QString action;
    QByteArray body;     // as sent; only its first bytes when it was longer than logBodyLimit()
    QJsonObject json;    // the parsed body; of a cut body only its short top-level values
    qint64 bodySize = 0; // the length of the body as sent
    QHash<QString, QString> headers; // names in lower case; in the log only the first KBs
    qint64 startedMs = 0;            // ms since the epoch when the handler began
    qint64 finishedMs = 0;           // ms since the epoch when the reply was ready
    int remotePort = 0;              // the client's port: the same port means a reused connection
};

// How a test replaces an action's answer.
struct Override
{
    enum Kind
    {
        FixedReply, // send `body` with `status`
        Delay,      // answer normally after `delayMs`
        Refusal,    // answer with HTTP `status` (500 when unset) and an empty body
        Garbage,    // answer 200 with a body that is not JSON
        Drop,       // start the reply, then close the connection mid-body
        LostReply,  // do the action (store what it stores), then close the connection
                    // mid-reply: the answer is lost after the work is done
        LateReply,  // do the action, then answer after `delayMs` (past a client's time-out)
        // Do the action, then answer 200 with a page that is not JSON: a proxy's error
        // page over work that was done.
        GarbageAfterWork
    };
    Kind kind = FixedReply;
    QByteArray body;
    int status = 200;
    int delayMs = 0;
    // For FixedReply, Refusal and Garbage: the action runs first and stores what it
    // stores, and only its answer is replaced (a proxy's error page after the work).
    bool afterAction = false;
};

// In-memory data of the demo shop: named lists of JSON objects, seeded from the
// files under seed/ and grown by what the till posts. All access goes through the
// back office's lock: actions that only read run side by side, the others alone.
class Store
{
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QJsonArray list(const QString &name) const;
    // The row at `pos` of `name` (a position an index hands out).
    QJsonObject row(const QString &name, int pos) const;
    void setList(const QString &name, const QJsonArray &rows);
    void append(const QString &name, const QJsonObject &row);
    // First row of `name` whose `key` equals `value` (compared as text); empty when none.
    QJsonObject find(const QString &name, const QString &key, const QString &value) const;
    // Rows of `name` whose `key` equals `value` (compared as text).
    QJsonArray filter(const QString &name, const QString &key, const QString &value) const;
    // Replace the first row whose `key` equals `value`; false when none matched.
    bool update(const QString &name, const QString &key, const QString &value,
                const QJsonObject &row);
    // Set one field of the first row whose `key` equals `value`; false when none matched.
    bool setField(const QString &name, const QString &key, const QString &value,
                  const QString &field, const QJsonValue &v);
    // Single objects (shop settings, sync data) kept by name.
    QJsonObject object(const QString &name) const;
    void setObject(const QString &name, const QJsonObject &value);
    // A fresh id: prefix followed by a growing number ("XS0001").
    QString nextId(const QString &prefix, int width = 6);

    // The first answer to a record the till may send again (by action, account and the
    // record's own id); empty when there is none.
    QJsonObject savedReply(const QString &key) const;
    void keepReply(const QString &key, const QJsonObject &reply);

    // Reload every seed file, dropping what the till posted.
    void reset();

    // Whether `userId` names an employee of the shop who may work now: one of "users", not
    // stopped ("IsStopped").
    bool isWorkingEmployee(const QString &userId) const;
    // Whether `userId` names an employee the shop has had: one of "users" now, or one that
    // was there since the seed was loaded and has been removed (the records kept under a
    // removed employee still name them).
    bool hadEmployee(const QString &userId) const;

    // The indexes kept beside the bills ("sales", "salereturns") and the products
    // (indexes.h), in step with every change made through the calls above.
    const BillIndex &billIndex(const QString &name) const;
    const ProductIndex &productIndex() const;

private:
    ListIndex *indexOf(const QString &name) const;
    // The position in `name` of the first row whose `key` reads `value`, found by the
    // list's index; -1 when there is none, ListIndex::kNotKept when no index keeps it.
    int indexedRow(const QString &name, const QString &key, const QString &value) const;

    std::unique_ptr<BillIndex> m_salesIndex;
    std::unique_ptr<BillIndex> m_returnsIndex;
    std::unique_ptr<ProductIndex> m_productIndex;
    bool replaceRow(const QString &name, const QString &key, const QString &value,
                    const QJsonObject &row);
    // The employees as "users" holds them (id: stopped), and every id it has held.
    void employeesChanged();
    QHash<QString, bool> m_employees;
    QSet<QString> m_employeesHad;
    QHash<QString, QJsonObject> m_replies;
    QHash<QString, QJsonArray> m_lists;
    QHash<QString, QJsonObject> m_objects;
    QHash<QString, int> m_counters;
};

class BackOffice
{
public:
    BackOffice();
    ~BackOffice();
    BackOffice(const BackOffice &) = delete;
    BackOffice &operator=(const BackOffice &) = delete;

    // Listen on 127.0.0.1; port 0 picks a free one. Returns false when it cannot bind,
    // also when another server already listens on the port.
    bool start(quint16 port = 0);
    void stop();
    bool isRunning() const;
    // Why the last start() failed.
    QString errorString() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>/api/": the value for ActionURL::URL_API_HOST.
    QString apiBase() const;
    // The password-change address, which lies outside the API base.
    QString editPasswordUrl() const;

    // Overrides last until cleared; the action is "Area/Name" ("Sale/AddSale").
    void setOverride(const QString &action, const Override &o);
    void setReply(const QString &action, const QByteArray &body, int status = 200);
    void setReply(const QString &action, const QJsonObject &envelope);
    void setDelay(const QString &action, int ms);
    void setRefusal(const QString &action, int status = 500);
    void setGarbage(const QString &action);
    void setDrop(const QString &action);
    // The action runs and stores what it stores, but its reply is lost (the connection
    // closes mid-reply) or comes only after `ms`: a till whose save "failed" must not
    // store the record twice when it sends it again.
    void setLostReply(const QString &action);
    void setLateReply(const QString &action, int ms);
    void setGarbageAfterWork(const QString &action);
    // How many replies are held back at this moment (by a delay or a late reply); those go
    // out at releaseHeld(), later ones wait their time again.
    int held() const;
    void releaseHeld();
    void clearOverride(const QString &action);
    void clearOverrides();

    // How many connections one client address may hold open, and the time a request has to
    // arrive whole (request line, headers and body) once its first byte came. A connection
    // beyond the address's bound takes the place of the address's connection that has
    // waited longest without a whole request (503 only when all are being answered); one
    // past its time is closed. Tests lower both.
    void setConnectionLimits(int perAddress, int requestMs);
    static int defaultConnectionsPerAddress();
    // How many bytes of requests still coming are held at once, all connections together
    // (256 MB): past it the connection holding most is closed. Tests lower it.
    void setWaitingBytesLimit(qint64 bytes);
    // How long a connection may wait for its next request. Tests lower it.
    void setIdleLimit(int ms);
    // How many threads answer requests (each a request that arrived whole); set before
    // start(). Tests lower it.
    void setWorkerLimit(int threads);
    // After `freeFailures` failed logins of one account from one client address every
    // answer for that account to that address, right or wrong, waits its turn: one every
    // `delayMs`, until a login from there succeeds. Other addresses are not slowed by it.
    // Besides, once an account has failed ten times from all addresses together, its logins
    // from anywhere are tried four a second at most, the address that guesses least first:
    // a swarm of addresses gets no more guesses than one, and a quiet till still gets in.
    void setLoginThrottle(int freeFailures, int delayMs);
    // How many accounts' failed logins are remembered at once, each account with one client
    // address, and each account from all addresses (100,000 of each): past it the record
    // forgets first what it forgets anyway, then those not yet throttled. Tests lower it.
    void setLoginMemory(int accounts);

    // The server clock sent in the Date header; invalid means the real clock.
    void setServerTime(const QDateTime &utc);

    // The latest requests (logCapacity() of them), oldest first. A body longer than
    // logBodyLimit() is kept as a summary: its first bytes and its short top-level values;
    // of the headers at most logHeaderLimit() bytes, each value cut to its first KB.
    QList<RecordedRequest> requests(const QString &action = QString()) const;
    static int logCapacity();
    static int logBodyLimit();
    static int logHeaderLimit();
    RecordedRequest lastRequest(const QString &action = QString()) const;
    void clearLog();

    // Handlers run under the store's lock; a test that reads or seeds the store while the
    // server runs goes through this.
    void withStore(const std::function<void(Store &)> &fn);
    // One of the shop's settings ("Fraction", "PriceDecimalDigits", ...) as the actions
    // read it.
    void setShopConfig(const QString &code, const QString &value);

    // Files served by GET under "/files/<name>" (logos, update packages, pictures).
    void setFile(const QString &name, const QByteArray &bytes);
    QString fileUrl(const QString &name) const;

    // The registered actions, sorted ("Common/UserLogin", ...).
    QStringList actions() const;
    // The actions answered without a login (the login itself, the version check, the
    // start-up statistics); every other one needs the session of a login.
    static QStringList openActions();
    // The saves whose records carry the till's "TillBillId" (a UUID made once per bill):
    // a repeat of one id for the same action and account is answered with the first
    // result and stores nothing more. Records without it are stored every time.
    static QStringList onceActions();
    // Add or replace a handler (tests may stand in their own).
    void setHandler(const QString &action, Handler h);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Each area registers its actions; called once by BackOffice's constructor.
void registerCommonActions(QHash<QString, Handler> &h);
void registerSaleActions(QHash<QString, Handler> &h);
void registerProductActions(QHash<QString, Handler> &h);
void registerClientActions(QHash<QString, Handler> &h);
void registerGoodsNoticeActions(QHash<QString, Handler> &h);
void registerPrintActions(QHash<QString, Handler> &h);
void registerPayActions(QHash<QString, Handler> &h); // OnlinePay/* and Coupon/*

// The online payment simulation (actions_pay.cpp), steered by tests through withStore():
// pay a waiting order now, make its queries answer failed, make the cancel of a paid
// order fail (paystatus "2", the money kept); false when there is no such open order.
bool payOnlineOrder(Store &store, const QString &orderId);
bool failOnlineOrder(Store &store, const QString &orderId);
void setCancelFailsWhenPaid(Store &store, bool fails);
// Every order made so far, oldest first.
QJsonArray onlinePayOrders(const Store &store);
// What a login adds for the payment service: the shop's "PayKey" and "QRCodeUrl", the
// address of its fixed QR picture on `host` (empty when the shop has none).
QJsonObject payLoginFields(const Store &store, const QString &host);
// The pictures under "/pay/": "qr-<orderid>.png" of a QR order, "shop-<ContactId>.png".
bool payPicture(const Store &store, const QString &name, QByteArray *png);

// What the catalog asks for one unit of a product (actions_product.cpp): its list price,
// and the lowest price the shop's own terms give it for this buyer today (member price or
// rate, a running promotion, a gift). A price below that is a price the cashier made.
struct CatalogPrice
{
    bool known = false;     // the shop has the product
    bool priceFree = false; // the no-code product, priced by the cashier
    double list = 0;
    double lowest = 0;
    CatalogPrice withLowest(double v) const
    {
        CatalogPrice c = *this;
        c.lowest = v;
        return c;
    }
};
CatalogPrice catalogPrice(const Store &store, const QString &productId, const QString &unitId,
                          const QString &clientId, const QString &now);
// The most the shop's full-reduction activities running at `now` can take off a bill of
// `total` (actions_product.cpp).
double fullReductionBound(const Store &store, double total, const QString &now);

// Small readers shared by handlers: a value as text whatever its JSON type.
QString text(const QJsonObject &o, const QString &key);
double number(const QJsonObject &o, const QString &key, double fallback = 0);

} // namespace backoffice
