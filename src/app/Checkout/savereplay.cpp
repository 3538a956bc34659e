#include "Checkout/savereplay.h"

#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "api/ApiCall.h"
#include "clock.h"

#include <QFutureWatcher>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> retryMs{5000};

// A round names each bill up to this many; past it, only how many and their total.
const int kNamedBills = 5;
// The screen names other employees' bills up to this many.
const int kNamedOthers = 3;

const QString kSale = QStringLiteral("Sale/AddSale");

} // namespace

SaveReplay::SaveReplay(QWidget *screen_) : QObject(screen_), screen(screen_)
{
    // The retry is a timer of the program's own: a suite that holds the clock moves it on.
    retry = new ClockTimer(this);
    connect(retry, &ClockTimer::timeout, this, &SaveReplay::round);
}

void SaveReplay::setRetryInterval(int ms)
{
    retryMs = ms;
}

QString SaveReplay::storedText(const SaveJournal::Entry &e, const QString &billNo, bool own)
{
    QString text = QStringLiteral("上次未确认的单据已保存：%1 %2，金额 %3")
                       .arg(SaveJournal::kindText(e.action), billNo, SaveJournal::amountText(e));
    // "打印上一单" prints the last sale of the employee logged in, which another's is not.
    if (!own) {
        const QString who = SaveJournal::whoText(e);
        if (!who.isEmpty())
            text += QStringLiteral("，记在%1名下").arg(who);
        return text;
    }
    // The sale screen's own button and key.
    if (e.action == kSale)
        text += QStringLiteral("。小票可按“打印上一单”补打");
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

QString SaveReplay::othersText(const SaveJournal::Entry &e)
{
    const QString who = SaveJournal::whoText(e);
    const QString bill = QStringLiteral("上次未确认的%1（金额 %2）")
                             .arg(SaveJournal::kindText(e.action), SaveJournal::amountText(e));
    if (who.isEmpty())
        return bill + QStringLiteral("待店长登录后保存");
    return who + QLatin1Char(' ') + bill + QStringLiteral("待该员工登录后保存");
}

QString SaveReplay::takeOverQuestion(const SaveJournal::Entry &e)
{
    return QStringLiteral("%1 上次未确认的%2（金额 %3）仍在等待该员工登录后保存。"
                          "该员工如已无法登录，是否由您以该员工名义保存？")
        .arg(SaveJournal::whoText(e), SaveJournal::kindText(e.action), SaveJournal::amountText(e));
}

QString SaveReplay::takeOverQuestion(const QList<SaveJournal::Entry> &of)
{
    if (of.size() == 1)
        return takeOverQuestion(of.first());
    SaveJournal::Tally t;
    for (const SaveJournal::Entry &e : of)
        t.add(e);
    const QString count = QString::number(t.count());
    const QString saves =
        t.onlySales()
            ? QStringLiteral(" %1 张销售单（合计 %2）").arg(count, t.net().text())
            : QStringLiteral(" %1 张单据（%2，合计 %3）").arg(count, t.kindsText(), t.net().text());
    return QStringLiteral("%1 上次未确认的%2仍在等待该员工登录后保存。"
                          "该员工如已无法登录，是否由您以该员工名义保存？")
        .arg(SaveJournal::whoText(of.first()), saves);
}

void SaveReplay::offerOthers()
{
    // One question for all of an employee's saves: a till that died with hundreds of a
    // departed cashier's saves would otherwise hold the manager at every login.
    QList<QList<SaveJournal::Entry>> byEmployee;
    QHash<QString, int> at;
    for (const SaveJournal::Entry &e : qAsConst(others)) {
        const QString key = SaveJournal::employeeKey(e);
        auto found = at.constFind(key);
        if (found == at.constEnd()) {
            found = at.insert(key, byEmployee.size());
            byEmployee.append(QList<SaveJournal::Entry>());
        }
        byEmployee[found.value()].append(e);
    }
    for (const QList<SaveJournal::Entry> &of : qAsConst(byEmployee)) {
        if (Common::confirmSafe(takeOverQuestion(of), QStringLiteral("以该员工名义保存"),
                                QStringLiteral("继续等待"), screen) != 1)
            continue;
        for (const SaveJournal::Entry &e : of) {
            qWarning().noquote() << "其他员工未确认的单据，由有全部权限的员工发送" << e.action
                                 << e.tillBillId << e.userId << SaveJournal::amountText(e);
            takenOver.insert(e.tillBillId);
            saves.append(e);
        }
    }
    // The last question gone leaves no window of the till active: the keys would go
    // nowhere until the screen takes them back. Not between two questions, where the
    // screen's activation could land over the next one.
    if (!byEmployee.isEmpty())
        emit windowClosed();
    QList<SaveJournal::Entry> waiting;
    for (const SaveJournal::Entry &e : qAsConst(others)) {
        if (!takenOver.contains(e.tillBillId))
            waiting.append(e);
    }
    others = waiting;
}

void SaveReplay::start()
{
    const SaveJournal::Left left = SaveJournal::takeOverEarlierRun();
    saves = left.mine;
    others = left.others;
    for (const SaveJournal::Entry &e : qAsConst(saves))
        qWarning().noquote() << "上次未确认的单据" << e.action << e.tillBillId
                             << SaveJournal::amountText(e);
    for (const SaveJournal::Entry &e : qAsConst(others))
        qWarning().noquote() << "其他员工未确认的单据，待其登录后发送" << e.action << e.tillBillId
                             << e.userId << SaveJournal::amountText(e);
    // Only a session with every right may have a save stored in another employee's name.
    if (Session::current().isAdmin && !others.isEmpty())
        offerOthers();
    // Said at once: the cashier must not ring again a sale the round is still sending.
    noteWaiting();
    round();
}

void SaveReplay::round()
{
    if (inFlight)
        return;
    queue = saves;
    settled.clear();
    inFlight = true;
    sendNext();
}

void SaveReplay::sendNext()
{
    if (queue.isEmpty()) {
        endRound();
        return;
    }
    const SaveJournal::Entry e = queue.takeFirst();
    auto *watcher = new QFutureWatcher<ServerReply>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, e] {
        const ServerReply reply = watcher->result();
        watcher->deleteLater();
        if (answered(e, reply))
            sendNext();
        else
            endRound();
    });
    const ApiCall call{e.action, e.record};
    // The reachability check may wait for its first probe: not on the window's thread.
    watcher->setFuture(QtConcurrent::run([call] {
        if (!HttpClient::getNetIsConnection()) {
            ServerReply none;
            none.message = QStringLiteral("无网络连接");
            return none;
        }
        return call();
    }));
}

