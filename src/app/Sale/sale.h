#pragma once

// The sale screen: the cashier's main window after an employee or demo login. It holds
// the sale being rung up (a SaleOrder: the bill the sale table shows and the member,
// discount and full-reduction state beside it), owns the objects the screen works with
// (its keypad, its print thread, the data-synchronisation thread, the local system
// database) and watches the account book while it is open.
//
// One header for the whole window; the implementation is spread over sale_*.cpp by
// concern: sale_form (the widget tree), sale_frame (look, shape, control states),
// sale_start (construction and start of business), sale_timers (timers, session checks,
// closing), sale_lines (product lookup, lines, totals), sale_member, sale_bill (checkout
// and saving), sale_hold, sale_keys (shortcut keys and what the function buttons open),
// sale_display (the window beside the customer display). The top band (saletopband), the
// sale table with its delete button (salelinespanel) and the member panel (memberpanel)
// are components the form composes; the customer display (customerdisplay) and the
// windows over the screen (salewindows) ones the window owns.

#include "Checkout/billcoupons.h"
#include "Client/clientpayrules.h"
#include "Sale/customerdisplay.h"
#include "Sale/salecontroller.h"
#include "Sale/saleduties.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/salescreen.h"
#include "api/MemberApi.h"
#include "api/ProductApi.h"
#include "api/salerecords.h"
#include "checkout/settlement.h"
#include "money.h"
#include "sale/salebill.h"
#include "sale/saleorder.h"
#include "sale/salepricing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class Checkout;
template <typename T> class QFutureWatcher;
struct ServerReply;
class KeypadHost;
class LineNavigator;
class NumberKeyboard;
class OrderReplay;
class SaveReplay;
class QAbstractItemModel;
class Bill;
class SaleTableModel;
class QCloseEvent;
class QDesktopWidget;
class QKeyEvent;
class QLineEdit;
class ClockTimer;
struct ServerReply;
class RealTimeUpdateSocket;
struct ScaleLabel;
class SaleWindows;
class SobStateAlert;
enum class ShortcutAction;
namespace Ui {
class Sale;
}

class Sale : public QWidget, public BillCoupons, public SaleScreen
{
    Q_OBJECT
    friend struct SaleProbe; // the suites' reach into the screen (tests/Sale/salewindow.h)

public:
    explicit Sale(QWidget *parent = nullptr);
    ~Sale() override;

    // The same model as the pricing writes it; null before the table exists.
    SaleTableModel *lineModel() const;
    // The sale and its save, which the screen shows and asks for; the sale being rung up
    // (its bill, member, discount, reductions and coupons) is the controller's order.
    SaleController &saleController() { return *controller; }
    SaleDuties &saleDuties() { return *duties; }
    // The windows the function buttons and keys open over the screen.
    SaleWindows &saleWindows() { return *windows; }
    // The bill's coupon list (BillCoupons), kept in chosenCoupons.
    QList<ChosenCoupon> billCoupons() const override { return order.chosenCoupons; }
    void setBillCoupons(const QList<ChosenCoupon> &listed) override
    {
        controller->setChosenCoupons(listed);
    }
    // A controller's answer that the sale is locked (its last save may be stored) is told
    // as the controller words it; true when `answer` was that refusal.
    bool refusedByLock(const SalePricing::Outcome &answer);
    // The saves an earlier run left unconfirmed, sent again once the screen is up; while
    // any waits, the notice says so over the lines (empty: none waits).
    SaveReplay *saveReplay = nullptr;
    // The online orders an earlier run left open, followed up beside the saves.
    OrderReplay *orderReplay = nullptr;
    void showWaitingSave(const QString &notice);

    // ---- look and shape
    void loadStyleSheet();
    void resetPanels();
    void disableSaleFunctions();
    void enableSaleFunctions();

