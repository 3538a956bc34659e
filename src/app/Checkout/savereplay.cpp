#include "Checkout/savereplay.h"

#include "Common.h"
#include "HttpClient.h"
#include "api/ApiCall.h"
#include "clock.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <atomic>

namespace {

std::atomic<int> retryMs{5000};

} // namespace

SaveReplay::SaveReplay(QWidget *screen_) : QObject(screen_), screen(screen_)
{
    retry = new QTimer(this);
    connect(retry, &QTimer::timeout, this, &SaveReplay::tryInBackground);
}

void SaveReplay::setRetryInterval(int ms)
{
    retryMs = ms;
}

QString SaveReplay::storedText(const SaveJournal::Entry &e, const QString &billNo)
{
    QString text = QStringLiteral("上次未确认的单据已保存：%1 %2，金额 %3")
                       .arg(SaveJournal::kindText(e.action), billNo, SaveJournal::amountText(e));
    if (e.action == QLatin1String("Sale/AddSale"))
        text += QStringLiteral("。小票可按“重打上一单”补打");
    return text;
}

QString SaveReplay::unstoredText(const SaveJournal::Entry &e)
{
    return QStringLiteral("上次未确认的单据未保存，请重新收银：%1，金额 %2")
        .arg(SaveJournal::kindText(e.action), SaveJournal::amountText(e));
}

QString SaveReplay::waitingText()
{
    return QStringLiteral("有上次未确认的单据待保存，正在后台重试，请勿重复收银");
}

void SaveReplay::start()
{
    saves = SaveJournal::takeOverEarlierRun();
    for (const SaveJournal::Entry &e : qAsConst(saves))
        qWarning().noquote() << "上次未确认的单据" << e.action << e.tillBillId
                             << SaveJournal::amountText(e);
    // Each once, in the order written. Without a server the rest waits; a refusal of one
    // (a right, say) holds no other up.
    const QList<SaveJournal::Entry> round = saves;
    for (const SaveJournal::Entry &e : round) {
        if (!HttpClient::getNetIsConnection())
            break;
        const ServerReply reply = HttpClient::post(e.action, e.record);
        SaveJournal::settle(e.tillBillId, reply);
        if (!answered(e, reply, true) && !reply.transport)
            break;
    }
    firstRoundDone = true;
    noteWaiting();
}

bool SaveReplay::answered(const SaveJournal::Entry &e, const ServerReply &reply, bool modal)
{
    QString told;
    if (reply.ok)
        told = storedText(e, SaveJournal::billNumber(e.action, reply.dataObject()));
    else if (reply.provesUnstored(e.tillBillId))
        told = unstoredText(e);
    if (told.isEmpty()) {
        qWarning().noquote() << "上次未确认的单据仍未确认" << e.tillBillId << reply.status
                             << reply.message;
        return false;
    }
    for (int i = 0; i < saves.size(); ++i) {
        if (saves.at(i).tillBillId == e.tillBillId) {
            saves.removeAt(i);
            break;
        }
    }
    qWarning().noquote() << told << e.tillBillId;
    if (modal)
        Common::alert(told, screen);
    else
        Common::alert4class(told, screen);
    return true;
}

void SaveReplay::noteWaiting()
{
    if (saves.isEmpty()) {
        retry->stop();
        emit waitingChanged(QString());
        return;
    }
    if (!retry->isActive())
        retry->start(Clock::interval(retryMs));
    emit waitingChanged(waitingText());
}

void SaveReplay::tryInBackground()
{
    if (inFlight || saves.isEmpty() || !HttpClient::getNetIsConnection())
        return;
    inFlight = true;
    const SaveJournal::Entry e = saves.first();
    auto *watcher = new QFutureWatcher<ServerReply>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, e] {
        const ServerReply reply = watcher->result();
        watcher->deleteLater();
        inFlight = false;
        SaveJournal::settle(e.tillBillId, reply);
        if (answered(e, reply, false))
            QTimer::singleShot(0, this, &SaveReplay::tryInBackground);
        else if (reply.transport && saves.size() > 1 && saves.first().tillBillId == e.tillBillId)
            saves.append(saves.takeFirst()); // a refusal of one holds no other up
        noteWaiting();
    });
    watcher->setFuture(QtConcurrent::run(ApiCall{e.action, e.record}));
}
