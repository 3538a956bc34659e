// The sale screen's timers and what the screen shows of its duties (saleduties.h): the
// reset question, the stock-taking lock, the machine date's alert, the data-synchronisation
// slots the layer calls by name, stopping the timers, and the rules for closing the
// screen.

#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/saletopband.h"

#include "Sale/salewindows.h"
#include "SobStateAlert.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "clock.h"
#include "os/Restart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QtDebug>

ClockTimer *Sale::makeTimer(const char *name)
{
    auto *t = new ClockTimer(this);
    t->setObjectName(QLatin1String(name));
    return t;
}

void Sale::connectDuties()
{
    // The shift start's answer brought the server's clock: the date is checked against it.
    connect(duties, &SaleDuties::shiftStartAnswered, this, [this] {
        if (!Session::current().isDemoUser)
            checkMachineDate();
    });
    connect(duties, &SaleDuties::networkDown, this,
            [this] { Common::banner(3, QStringLiteral("网络异常,请检查您的网络"), this); });
    connect(duties, &SaleDuties::resetAsked, this, &Sale::askResetAndRestart);
    connect(duties, &SaleDuties::stockTakingStarted, this, &Sale::showStockTakingLock);
    connect(duties, &SaleDuties::saleOpened, this, [this](const QString &message) {
        enableSaleFunctions();
        Common::banner(1, message, this);
    });
    connect(duties, &SaleDuties::priceDigitsChanged, this, [this] {
        Common::setLineEditInputNumber(ui->noCodeCash, 9);
        Common::setCountLineEditNumber(ui->discountRateOrAmt, 4);
    });
    connect(duties, &SaleDuties::noticeBadge, ui->topBand, &SaleTopBand::showNoticeBadge);
    connect(duties, &SaleDuties::noticeTip, windows, &SaleWindows::showGoodsNoticeTip);
    connect(duties, &SaleDuties::noticesArrived, this, &Sale::sig_SendGoodsNotice);
}

void Sale::startTimers()
{
    if (!Session::current().isDemoUser) {
        // With a shift start under way the date is checked against its answer.
        if (!duties->isShiftStarting())
            checkMachineDate();
        duties->startChecks();
    }
    customerDisplay->startScreenCheck();
    duties->startNoticePoll();
    showKeyFormTimer = makeTimer("showKeyFormTimer");
    showKeyFormTimer->setSingleShot(true);
    connect(showKeyFormTimer, &ClockTimer::timeout, this, &Sale::timerShowKeyForm);
    showKeyFormTimer->start(Clock::delay(500));
}

void Sale::checkMachineDate()
{
    if (SaleDuties::machineDateOff())
        Common::alert(QStringLiteral("系统检测到您的机器日期与北京时间不符，可能会影响系统同步，"
                                     "请调整系统时间。"),
                      this);
    // The answer can come late, when the cashier already works in a window over the
    // screen: a scan meant for that window must not land in the sale.
    focusScanUnlessCovered();
}

bool Sale::isCovered() const
{
    if (windows->isScreenLocked() || QApplication::activePopupWidget())
        return true;
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window())
        return true;
    return topCover() != nullptr;
}

QWidget *Sale::topCover() const
{
    // The screen's own parts, the small goods-notice tip in its corner, the closed shortcut
    // list that has not gone yet (focus handed to it would go with it) and a message strip
    // (which takes neither keys nor clicks) cover nothing. The children stand in stacking
    // order: the last shown one lies on top.
    const QList<QWidget *> children =
        findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget *w = *it;
        if (w == ui->layoutWidget || windows->coversNothing(w))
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
        if (windows->isShortcutList(top) && !held && !windows->isScreenLocked() &&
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

void Sale::askResetAndRestart(const QString &question)
{
    // The duties ask once at a time: the question is modal and the timers go on ticking
    // behind it.
    if (Common::alert(question, this) != 1) {
        duties->resetQuestionDeclined();
        return;
    }
    customerDisplay->stopScreenCheck();
    duties->restartAfterReset();
}

void Sale::showStockTakingLock()
{
    if (sobStateAlert) {
        sobStateAlert->raise();
        return;
    }
    sobStateAlert = SobStateAlert::open(this);
}

void Sale::doStartSyncData()
{
    duties->startSync();
}

void Sale::checkUpdateDataResult1(QJsonObject reply)
{
    // A reset the layer announced is asked about by the duties' next reset tick.
    if (duties->updateAnnounced(CommonApi::readUpdateNotice(reply)))
        duties->startSync();
}

void Sale::slot_closeTimer()
{
    duties->stop();
    customerDisplay->stopScreenCheck();
}

void Sale::slot_ShiftSuccess()
{
    duties->shiftHandedOver();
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
        if (order.bill().rows() > 0) {
            Common::banner(2, QStringLiteral("当前交易未结束，不能退出系统！"), this);
            ui->scanBarcode->setFocus(Qt::OtherFocusReason);
            return;
        }
        windows->openHandOver();
        return;
    }
    Restart::quit();
}
