#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What HttpClient::HttpRequest returns: `state` is true only when a reply with HTTP
// status 200 arrived; `message` is then the body, otherwise the error text.
struct HttpRequestResult
{
    bool state = false;
    QString message;
    // The request went out but no answer came (a time-out while waiting, the connection
    // lost after sending): the server may have acted on it. False when nothing was sent
    // (no connection) and whenever an answer arrived.
    bool unanswered = false;
    int status = 0; // the HTTP status of the reply that arrived; 0 when none did
};

// The server's envelope {IsSuccess, Message, Data}. A call succeeded only when the
// transport did and IsSuccess is the boolean true; anything else is a failure,
// including a body that is not a JSON object.
struct ServerReply
{
    bool ok = false;         // transport and IsSuccess both true
    bool transport = false;  // a 200 reply arrived
    bool unanswered = false; // sent, and no answer came: the server may have acted on it
    QString message;         // the reply's Message, or the transport error
    QJsonValue data;         // the reply's Data
    QJsonObject raw;         // the whole parsed reply (empty when it was not JSON)
    int status = 0;          // the HTTP status; 0 when no reply arrived

    static ServerReply from(const HttpRequestResult &r);
    // Whether a request that changes something may have been carried out although it
    // did not succeed: sent without an answer, or answered with something other than
    // the server's envelope (a proxy's error page, an HTTP 5xx). Only an envelope that
    // says IsSuccess false, or a request that never went out, proves nothing was done.
    bool outcomeUnknown() const;
    QJsonObject dataObject() const { return data.toObject(); }
    // Ext1/Ext2 ride inside Data.
    QString ext(const QString &key) const;
};

class HttpClient
{
public:
    // Blocking POST of `body` to `url`. Never spins an event loop: timers and clicks
    // cannot start a second request in the middle of one. Safe from any thread.
    // `headerLines` are "Name:value" lines separated by CR LF; a caller's header replaces
    // the default of the same name. `extra` is unused and kept for callers' symmetry.
    static HttpRequestResult HttpRequest(const QString &url, const QString &headerLines,
                                         const QByteArray &body, const QString &extra = QString());
    static HttpRequestResult HttpRequest(const QString &url, const QString &headerLines,
                                         const QString &body, const QString &extra = QString());

    // One action under ActionURL::URL_API_HOST with a JSON request, read as an envelope.
    static ServerReply post(const QString &action, const QJsonObject &request);

    // Cheap reachability: answers from a cache that every request refreshes and a
    // background probe renews when older than 3 s. Only the first call may wait.
    static bool getNetIsConnection();
    static bool getNetIsConnection(int);
    // Tests: 1 forces online, 0 offline, -1 goes back to measuring.
    static void setForcedConnection(int state);

    // The last transport error text.
    static QString strErrors();
    // The Date header of the last reply: the server's clock. Invalid before any reply.
    static QDateTime lastServerDate();
    // An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") in UTC; invalid when it is not one.
    static QDateTime parseHttpDate(const QByteArray &text);

    static int timeoutMs();
    static void setTimeoutMs(int ms);
    // Drops pooled connections (tests that restart the server).
    static void resetConnections();

    // An http(s) address split for the transport: "scheme://host:port" and the path with
    // its query. False for anything else.
    static bool splitUrl(const QString &url, QString *origin, QString *pathAndQuery);
};

// The session keys every request carries, plus the action's own keys.
namespace ServerRequest {
enum Keys { Session = 0, WithUser = 1, WithDevice = 2, WithAppId = 4, WithSobState = 8 };
// ContactId and SOBId always; UserId, DeviceId, APPid, Sobstate when asked for.
QJsonObject make(const QJsonObject &own = QJsonObject(), int keys = WithUser | WithDevice);
// The compact UTF-8 body.
QByteArray body(const QJsonObject &request);
} // namespace ServerRequest
