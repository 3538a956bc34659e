// The windows over the sale screen: the gate before each, how each is made and wired, and
// the flags of the lock and the shortcut list the screen's keys and focus ask about.

#include "Sale/salewindows.h"

#include "Client/addclient.h"
#include "GoodsNotice/goodsnotices.h"
#include "GoodsNotice/goodsnoticetip.h"
#include "Product/queryproduct.h"
#include "Report/salereportform.h"
#include "Sale/LockScreen.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "Setting/setupform.h"
#include "Setting/shortcutsform.h"
#include "Shift/usershift.h"
#include "Wizard/newwizardform.h"

#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QWidget>

// Opens the windows over the sale screen and remembers each, so that a second request brings back
// the open one. The usual opener passes a gate, tries bringBack, and only then makes, wires and
// shows a new window. Results and closings go on to the screen as this object's signals. The lock
// and the shortcut list are held to one by flags instead, which lockGone and shortcutListClosed
// reset before the focus returns to the scan field. The object is a child of the screen it serves.
SaleWindows::SaleWindows(QWidget *screen, QWidget *scanInput, std::function<int()> lineCount)
    : QObject(screen), screen(screen), scanInput(scanInput), lineCount(std::move(lineCount))
{
}

// The connection is asked first, and a failure there ends the matter without a banner from here.
// An empty permission means that the connection alone decides.
bool SaleWindows::mayOpen(const QString &permission)
{
    if (!HttpClient::getNetIsConnection(1))
        return false;
    if (!permission.isEmpty() && !Session::current().can(permission)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), screen);
        focusScanInput();
        return false;
    }
    return true;
}

// A bill with even one line blocks the hand-over. The count is fetched at each call, and the
// permission is checked last, through mayOpen.
bool SaleWindows::mayHandOver()
{
    if (!HttpClient::getNetIsConnection(1))
        return false;
    if (lineCount() > 0) {
        Common::banner(2, QStringLiteral("还有商品未结算，不能交班！"), screen);
        focusScanInput();
        return false;
    }
    return mayOpen(Session::Perm::Sale);
}

bool SaleWindows::isScreenLocked() const
{
    // The window being there is not enough: it must also say that it locks.
    return lock && lock->locks();
}

void SaleWindows::typeIntoLock(QEvent *key)
{
    if (lock)
        lock->typeIntoPassword(key);
}

bool SaleWindows::isShortcutList(const QWidget *w) const
{
    // The null test matters: without it a null widget would equal the empty pointer of a list
    // never opened.
    return w && w == shortcutList.data();
}

// The shortcut list counts only after shortcutListClosed has dropped the flag, while the closed
// window may still exist.
bool SaleWindows::coversNothing(const QWidget *w) const
{
    return w && (w == noticeTip.data() || (isShortcutList(w) && !shortCutsFormOpen));
}