bool SaveReplay::answered(const SaveJournal::Entry &e, const ServerReply &reply)
{
    if (reply.ok) {
        const QString billNo = SaveJournal::billNumber(e.action, reply.dataObject());
        if (billNo.isEmpty()) {
            // Stored by the server's word, yet with no number to tell or reprint by: kept
            // for the shop to look into, with the order that paid it, and not sent again.
            SaveJournal::setAside(e.tillBillId, QStringLiteral("保存成功的应答中没有单号"));
            forget(e.tillBillId);
            return true;
        }
        SaveJournal::settle(e.tillBillId, reply);
        forget(e.tillBillId);
        settled.append({e, billNo});
        return true;
    }
    if (reply.provesUnstored(e.tillBillId)) {
        SaveJournal::settle(e.tillBillId, reply);
        forget(e.tillBillId);
        settled.append({e, QString()});
        return true;
    }
    // A refusal of the session or of a right, an answer that is not the server's, or no
    // answer: nothing learnt about the record, which stays written down.
    qWarning().noquote() << "上次未确认的单据仍未确认" << e.tillBillId << reply.status
                         << reply.message;
    return reply.transport;
}

void SaveReplay::forget(const QString &tillBillId)
{
    for (int i = 0; i < saves.size(); ++i) {
        if (saves.at(i).tillBillId == tillBillId) {
            saves.removeAt(i);
            return;
        }
    }
}

