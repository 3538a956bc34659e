#pragma once

// What the back-office suites share to ask the back office and read its answers.

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTcpSocket>

namespace backofficetest {

// One blocking POST, sent in a single write on a fresh connection: the back office's
// answers are what the suites test, and a single write keeps each exchange free of the
// small-packet delays of a kept-alive connection (a client that sends its headers and its
// body apart waits some 40 ms for the server's delayed acknowledgement at every request).

// The answer to one exchange: the status (0 when none came), the status line with the
// headers, and the body.
struct Exchange
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// `headerLines` are whole header lines ("Name: value\r\n") or nothing.
inline Exchange exchange(quint16 port, const QByteArray &headerLines, const QString &action,
                         const QByteArray &body)
{
    Exchange out;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return out;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QByteArray head = "POST /api/" + action.toUtf8() +
                            " HTTP/1.1\r\n"
                            "Host: 127.0.0.1\r\n"
                            "Content-Type: application/json; charset=utf-8\r\n"
                            "Connection: close\r\n" +
                            headerLines + "Content-Length: " + QByteArray::number(body.size()) +
                            "\r\n\r\n";
    socket.write(head + body);
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        reply += socket.readAll();
    reply += socket.readAll();
    const int split = reply.indexOf("\r\n\r\n");
    if (!reply.startsWith("HTTP/1.1 ") || split < 0)
        return out;
    out.status = reply.mid(9, 3).toInt();
    out.head = reply.left(split);
    out.body = reply.mid(split + 4);
    return out;
}

// The reply body of `action` parsed as an object; empty (and a warning) when the answer
// is not 200, empty when it is not an object. `cookie` is a whole header line or nothing.
inline QJsonObject post(quint16 port, const QByteArray &cookie, const QString &action,
                        const QByteArray &body)
{
    const Exchange reply = exchange(port, cookie, action, body);
    if (reply.status != 200) {
        qWarning("%s answered %s", qPrintable(action),
                 reply.head.left(reply.head.indexOf('\r')).constData());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(reply.body).object();
}

// The demo merchant's login: the reply's Data (Token, UserId, ...); empty when refused.
inline QJsonObject demoLogin(quint16 port)
{
    const QJsonObject body{{QStringLiteral("Account"), QStringLiteral("demo@shop.local")},
                           {QStringLiteral("Password"), QStringLiteral("123456")},
                           {QStringLiteral("LoginType"), 1}};
    return post(port, QByteArray(), QStringLiteral("Common/UserLogin"),
                QJsonDocument(body).toJson(QJsonDocument::Compact))
        .value(QStringLiteral("Data"))
        .toObject();
}

// The header line that carries a login's session token.
inline QByteArray cookieOf(const QJsonObject &login)
{
    return "Cookie: Token=" + login.value(QStringLiteral("Token")).toString().toUtf8() + "\r\n";
}

// The text of `key` of every row.
inline QStringList ids(const QJsonArray &rows, const QString &key)
{
    QStringList out;
    for (const QJsonValue &v : rows)
        out.append(v.toObject().value(key).toString());
    return out;
}

} // namespace backofficetest
