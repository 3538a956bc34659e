/*
 * Runs the sale screen's periodic checks and turns server answers into signals. Timer ticks start
 * a request on a pool thread, and a QFutureWatcher brings the reply back to the object's own
 * thread, where an apply method compares it with the session and emits what changed. Two paths
 * lead to the reset question, the account-book check and an announced reset, and they share one
 * flag so that the question is not stacked. Flags against overlapping work are plain members, so
 * the methods belong on the object's own thread.
 */
#include "Sale/saleduties.h"

#include "GoodsNotice/goodsnoticerules.h"

#include "Common.h"
#include "LogicDataDBHelper.h"
#include "Session.h"
#include "SynchronousData.h"
#include "api/GoodsNoticeApi.h"
#include "api/ShiftApi.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

namespace {

// Beijing time: the date the shop's server and the message speak of.
constexpr int kBeijingOffset = 8 * 3600;

} // namespace

SaleDuties::SaleDuties(QObject *parent) : QObject(parent), m_sync(new SynchronousData()) {}

// A QThread must not be destroyed while it runs, so only an idle one is deleted here; a running
// one is left to delete itself once finished.
SaleDuties::~SaleDuties()
{
    if (m_sync->isRunning())
        connect(m_sync, &QThread::finished, m_sync, &QObject::deleteLater);
    else
        delete m_sync;
}

void SaleDuties::startSync()
{
    LogicDataDBHelper::hasOffLineData = true;
    m_sync->start(QThread::InheritPriority);
}

// The log entry is written with the session's login before the restart. The flag of the open
// question is not cleared on this path, so no further tick can ask during the restart.
void SaleDuties::restartAfterReset()
{
    SystemDatabase::clearLastLogin();
    const UserLoginInfo &user = Session::current().login();
    Common::insertLogo(QStringLiteral("1"), QStringLiteral("重置退出"), user.ContactId,
                       user.ContactName, QString());
    stop();
    Restart::restart();
}

ClockTimer *SaleDuties::makeTimer(const char *name)
{
    auto *t = new ClockTimer(this);
    t->setObjectName(QLatin1String(name));
    return t;
}

void SaleDuties::startShift()
{
    if (Session::current().loginType != 2)
        return;
    // Its answer brings the server's clock for the date check.
    const ApiCall request = ShiftApi::start();
    // Set before the request runs and cleared before shiftStartAnswered is emitted, so a slot that
    // reads isShiftStarting() already gets false.
    m_shiftStarting = true;
    auto *watcher = new QFutureWatcher<ServerReply>(this);
    // Connected before setFuture, or a request that finishes quickly could be missed. A refused
    // start comes through here as well.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        qDebug().noquote() << "开班:" << watcher->result().message;
        watcher->deleteLater();
        m_shiftStarting = false;
        emit shiftStartAnswered();
    });
    watcher->setFuture(QtConcurrent::run(request));
}

// Meant to be called once: each call makes new timers, and the members, through which stop()
// works, keep only the latest.
void SaleDuties::startChecks()
{
    m_spareTimer = makeTimer("spareTimer");
    m_updateDateTimer = makeTimer("updateDateTimer");
    m_sobStateTimer = makeTimer("sobStateTimer");
    connect(m_updateDateTimer, &ClockTimer::timeout, this, [this] {
        if (m_checkingUpdateDate)
            return;
        m_checkingUpdateDate = true;
        // Nothing is compared between synchronisations: the machine date was checked
        // once against the server at the start.
        m_checkingUpdateDate = false;
    });
    m_updateDateTimer->start(10000);
    connect(m_sobStateTimer, &ClockTimer::timeout, this, &SaleDuties::checkSobState);
    m_sobStateTimer->start(10000);
    m_resetCheckTimer = makeTimer("resetCheckTimer");
    connect(m_resetCheckTimer, &ClockTimer::timeout, this, &SaleDuties::checkReset);
    m_resetCheckTimer->start(2000);
}

