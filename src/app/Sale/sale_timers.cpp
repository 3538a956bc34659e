// The sale screen's timers and session checks: the account-book state and the server's
// reset, the stock-taking lock, the machine date, the goods-notice poll with its price
// precision refresh, the data-synchronisation slots the layer calls by name, stopping
// the timers, and the rules for closing the screen.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "GoodsNotice/goodsnoticetip.h"
#include "LockScreen.h"
#include "Setting/shortcutsform.h"
#include "SobStateAlert.h"
#include "systemdatabase.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "LogicDataDBHelper.h"
#include "Session.h"
#include "SynchronousData.h"
#include "api/CommonApi.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

namespace {

// Beijing time: the date the shop's server and the message speak of.
constexpr int kBeijingOffset = 8 * 3600;

int intOf(const QJsonValue &v)
{
    return v.toVariant().toString().trimmed().toInt();
}

} // namespace

ClockTimer *Sale::makeTimer(const char *name)
{
    auto *t = new ClockTimer(this);
    t->setObjectName(QLatin1String(name));
    return t;
}

void Sale::startTimers()
{
    if (!Session::current().isDemoUser) {
        // With a shift start under way the date is checked against its answer.
        if (!isShiftStarting)
            checkMachineDate();
        spareTimer = makeTimer("spareTimer");
        updateDateTimer = makeTimer("updateDateTimer");
        sobStateTimer = makeTimer("sobStateTimer");
        startCheckTimers();
        resetCheckTimer = makeTimer("resetCheckTimer");
        connect(resetCheckTimer, &ClockTimer::timeout, this, &Sale::slot_checkIsReset);
        resetCheckTimer->start(2000);
    }
    if (!ShopSettings::current().isChain()) {
        otherScreenTimer = makeTimer("otherScreenTimer");
        connect(otherScreenTimer, &ClockTimer::timeout, this, &Sale::slot_checkOtherScreec);
        otherScreenTimer->start(5000);
    }
    noticeTipTimer = makeTimer("noticeTipTimer");
    if (Session::current().can(Session::Perm::GoodsConfirm) && Session::current().isSynced) {
        queryGoodsNotice();
        connect(noticeTipTimer, &ClockTimer::timeout, this, &Sale::timerDown);
        noticeTipTimer->setSingleShot(false);
        noticeTipTimer->start(10000);
    }
    showKeyFormTimer = makeTimer("showKeyFormTimer");
    showKeyFormTimer->setSingleShot(true);
    connect(showKeyFormTimer, &ClockTimer::timeout, this, &Sale::timerShowKeyForm);
    showKeyFormTimer->start(Clock::delay(500));
}

void Sale::startCheckTimers()
{
    connect(updateDateTimer, &ClockTimer::timeout, this, &Sale::doCheckUpdateDate);
    updateDateTimer->start(10000);
    connect(sobStateTimer, &ClockTimer::timeout, this, &Sale::slot_checkSobState);
    sobStateTimer->start(10000);
}

void Sale::checkMachineDate()
{
    // The reference is the server's clock from its last reply (the shift start or the
    // login has just been answered); without one there is nothing to compare with.
    const QDateTime server = HttpClient::lastServerDate();
    if (server.isValid()) {
        const QDate serverDate = server.toOffsetFromUtc(kBeijingOffset).date();
        const QDate machineDate = Clock::nowUtc().toOffsetFromUtc(kBeijingOffset).date();
        // A clock running ahead spoils the synchronisation at once; one running behind
        // only after a long while.
        const qint64 lag = machineDate.daysTo(serverDate);
        qDebug().noquote() << "machine date" << machineDate.toString(QStringLiteral("yyyy-MM-dd"))
                           << "server date" << serverDate.toString(QStringLiteral("yyyy-MM-dd"));
        if (lag < -1 || lag > 30)
            Common::alert(
                QStringLiteral("系统检测到您的机器日期与北京时间不符，可能会影响系统同步，"
                               "请调整系统时间。"),
                this);
    } else {
        qDebug() << "no server date to compare the machine date with";
    }
    // The answer can come late, when the cashier already works in a window over the
    // screen: a scan meant for that window must not land in the sale.
    focusScanUnlessCovered();
}

bool Sale::isCovered() const
{
    if (isLocked() || QApplication::activePopupWidget())
        return true;
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window())
        return true;
    return topCover() != nullptr;
}

