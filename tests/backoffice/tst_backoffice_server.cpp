// The back office as a server: one listener per port, and what it does with
// connections and request bodies whatever the action.

#include "backoffice.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

using backoffice::BackOffice;

namespace {

// One plain HTTP/1.1 exchange on a fresh connection; the reply's status line and body.
struct RawReply
{
    int status = 0;
    QByteArray head; // status line and headers
    QByteArray body;
};

RawReply rawPost(quint16 port, const QByteArray &path, const QByteArray &body,
                 const QByteArray &contentType = QByteArrayLiteral("application/json"),
                 const QByteArray &extraHeaders = QByteArray())
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    RawReply r;
    if (!s.waitForConnected(3000))
        return r;
    s.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " +
            contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
            extraHeaders + "\r\n" + body);
    QByteArray all;
    while (s.waitForReadyRead(5000))
        all += s.readAll();
    all += s.readAll();
    const int sp = all.indexOf(' ');
    r.status = sp > 0 ? all.mid(sp + 1, 3).toInt() : 0;
    const int end = all.indexOf("\r\n\r\n");
    r.head = all.left(end);
    r.body = end >= 0 ? all.mid(end + 4) : QByteArray();
    return r;
}

} // namespace

class TestBackOfficeServer : public QObject
{
    Q_OBJECT

private slots:
    void secondServerOnTheSamePortIsRefused()
    {
        BackOffice first;
        QVERIFY(first.start(0));
        BackOffice second;
        QVERIFY(!second.start(first.port()));
        QVERIFY2(second.errorString().contains(QStringLiteral("in use")),
                 qPrintable(second.errorString()));

        // The program started by hand says so and ends with a failure.
        QProcess sandbox;
        sandbox.start(QStringLiteral(BACKOFFICE_SANDBOX),
                      {QStringLiteral("--port"), QString::number(first.port())});
        QVERIFY(sandbox.waitForFinished(10000));
        QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
        QVERIFY(sandbox.exitCode() != 0);
        const QString said = QString::fromLocal8Bit(sandbox.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("in use")), qPrintable(said));

        // The first one still answers every request.
        const RawReply r = rawPost(first.port(), "/api/Common/GetVersion", QByteArrayLiteral("{}"));
        QCOMPARE(r.status, 200);
    }

    void stoppedServersPortCanBeTakenAgain()
    {
        quint16 port = 0;
        {
            BackOffice office;
            QVERIFY(office.start(0));
            port = office.port();
            QCOMPARE(rawPost(port, "/api/Common/GetVersion", "{}").status, 200);
        }
        BackOffice again;
        QVERIFY2(again.start(port), qPrintable(again.errorString()));
        QCOMPARE(rawPost(port, "/api/Common/GetVersion", "{}").status, 200);
    }
};

QTEST_GUILESS_MAIN(TestBackOfficeServer)
#include "tst_backoffice_server.moc"