bool SaleWindows::bringBack(QWidget *w)
{
    // A window closed and waiting to go is not brought back: a new one opens.
    if (!w || w->isHidden())
        return false;
    w->raise();
    // Chosen from the drop-down menu, the menu was the active window; the keys reach only
    // the active one.
    QWidget *main = w->window();
    if (QApplication::activeWindow() != main && !main->isMinimized())
        main->activateWindow();
    // Comes after the activation, since the focus brings no keys to a window that is not active.
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

void SaleWindows::openAddMember()
{
    // The gate stands before bringBack, so a cashier without the permission cannot raise a window
    // that is already open either.
    if (!mayOpen(Session::Perm::AddClient) || bringBack(addMember))
        return;
    addMember = new AddClient(screen);
    connect(addMember, &AddClient::signal_launch, this, &SaleWindows::displayEvent);
    addMember->show();
    addMember->raise();
    addMember->setFocus(Qt::OtherFocusReason);
}

void SaleWindows::openQueryProduct()
{
    if (!mayOpen(Session::Perm::QueryProduct) || bringBack(queryProduct))
        return;
    queryProduct = new queryproduct(screen);
    queryProduct->show();
    queryProduct->raise();
    queryProduct->setFocus(Qt::OtherFocusReason);
}

void SaleWindows::openQuerySale()
{
    if (!mayOpen(Session::Perm::QuerySale) || bringBack(querySale))
        return;
    querySale = new SaleReportForm(screen);
    connect(querySale, &SaleReportForm::closed, this, &SaleWindows::windowClosed);
    querySale->setFocus(Qt::OtherFocusReason);
    querySale->show();
    querySale->raise();
}

void SaleWindows::openGoodsNotices()
{
    // The lock is asked here too, because the notices may not open over a locked screen.
    if (!mayOpen(Session::Perm::GoodsConfirm) || isScreenLocked() || bringBack(goodsNotices))
        return;
    auto *window = new GoodsNotices(screen);
    goodsNotices = window;
    // Connected before windowClosed, so whoever answers that signal already finds the notices gone
    // and may open them anew.
    connect(window, &GoodsNotices::closed, this, [this] { goodsNotices = nullptr; });
    connect(window, &GoodsNotices::overBuyNotice, this, &SaleWindows::noticesRead);
    connect(window, &GoodsNotices::closed, this, &SaleWindows::windowClosed);
    // Notices that arrive while the window is open refresh its list; the connection ends with the
    // window.
    connect(this, &SaleWindows::noticesArrived, window, &GoodsNotices::updataNoticeList);
    window->show();
    window->setFocus(Qt::OtherFocusReason);
    emit noticesOpened();
}

// Unlike openGoodsNotices, this leaves a remembered window as it is and does not raise it.
void SaleWindows::openGoodsNoticesUnlessOpen()
{
    if (!goodsNotices)
        openGoodsNotices();
}

void SaleWindows::showGoodsNoticeTip(int count, const QString &billNo, const QString &auditDate,
                                     int busiType)
{
    // A tip the cashier already dismissed has gone by itself and is not touched.
    if (noticeTip && TillPreferences::current().goodsNoticeTipShown()) {
        // The old tip vanishes at once but is deleted later, from the event loop, so a call still
        // running in it can finish.
        noticeTip->hide();
        noticeTip->deleteLater();
        TillPreferences::current().setGoodsNoticeTipShown(false);
    }
    auto *tip = new GoodsNoticeTip(count, billNo, auditDate, busiType, screen);
    noticeTip = tip;
    connect(tip, &GoodsNoticeTip::createGoodsNoticesWig, this,
            &SaleWindows::openGoodsNoticesUnlessOpen);
    connect(tip, &GoodsNoticeTip::closed, this, &SaleWindows::windowClosed);
    tip->show();
    // Placed after show(), once the tip has its size: 10 pixels from the right and lower edges. On
    // a screen 1024 wide, a tip of 300 starts at 714.
    tip->move(screen->width() - tip->width() - 10, screen->height() - tip->height() - 10);
    tip->raise();
    // A locked screen stays covered: the tip waits under the lock, out of reach.
    if (lock)
        lock->raise();
}

void SaleWindows::refitNoticeTip()
{
    if (TillPreferences::current().goodsNoticeTipShown() && noticeTip && !noticeTip->isHidden())
        noticeTip->resetPosition();
}

void SaleWindows::openSaleReturn()
{
    if (!mayOpen(Session::Perm::SaleReturn) || bringBack(saleReturn))
        return;
    saleReturn = new AddSaleReturnBySale(QString(), screen);
    connect(saleReturn, &AddSaleReturnBySale::signal_returnProInfo, this,
            &SaleWindows::stockReturned);
    connect(saleReturn, &AddSaleReturnBySale::closed, this, &SaleWindows::windowClosed);
    saleReturn->setFocus(Qt::OtherFocusReason);
    saleReturn->show();
    saleReturn->raise();
    // The return window's own scan field, not the sale's; it comes last so that the focus ends
    // there.
    saleReturn->focusScanInput();
}

void SaleWindows::openHandOver()
{
    // Asked even when the window is already open, so lines added since then keep it from being
    // raised.
    if (!mayHandOver())
        return;
    // One hand-over window at a time: a second opener brings back the one that is open.
    if (!handOver || handOver->isHidden()) {
        handOver = new UserShift(QStringLiteral("0"), screen);
        connect(handOver, &UserShift::shiftSuccess, this, &SaleWindows::handedOver);
        connect(handOver, &UserShift::sign_closeEvent, this, &SaleWindows::windowClosed);
    }
    handOver->show();
    handOver->raise();
    handOver->setFocus(Qt::OtherFocusReason);
}

void SaleWindows::openWizard()
{
    if (!mayOpen(QString()) || bringBack(wizard))
        return;
    wizard = new NewWizardForm(screen);
    connect(wizard, &NewWizardForm::closed, this, &SaleWindows::windowClosed);
    wizard->show();
    wizard->setFocus(Qt::OtherFocusReason);
}

// Shares one window with openSettings: if that is open it comes back on the page it shows, and the
// page number is not applied.
void SaleWindows::openAccountSettings()
{
    // The account tab keeps the focus the window gave it.
    if (mayOpen(QString()) && !bringBack(settings))
        showSettings(3);
}

void SaleWindows::openSettings()
{
    if (mayOpen(QString()) && !bringBack(settings))
        showSettings(1);
}

void SaleWindows::showSettings(int page)
{
    settings = new SetUpForm(page, screen);
    connect(settings, &SetUpForm::signal_adchange2sale, this, &SaleWindows::displayEvent);
    // The screen follows a changed key before it takes the keys back.
    connect(settings, &SetUpForm::signal_close, this, &SaleWindows::settingsClosed);
    connect(settings, &SetUpForm::signal_close, this, &SaleWindows::windowClosed);
    connect(settings, &SetUpForm::signal_closeSaleTimer, this, &SaleWindows::timersStopAsked);
    settings->setFocus(Qt::OtherFocusReason);
    settings->show();
    settings->raise();
}

void SaleWindows::openShortcutList()
{
    // No gate here: the list opens without connection or permission, and a second request does
    // nothing.
    if (shortCutsFormOpen)
        return;
    shortCutsFormOpen = true;
    shortcutList = new ShortCutsForm(screen);
    connect(shortcutList, &ShortCutsForm::formIsClose, this, &SaleWindows::shortcutListClosed);
    shortcutList->show();
    shortcutList->raise();
    shortcutList->setFocus(Qt::OtherFocusReason);
}

void SaleWindows::shortcutListClosed()
{
    shortCutsFormOpen = false;
    focusScanInput();
}

void SaleWindows::openLock()
{
    // The flag is tested first, so a repeated request does not ask for the connection.
    if (lockScreenShown || !mayOpen(QString()))
        return;
    lockScreenShown = true;
    lock = new LockScreen(screen);
    // Tied to the window's destruction, not its closing: until the object is gone, no second lock
    // can open.
    connect(lock, &QObject::destroyed, this, &SaleWindows::lockGone);
    lock->setFocus(Qt::OtherFocusReason);
    lock->show();
    lock->focusPassword();
}

// Runs while the lock is being destroyed, so it must not touch that window.
void SaleWindows::lockGone()
{
    lockScreenShown = false;
    focusScanInput();
}

void SaleWindows::focusScanInput()
{
    if (scanInput)
        scanInput->setFocus(Qt::OtherFocusReason);
}