    // ---- start of business and session checks
    void InitDevice();
    void initSettings();
    void connectSignals();
    // The form's buttons and inputs to their on_<name>_<signal> slots.
    void connectForm();
    void startTimers();
    // The duties' signals to what the screen shows and asks.
    void connectDuties();
    void checkMachineDate();
    // Whether a window of the screen's own lies over it (the return screen, a checkout, a
    // picker, the keypad, a dialog, the lock): keys then belong to that window.
    bool isCovered() const override;
    // The topmost of the screen's own windows that lies over it, if any.
    QWidget *topCover() const;
    // Where every window over the screen hands the keys back when it closes, also after it
    // was deleted with the focus inside it: the scan input, in the active window, unless a
    // window still lies over the screen. The shortcut list of the first login, left under
    // the closed wizard, takes them back when nothing over it holds them.
    void focusScanUnlessCovered();
    void showStockTakingLock();
    void config();

    // ---- lines and totals
    // What a scan came to, on the screen: the line, the picker, the chooser of a weighed
    // product, or what the cashier is told.
    void showScan(const SaleController::ScanOutcome &scanned);
    // A product found or chosen, added to the bill and shown.
    void addFound(const ProductRecords::Found &found);
    void calTotalAmt();
    void calBillPoints();
    bool checkLineData(int row);
    // The screen after a pricing step: messages, totals, the current line and the focus.
    void showPricingOutcome(const SalePricing::Outcome &outcome);
    void showTotals(const SalePricing::BillTotals &totals);
    // The points of the bill, shown as whole points and kept; none shows nothing.
    void showBillPoints(std::optional<double> points);
    // The keypad's inputs, titles and rules, and where its entry goes; the arrows and Tab
    // over the lines.
    void setUpKeypad();
    // The bill discount needs its permission; without it the field is locked.
    bool billDiscountAllowed();
    void clearSaleBill();
    // The coupons of a stored sale could not be used: the sale stays stored.
    void showCouponUseFailed(const QString &message);

    // ---- member
    void resetClientInfo();
    // The member panel's layout as the shop's stored value asks, the inputs beside it
    // fitted to it.
    void applyMemberStoreLayout();
    void confirmEmptyClient();

    // ---- held bill
    // Holds the bill on screen (line checks, then the server); false when refused.
    bool holdCurrentBill();
    // The controller's line checks; the first line that fails is told. A bill that could not
    // be settled is not held either.
    bool linesMaySettle();
    // Shows the held bill that came back, rebuilt by the controller, with the coupons given
    // (a swap's set-aside coupons) or, when `tickets` is null, with those of the coupon rows.
    void fillHeldBill(const SaleRecords::HeldRecord &bill, const QList<ChosenCoupon> *tickets);
    void restoreHeldBillMark();

    // ---- keys, windows of the function buttons
    void dealShortCutKey(QKeyEvent *event);
    // The key part of the event filter: shortcut keys and the Enter moves of the inputs.
    // True when the key moved the focus itself and must not move it again.
    bool handleShortcutKey(QObject *watched, QEvent *event);
    // The window modal over the screen (a question about the bill), if one is up.
    QWidget *modalOverScreen() const;
    void runShortcutAction(ShortcutAction action);
    // The function buttons to the windows they open, and what those hand back.
    void connectWindows();
    // The hand-over's checks (connection, no lines on the bill, the sale permission),
    // each refusal told on the screen; the sale screen's button and the account page
    // both pass them before the hand-over window opens.
    bool mayHandOver() override;

    // ---- what the windows over the screen ask of it (SaleScreen)
    void focusScanInput() override;
    const Bill &bill() const override { return order.bill(); }
    const BoundMember &boundMember() const override { return order.member; }
    bool refuseWhileBillOpen() override;