// The first poll goes out at once because the timer's first tick comes only after 10 s. Without
// the permission or synchronised data the timer exists but stays idle.
void SaleDuties::startNoticePoll()
{
    m_noticeTipTimer = makeTimer("noticeTipTimer");
    if (Session::current().can(Session::Perm::GoodsConfirm) && Session::current().isSynced) {
        pollNotices();
        connect(m_noticeTipTimer, &ClockTimer::timeout, this, &SaleDuties::noticeTick);
        m_noticeTipTimer->setSingleShot(false);
        m_noticeTipTimer->start(10000);
    }
}

// The null test matters because startChecks() or startNoticePoll() may not have run. Requests
// already sent are not cancelled: their answers are still applied.
void SaleDuties::stop()
{
    for (ClockTimer *t :
         {m_spareTimer, m_updateDateTimer, m_sobStateTimer, m_resetCheckTimer, m_noticeTipTimer})
        if (t)
            t->stop();
}

void SaleDuties::shiftHandedOver()
{
    if (Session::current().isDemoUser)
        return;
    for (ClockTimer *t : {m_noticeTipTimer, m_spareTimer, m_updateDateTimer})
        if (t && t->isActive())
            t->stop();
}

bool SaleDuties::machineDateOff()
{
    // The reference is the server's clock from its last reply (the shift start or the
    // login has just been answered); without one there is nothing to compare with.
    const QDateTime server = HttpClient::lastServerDate();
    if (!server.isValid()) {
        qDebug() << "no server date to compare the machine date with";
        return false;
    }
    // Both dates are taken at the same offset, so the day changes at the same moment for both:
    // 17:00 UTC already counts as 01:00 of the next day.
    const QDate serverDate = server.toOffsetFromUtc(kBeijingOffset).date();
    const QDate machineDate = Clock::nowUtc().toOffsetFromUtc(kBeijingOffset).date();
    // A clock running ahead spoils the synchronisation at once; one running behind only
    // after a long while.
    const qint64 lag = machineDate.daysTo(serverDate);
    qDebug().noquote() << "machine date" << machineDate.toString(QStringLiteral("yyyy-MM-dd"))
                       << "server date" << serverDate.toString(QStringLiteral("yyyy-MM-dd"));
    // Negative means the machine is ahead. One day ahead gives -1 and passes, two days give -2 and
    // fail; 30 days behind passes, 31 fails.
    return lag < -1 || lag > 30;
}

void SaleDuties::checkSobState()
{
    if (m_checkingSobState)
        return;
    // Tested before the busy flag is set; otherwise this early return would leave the flag on and
    // block every later check.
    if (!HttpClient::getNetIsConnection()) {
        emit networkDown();
        return;
    }
    const ApiCall request = CommonApi::sobState();
    m_checkingSobState = true;
    auto *watcher = new QFutureWatcher<ServerReply>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const ServerReply reply = watcher->result();
        watcher->deleteLater();
        // Still busy while the answer is applied: a reset question is modal and the
        // timers tick behind it.
        applySobState(reply);
        m_checkingSobState = false;
    });
    watcher->setFuture(QtConcurrent::run(request));
}

void SaleDuties::askReset(const QString &question)
{
    // The question is modal and the timers go on ticking behind it: a second tick must
    // not ask again, and one confirmation restarts once.
    if (m_resetQuestionOpen)
        return;
    // Set before the signal, since a directly connected slot may run the modal question inside the
    // emit.
    m_resetQuestionOpen = true;
    emit resetAsked(question);
}

void SaleDuties::applySobState(const ServerReply &reply)
{
    if (!reply.ok) {
        qDebug().noquote() << "获取账套結果失敗:" << reply.message;
        return;
    }
    const CommonApi::SobState sob = CommonApi::readSobState(reply);
    // The session's version is left as it is, so after a declined question the next check finds
    // the same difference and asks again.
    if (Session::current().sobVersion < sob.version) {
        askReset(QStringLiteral("当前系统已重置，请重新登录"));
        return;
    }

    // A reference into the session's login: the assignment at the end updates the session itself.
    QString &remembered = Session::current().login().SOBState;
    const QString stateText = QString::number(sob.state);
    if (stateText == remembered)
        return;
    if (sob.state == 3) {
        // Nothing is synchronised while the goods are counted.
        if (m_updateDateTimer)
            m_updateDateTimer->stop();
        emit stockTakingStarted();
    } else if (sob.state == 1) {
        // The message depends on the previous state, which is why the new one is stored last.
        // Going from "3" to 1 announces the end of stock-taking, from another state to 1 that the
        // book was opened. States other than 1 and 3 are remembered without a signal.
        emit saleOpened(remembered == QLatin1String("3")
                            ? QStringLiteral("盘点已结束,您可以使用前台进行销售。")
                            : QStringLiteral("后台已开帐,您可以使用前台进行销售。"));
    }
    remembered = stateText;
}

