#pragma once

// The windows the sale screen's function buttons, drop-down menu and shortcut keys open
// over it: new member, product query, sales query, goods notices (and the tip that
// announces them), the return screen, the hand-over, the guide, the settings, the
// shortcut list and the lock. Each is made on the screen (its child, as large as it), one
// of a kind at a time: a second opener brings back the one that is open. Before a window
// opens the gate is passed: the till online (else nothing happens at all), then the
// window's right (else the refusal is told and the keys go back to the scan input).
// What the windows hand back is signalled; the screen decides what becomes of it.

#include "display/displayevent.h"
#include "returns/returnedstock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class AddClient;
class AddSaleReturnBySale;
class GoodsNotices;
class GoodsNoticeTip;
class LockScreen;
class NewWizardForm;
class QEvent;
class QWidget;
class SaleReportForm;
class SetUpForm;
class ShortCutsForm;
class UserShift;
class queryproduct;

class SaleWindows : public QObject
{
    Q_OBJECT

public:
    // `screen` is the sale screen the windows lie over, `scanInput` the input that takes the
    // keys back after a refusal, `lineCount` the lines on the bill (asked at each hand-over).
    SaleWindows(QWidget *screen, QWidget *scanInput, std::function<int()> lineCount);

    // The gate before a window opens: online (else false and nothing told), then
    // `permission` when it is given (else the refusal is told and false).
    bool mayOpen(const QString &permission);
    // The hand-over's gate: online, no lines on the bill, the sale right.
    bool mayHandOver();

    // The lock over the screen, from its opening until it is gone.
    bool isLockScreen() const { return lockScreenShown; }
    // Whether the lock screen is over the screen and not yet unlocked (not the sale's
    // lock, which is the controller's).
    bool isScreenLocked() const;
    // A key that reached the screen under the lock all the same goes to its password.
    void typeIntoLock(QEvent *key);
    // The shortcut list, from its opening until it is closed (it goes a little later).
    bool isShortCutsFormOpen() const { return shortCutsFormOpen; }
    // Whether `w` is the shortcut list, open or closed and not yet gone.
    bool isShortcutList(const QWidget *w) const;
    // Whether `w`, a child of the screen, lies over it without covering it: the goods-notice
    // tip in its corner, the closed shortcut list that has not gone yet.
    bool coversNothing(const QWidget *w) const;
    // The goods-notice window from its opening to its close.

public slots:
    void openAddMember();
    void openQueryProduct();
    void openQuerySale();
    void openGoodsNotices();
    void openSaleReturn();
    void openHandOver();
    void openWizard();
    // The settings on their account page (the shop's name) or on their first page.
    void openAccountSettings();
    void openSettings();
    // The list of shortcut keys needs no connection.
    void openShortcutList();
    void openLock();
    // The tip of new goods notices in the screen's corner; one that is up is replaced.
    void showGoodsNoticeTip(int count, const QString &billNo, const QString &auditDate,
                            int busiType);
    // The screen changed its size: a tip still up goes to its corner again.
    void refitNoticeTip();

signals:
    // A window over the screen closed: the keys go back unless another covers the screen.
    void windowClosed();
    // What a window tells the customer display.
    void displayEvent(const DisplayEvent::Event &event);
    // The return screen saved a return: its goods are back in stock.
    void stockReturned(const QVector<Returns::ReturnedStock> &returned);
    // The shift was handed over.
    void handedOver();
    // The settings closed (a shortcut key may have changed); windowClosed follows.
    void settingsClosed();
    // The settings cleared the local data: the screen's timers stop.
    void timersStopAsked();
    // The goods-notice window opened (the badge goes) or read its notices (it empties).
    void noticesOpened();
    void noticesRead();
    // New goods notices arrived: an open goods-notice window lists them anew.
    void noticesArrived();

private:
    // Shows `w`, opened before and still up, in front with the keys; false when it is not.
    static bool bringBack(QWidget *w);
    void showSettings(int page);
    void openGoodsNoticesUnlessOpen();
    void shortcutListClosed();
    void lockGone();
    void focusScanInput();

    QWidget *screen;
    QPointer<QWidget> scanInput;
    std::function<int()> lineCount;

    bool lockScreenShown = false;
    bool shortCutsFormOpen = false;
    QPointer<AddClient> addMember;
    QPointer<queryproduct> queryProduct;
    QPointer<SaleReportForm> querySale;
    QPointer<GoodsNotices> goodsNotices;
    QPointer<GoodsNoticeTip> noticeTip;
    QPointer<AddSaleReturnBySale> saleReturn;
    QPointer<UserShift> handOver;
    QPointer<NewWizardForm> wizard;
    QPointer<SetUpForm> settings;
    QPointer<ShortCutsForm> shortcutList;
    QPointer<LockScreen> lock;
};