void SaveReplay::endRound()
{
    queue.clear();
    noteWaiting();
    // Told while the round still counts as out, so that no retry starts another under the
    // alert; the first round is over once its outcome was told.
    tell();
    inFlight = false;
    firstRoundDone = true;
}

void SaveReplay::tell()
{
    if (settled.isEmpty())
        return;
    const QList<Settled> told = settled;
    settled.clear();
    QString text;
    if (told.size() == 1) {
        const Settled &s = told.first();
        text = s.billNo.isEmpty()
                   ? unstoredText(s.entry)
                   : storedText(s.entry, s.billNo, !takenOver.contains(s.entry.tillBillId));
    } else {
        QStringList stored;
        QStringList unstored;
        // A refund is money paid out: the total is what the bills come to in the drawer.
        SaveJournal::Tally storedTally;
        SaveJournal::Tally unstoredTally;
        for (const Settled &s : told) {
            const QString kind = SaveJournal::kindText(s.entry.action);
            const QString amount = SaveJournal::amountText(s.entry);
            if (s.billNo.isEmpty()) {
                unstored.append(QStringLiteral("%1，金额 %2").arg(kind, amount));
                unstoredTally.add(s.entry);
            } else {
                stored.append(QStringLiteral("%1 %2，金额 %3").arg(kind, s.billNo, amount));
                storedTally.add(s.entry);
            }
        }
        // "（1 笔销售 12.80，1 笔充值 4.90，1 笔退货 4.90）"; sales alone need no kinds.
        const auto kinds = [](const SaveJournal::Tally &t) {
            return t.onlySales() ? QString() : QStringLiteral("（%1）").arg(t.kindsText());
        };
        QStringList parts;
        if (!stored.isEmpty()) {
            QString part = QStringLiteral("上次未确认的 %1 张单据已保存%2，合计金额 %3")
                               .arg(QString::number(stored.size()), kinds(storedTally),
                                    storedTally.net().text());
            if (stored.size() <= kNamedBills)
                part += QStringLiteral("：") + stored.join(QStringLiteral("；"));
            parts.append(part);
        }
        if (!unstored.isEmpty()) {
            QString part = QStringLiteral("上次未确认的 %1 张单据未保存%2，请重新收银，合计金额 %3")
                               .arg(QString::number(unstored.size()), kinds(unstoredTally),
                                    unstoredTally.net().text());
            if (unstored.size() <= kNamedBills)
                part += QStringLiteral("：") + unstored.join(QStringLiteral("；"));
            parts.append(part);
        }
        text = parts.join(QLatin1Char('\n'));
    }
    qWarning().noquote() << text;
    // The first round's outcome is waited for before the first sale; later rounds tell in
    // passing, in a strip that takes neither the keys nor a click from a sale being rung.
    if (!firstRoundDone) {
        Common::alert(text, screen);
        emit windowClosed();
    } else {
        const bool anyUnstored = std::any_of(told.cbegin(), told.cend(),
                                             [](const Settled &s) { return s.billNo.isEmpty(); });
        Common::banner(anyUnstored ? 3 : 1, text, screen);
    }
}

void SaveReplay::noteWaiting()
{
    if (saves.isEmpty())
        retry->stop();
    else if (!retry->isActive())
        retry->start(retryMs);
    QStringList lines;
    if (!saves.isEmpty())
        lines.append(waitingText());
    for (int i = 0; i < others.size() && i < kNamedOthers; ++i)
        lines.append(othersText(others.at(i)));
    if (others.size() > kNamedOthers)
        lines.append(QStringLiteral("另有 %1 张其他员工未确认的单据待其登录后保存")
                         .arg(others.size() - kNamedOthers));
    emit waitingChanged(lines.join(QLatin1Char('\n')));
}