    // ---- customer display
    // Opens the customer display on a second screen, if there is one, and puts the window
    // in the middle of its screen; once, as the window starts.
    void placeDisplayWindow();

signals:
    void sig_SendGoodsNotice();

public slots:
    // What the customer display is told: every window that changes what the customer
    // sees sends its event here.
    void tellDisplay(const DisplayEvent::Event &event);
    // The layer's real-time update object calls these two by name.
    void checkUpdateDataResult1(QJsonObject reply);
    void doStartSyncData();

private slots:
    // The screen's own: its buttons and inputs, its timers and the windows it opens
    // connect to these (the tests reach them through SaleProbe).
    void on_close_clicked();
    void on_maximun_clicked();
    void on_minimum_clicked();
    void on_scanBarcode_returnPressed();
    void noProductTip();
    void noClientTip();
    void on_noCodeCash_returnPressed();
    void on_scanClient_returnPressed();
    void on_billDiscount_clicked();
    // Ctrl+K and Ctrl+Y: the reduction field in that mode.
    void openBillReduction(BillReductionRow::Mode mode);
    void on_ScanProduct_Key_clicked();
    void on_NoCodeCash_Key_clicked();
    void on_Discount_Key_clicked();
    void on_Client_Key_clicked();
    void on_checkoutButton_clicked();
    void saveBill(const CheckoutRules::Settlement &result);
    void fillClientInfo(QJsonObject *member);
    void confirmSelectProduct(QJsonObject product);
    void discountChange(const BillDiscount &typed, const QString &text);
    void on_printLast_clicked();
    void on_guaDan_clicked();
    SaleBill::Record getNeedSaveData();
    void on_quDan_clicked();
    void directQuDan();
    void swapQuDan();
    void on_scanClient_textEdited(QString text);
    void on_scanBarcode_textChanged(QString text);
    void timerShowKeyForm();
    void on_pb_topup_clicked();
    void slot_PayOver(const ClientPayRules::TopUpOutcome &result);
    void on_clientName_clicked();
    void slot_ShiftSuccess();
    void on_pbDropDown_clicked();
    void openCash_slot();
    void slot_choseClientFromClientinfo();
    void slot_editClient(QJsonObject member);
    void slot_noprint();
    void slot_bindCoupon(const QList<SalePricing::CouponBinding> &coupons);
    void slot_checkoutKeyChange();
    void slot_amtchange();
    void slot_FunCheckNocash();
    void slot_closeTimer();
    void slot_ProFromScaleWin(const QJsonObject &product);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The account book was reset on the server: ask once whether to log in again and,
    // confirmed, restart. `question` is the text of the road that asks.
    void askResetAndRestart(const QString &question);
    // The sale table's signals to what the screen shows, tells and focuses.
    void connectLines();
    // A line went: the totals, an emptied bill's discount and offer, the focus, the member
    // of an emptied bill, the customer display.
    void showLineRemoved(int row, const SalePricing::Outcome &out);
    ClockTimer *makeTimer(const char *name);
    // The barcode, no-code and discount inputs as wide as the member panel's layout lets
    // them be.
    void fitInputsToMemberPanel(bool memberStore);
    QSize desktopSize() const;
    // Where the window stands beside a customer display, or restored: the middle of the
    // first screen.
    void centreOnFirstScreen();

    Ui::Sale *ui = nullptr;

    // ---- the sale and what the screen keeps beside it (the suites reach this state and
    // the flags below through SaleProbe). The sale and its save are the controller's; the
    // lines' state (the member's rate, the bill discount, the full
    // reduction, the coupon and gift ids) is its order's: the pricing works on it in place.
    // The screen reads the order; only the controller's verbs change it.
    SaleController *controller;
    const SaleOrder &order;
    bool noCodeAllowDiscount = true;

    // ---- flags and small state

    // ---- owned objects and windows
    NumberKeyboard *numberKeyboard = nullptr;
    KeypadHost *keypadHost = nullptr;
    LineNavigator *lineNavigator = nullptr;
    QPointer<Checkout> checkoutWin;
    RealTimeUpdateSocket *realTimeSocket = nullptr;
    QPointer<SobStateAlert> sobStateAlert;
    SaleWindows *windows = nullptr; // what the function buttons and keys open over the screen
    // The customer display on the second screen, and what it is told.
    CustomerDisplay *customerDisplay = nullptr;
    QDesktopWidget *desktop = nullptr;

    // ---- timers (children of the window); the account book's checks and the goods-notice
    // poll are the duties'
    SaleDuties *duties;
    ClockTimer *showKeyFormTimer = nullptr;

    // ---- window shape
    QSize screenSize{-1, -1}; // the maximised size, remembered at the last restore
};