QWidget *Sale::topCover() const
{
    // The screen's own parts, the small goods-notice tip in its corner and a message strip
    // (which takes neither keys nor clicks) cover nothing. The children stand in stacking
    // order: the last shown one lies on top.
    const QList<QWidget *> children =
        findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget *w = *it;
        if (w == ui->layoutWidget || w == ui->dropDownMenu || w == goodsNoticeTip.data())
            continue;
        // The closed shortcut list stays until the next turn of the event loop: it covers
        // nothing any more, and focus handed to it would go with it.
        if (w == shortCutsForm.data() && !isShortCutsFormOpen)
            continue;
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->focusPolicy() == Qt::NoFocus)
            continue;
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void Sale::focusScanUnlessCovered()
{
    if (isCovered()) {
        QWidget *top = topCover();
        const QWidget *focus = QApplication::focusWidget();
        const bool held = focus && (focus == top || (top && top->isAncestorOf(focus)));
        if (top && top == shortCutsForm.data() && !held && !isLocked() &&
            !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
            top->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A window deleted with the focus inside it can leave the till without an active
    // window, and the scan input takes keys only in the active window. A till put aside
    // (minimised for the browser) stays aside.
    QWidget *main = window();
    if (!QApplication::activeWindow() && main->isVisible() && !main->isMinimized())
        main->activateWindow();
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

void Sale::doCheckUpdateDate()
{
    if (isCheckingUpdateDate)
        return;
    isCheckingUpdateDate = true;
    // Nothing is compared between synchronisations: the machine date was checked once
    // against the server at the start.
    isCheckingUpdateDate = false;
}

void Sale::slot_checkSobState()
{
    // The check waits for the server off the GUI thread, so that a stalled server never
    // freezes the screen; a tick while it still waits is skipped.
    if (isCheckingSobState)
        return;
    if (!HttpClient::getNetIsConnection()) {
        Common::banner(3, QStringLiteral("网络异常,请检查您的网络"), this);
        return;
    }
    const ApiCall request = CommonApi::sobState();
    isCheckingSobState = true;
    auto *watcher = new QFutureWatcher<ServerReply>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const ServerReply reply = watcher->result();
        watcher->deleteLater();
        // Still busy while the answer is applied: a reset question is modal and the
        // timers tick behind it.
        applySobState(reply);
        isCheckingSobState = false;
    });
    watcher->setFuture(QtConcurrent::run(request));
}

void Sale::applySobState(const ServerReply &reply)
{
    if (!reply.ok) {
        qDebug().noquote() << "获取账套結果失敗:" << reply.message;
        return;
    }
    const QJsonObject data = reply.dataObject();
    if (Session::current().sobVersion < intOf(data.value(QStringLiteral("Ext1")))) {
        askResetAndRestart(QStringLiteral("当前系统已重置，请重新登录"));
        return;
    }

    const int state = intOf(data.value(QStringLiteral("SOBState")));
    QString &remembered = Session::current().login().SOBState;
    const QString stateText = QString::number(state);
    if (stateText == remembered)
        return;
    if (state == 3) {
        showStockTakingLock();
    } else if (state == 1) {
        enableSaleFunctions();
        Common::banner(1,
                       remembered == QLatin1String("3")
                           ? QStringLiteral("盘点已结束,您可以使用前台进行销售。")
                           : QStringLiteral("后台已开帐,您可以使用前台进行销售。"),
                       this);
    }
    remembered = stateText;
}

void Sale::askResetAndRestart(const QString &question)
{
    // The question is modal and the timers go on ticking behind it: a second tick must
    // not ask again, and one confirmation restarts once.
    if (isResetQuestionOpen)
        return;
    isResetQuestionOpen = true;
    if (Common::alert(question, this) != 1) {
        isResetQuestionOpen = false;
        return;
    }
    SystemDatabase::clearLastLogin();
    const UserLoginInfo &user = Session::current().login();
    Common::insertLogo(QStringLiteral("1"), QStringLiteral("重置退出"), user.ContactId,
                       user.ContactName, QString());
    slot_closeTimer();
    Restart::restart();
}

void Sale::slot_checkIsReset()
{
    if (!isResetPending || isResetQuestionOpen)
        return;
    if (resetCheckTimer)
        resetCheckTimer->stop();
    askResetAndRestart(QStringLiteral("当前系统正在重置，请稍后再试"));
}

void Sale::showStockTakingLock()
{
    if (updateDateTimer)
        updateDateTimer->stop();
    if (sobStateAlert) {
        sobStateAlert->raise();
        return;
    }
    sobStateAlert = SobStateAlert::open(this);
}

void Sale::timerDown()
{
    if (isQueryingNoticeTip)
        return;
    isQueryingNoticeTip = true;
    if (Session::current().can(Session::Perm::GoodsConfirm)) {
        queryGoodsNotice();
        Session::current().isSynced = false;
    }
    if (HttpClient::getNetIsConnection()) {
        const int digits = configuredPriceDigits();
        if (digits != ShopSettings::current().priceDigits()) {
            ShopSettings::current().setPriceDigits(digits);
            Common::setLineEditInputNumber(ui->noCodeCash, 9);
            Common::setCountLineEditNumber(ui->discountRateOrAmt, 4);
        }
    }
    isQueryingNoticeTip = false;
}

void Sale::doStartSyncData()
{
    LogicDataDBHelper::hasOffLineData = true;
    syncData->start(QThread::InheritPriority);
}

void Sale::checkUpdateDataResult1(QJsonObject reply)
{
    const QJsonValue success = reply.value(QStringLiteral("IsSuccess"));
    if (!(success.toBool() || success.toString() == QLatin1String("true")))
        return;
    if (reply.value(QStringLiteral("Message")).toVariant().toString() == QLatin1String("4")) {
        if (updateDateTimer)
            updateDateTimer->stop();
        isResetPending = true;
        return;
    }
    doStartSyncData();
}

void Sale::slot_closeTimer()
{
    for (ClockTimer *t : {spareTimer, updateDateTimer, sobStateTimer, resetCheckTimer,
                          noticeTipTimer, otherScreenTimer})
        if (t)
            t->stop();
}

void Sale::slot_ShiftSuccess()
{
    if (Session::current().isDemoUser)
        return;
    for (ClockTimer *t : {noticeTipTimer, spareTimer, updateDateTimer})
        if (t && t->isActive())
            t->stop();
}

void Sale::closeEvent(QCloseEvent *event)
{
    if (Session::current().login().SOBState.toInt() == 1)
        event->ignore();
    else
        event->accept();
    on_close_clicked();
}

void Sale::on_close_clicked()
{
    if (Session::current().login().SOBState.toInt() == 1 &&
        Session::current().can(Session::Perm::Sale)) {
        if (order.saleRowCount > 0) {
            Common::banner(2, QStringLiteral("当前交易未结束，不能退出系统！"), this);
            ui->scanBarcode->setFocus(Qt::OtherFocusReason);
            return;
        }
        on_userShift_clicked();
        return;
    }
    Restart::quit();
}