void SaleDuties::checkReset()
{
    // If the other path's question is open, this returns before stopping the timer, so the pending
    // reset is looked at again on later ticks.
    if (!m_resetPending || m_resetQuestionOpen)
        return;
    if (m_resetCheckTimer)
        m_resetCheckTimer->stop();
    askReset(QStringLiteral("当前系统正在重置，请稍后再试"));
}

// False covers both a failed notice and a reset; the reset is only marked here and the question is
// left to checkReset().
bool SaleDuties::updateAnnounced(const CommonApi::UpdateNotice &notice)
{
    if (!notice.ok)
        return false;
    if (notice.reset) {
        if (m_updateDateTimer)
            m_updateDateTimer->stop();
        m_resetPending = true;
        return false;
    }
    return true;
}

void SaleDuties::noticeTick()
{
    if (m_inNoticeTick)
        return;
    m_inNoticeTick = true;
    if (Session::current().can(Session::Perm::GoodsConfirm)) {
        pollNotices();
        // startNoticePoll() requires this flag, so after a tick it must be set again before that
        // method would start polling.
        Session::current().isSynced = false;
    }
    if (HttpClient::getNetIsConnection()) {
        const int digits = ShopSettings::current().configuredPriceDigits();
        if (digits != ShopSettings::current().priceDigits()) {
            // Stored before the signal, so that slots reading the setting find the new precision.
            ShopSettings::current().setPriceDigits(digits);
            emit priceDigitsChanged();
        }
    }
    m_inNoticeTick = false;
}

void SaleDuties::pollNotices()
{
    // The last poll has not come back yet: it answers for this one too.
    if (m_noticePoll && m_noticePoll->isRunning())
        return;
    const ApiCall request = GoodsNoticeApi::tips(m_noticeLastDateTime);
    if (!HttpClient::getNetIsConnection()) {
        emit networkDown();
        return;
    }
    if (!m_noticePoll) {
        m_noticePoll = new QFutureWatcher<ServerReply>(this);
        m_noticePoll->setObjectName(QStringLiteral("noticePoll"));
        // Connected once, when the watcher is made: the watcher is reused, and a connection per
        // poll would apply each reply several times.
        connect(m_noticePoll, &QFutureWatcherBase::finished, this,
                [this] { applyNoticePoll(m_noticePoll->result()); });
    }
    m_noticePoll->setFuture(QtConcurrent::run(request));
}

void SaleDuties::applyNoticePoll(const ServerReply &reply)
{
    if (!reply.ok) {
        // Nothing changes: the next poll asks again with the same time.
        qDebug().noquote() << "获取货流通知失败:" << reply.message;
        return;
    }
    // The query time moves on only when there are tips, while the badge follows the total count on
    // every good reply. With 0 tips only the badge is sent; 1 tip adds a notice with its bill
    // number and date; 3 tips give a notice with the count and empty bill fields. Both of the
    // latter end with noticesArrived.
    const GoodsNoticeRules::TipPoll poll = GoodsNoticeRules::readTipPoll(reply.dataObject());
    if (poll.tipCount > 0)
        m_noticeLastDateTime = poll.lastQueryDateTime;

    emit noticeBadge(GoodsNoticeRules::openNoticesBadge(poll.totalCount));
    if (poll.tipCount > 1)
        emit noticeTip(poll.tipCount, QString(), QString(), poll.busiType);
    else if (poll.tipCount == 1)
        emit noticeTip(1, poll.busiNo, poll.auditDate, poll.busiType);
    if (poll.tipCount >= 1)
        emit noticesArrived();
}
