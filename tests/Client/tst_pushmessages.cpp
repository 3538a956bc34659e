// Member notifications against the local back office: every message is handed to a
// sender of its own and the call returns at once; the messages arrive, and with the
// server out of reach nothing is shown and the senders still go.

#include "ActionURL.h"
#include "BackOfficeFixture.h"
#include "Client/addclient.h"
#include "ScriptedPrompter.h"

#include <QJsonObject>
#include <QtTest>

class TestPushMessages : public QObject
{
    Q_OBJECT

private slots:
    void twoMessagesTwoSenders();
    void unreachableServer();
};

void TestPushMessages::twoMessagesTwoSenders()
{
    BackOfficeFixture fx;
    BackOfficeFixture::useDemoSession(false);
    ScriptedPrompter prompter;
    // The server takes its time: the calls must not wait for it.
    fx->setDelay(QStringLiteral("Common/PushMessage"), 400);
    fx->setDelay(QStringLiteral("Common/SmsPushMessage"), 400);
    const QJsonObject wechat{{QStringLiteral("Type"), 1},
                             {QStringLiteral("BusinessId"), QStringLiteral("S1")},
                             {QStringLiteral("ClientId"), QStringLiteral("C0001")}};
    const QJsonObject sms{{QStringLiteral("Type"), 2},
                          {QStringLiteral("ClientId"), QStringLiteral("C0001")},
                          {QStringLiteral("Amt"), 12.5}};
    AddClient::sendMsgToServer(ActionURL::PUSHMESSAGE_ACTION, wechat);
    AddClient::sendMsgToServer(ActionURL::SMSPUSHMESSAGE_ACTION, sms);
    QCOMPARE(AddClient::pendingSenders(), 2); // one each, both still on their way

    QTRY_COMPARE(AddClient::pendingSenders(), 0);
    const QList<backoffice::RecordedRequest> pushed =
        fx->requests(QStringLiteral("Common/PushMessage"));
    QCOMPARE(pushed.size(), 1);
    QCOMPARE(pushed.first().json.value(QStringLiteral("BusinessId")).toString(),
             QStringLiteral("S1"));
    const QList<backoffice::RecordedRequest> texts =
        fx->requests(QStringLiteral("Common/SmsPushMessage"));
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().json.value(QStringLiteral("Amt")).toDouble(), 12.5);
    QVERIFY(prompter.records().isEmpty());
}

void TestPushMessages::unreachableServer()
{
    ScriptedPrompter prompter;
    {
        BackOfficeFixture fx;
        BackOfficeFixture::useDemoSession(false);
        fx->stop(); // the till still points at it
        AddClient::sendMsgToServer(ActionURL::SMSPUSHMESSAGE_ACTION,
                                   QJsonObject{{QStringLiteral("Type"), 2}});
        QCOMPARE(AddClient::pendingSenders(), 1);
        QTRY_COMPARE(AddClient::pendingSenders(), 0);
    }
    QVERIFY(prompter.records().isEmpty());
}

QTEST_MAIN(TestPushMessages)
#include "tst_pushmessages.moc"
