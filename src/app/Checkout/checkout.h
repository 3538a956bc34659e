#pragma once

// The settlement dialog of the sale screen: a child widget that covers the sale window,
// with the amount due after rounding, two tender rows, a column of tender buttons and an
// on-screen keypad. What it shows and decides lives in the core's TenderState; this class
// mirrors that state onto its widgets, puts the state's questions to the cashier, opens the
// windows the state asks for (the member picker, the top-up form, the balance-shortfall
// question) and builds the settlement result.
//
// It talks back to the sale screen only by its signals; the sale screen saves the sale
// when `settled` arrives and deletes the dialog (later, with deleteLater) once the
// sale is saved. Leaving with Esc or the exit button leaves the bill untouched.

#include "Client/clientpayrules.h"
#include "OnlinePay/onlinepayrules.h"
#include "api/couponrecords.h"
#include "checkout/tenderstate.h"
#include "checkoutdialog.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CouponOnline;
class QLineEdit;
class SysDataDBHelper;
class QPushButton;
class ClockTimer;

class Checkout : public CheckoutDialog
{
    Q_OBJECT

public:
    // The sale screen's amount due and member balance as they stand now: after a member
    // was picked inside the dialog or coupons changed the bill, the sale screen has priced
    // the bill again and the dialog refills itself from these. Without it the amount
    // handed in stays and the picked member's own balance is taken.
    using SaleFigures = std::function<CheckoutInput()>;

    // `input` is what the sale screen hands over when the bill is to be paid.
    Checkout(const CheckoutInput &input, QWidget *parent, SaleFigures saleFigures = {});
    ~Checkout() override;

    // The hand-off's last steps: builds the dialog over the sale window, connects its
    // five signals to the sale window's slots (saveBill, fillClientInfo, slot_PayOver,
    // tellDisplay, slot_bindCoupon), shows it and puts the focus into "txPayType1" with its
    // text selected.
    static Checkout *openOver(const CheckoutInput &input, QWidget *saleWindow,
                              SaleFigures saleFigures = {});

    // The state the dialog shows (tests read it).
    const TenderState *tender() const { return &m_tender; }
    // An online payment of this bill went through (its amount).
    bool isOnlinePaid() const { return onlinePaid; }
    // The sale screen's last save of this bill went out without a known outcome: the sale
    // may be stored with the payment taken here, so the payment is not given back.
    void setSaleMayBeStored(bool mayBe) { saleMayBeStored = mayBe; }
    Money paidOnline() const { return onlinePaidAmount; }
    // The online order the payment was taken by; empty without one.
    QString paidOrder() const { return onlinePaid ? paidOrderId : QString(); }
    QStringList activityIdList;
    QString isOpenWeChat;

    void loadCheckoutInput(const CheckoutInput &input);
    void checkOut() override;
    void CheckOutByNet();
    void CheckOutByNoNet(const QList<CheckoutRules::EarnedCoupon> &coupons);
    // The id of every coupon chosen for the bill, in list order.
    QStringList getChosenCouponList() const;

signals:
    void settled(const CheckoutRules::Settlement &settlement);
    void topUpSig(const ClientPayRules::TopUpOutcome &result);
    void signal_toSale(const DisplayEvent::Event &event);
    void signal_bindCoupon(const QList<SalePricing::CouponBinding> &changes);

public:
    // Slots of the base, connected by their names to the form.
    void on_openPrint_clicked() override;
    void on_exit_checkout_clicked() override;
    void calTotalAndChangeAmt(const QString &unused = QString()) override;
    void chooseClientSlot(QJsonObject *member) override;
    void chooseClientCancelSlot() override;

public slots:
    void slot_PayOver(const ClientPayRules::TopUpOutcome &result);
    void slot_chooseOk();
    void slot_chooseCancel();
    void slot_chooseCancel2();
    void slot_chooseClose();
    void on_pb_alipay_clicked();
    void on_pb_wechatpay_clicked();
    // What the top-up and payment windows tell the customer display, passed on to the
    // sale screen.
    void slot_recieve(const DisplayEvent::Event &event);
    // The pay-way chooser's answer: 0 closed, 1 QR code, 2 pay code.
    void slot_ChooseOnlinePayOver(int way);
    // A payment window's answer.
    void slot_OnlinePayOver(const OnlinePay::PayOutcome &result);
    void on_coupon_clicked();
    void slot_coupon2checkout(const QList<SalePricing::CouponBinding> &changes);
    // The coupons the sale earned (none after a failed answer).
    void slot_print(const QList<CheckoutRules::EarnedCoupon> &coupons);

protected:
    void tenderChosen(Tender tender) override;
    bool settling() const override;
    bool storedValueKey() const override;
    bool settledByRowKey(const QKeyEvent &key) override;
    void rowEdited(int row, const QString &text) override;
    void keyBoardAmt(int amount) override;

private:
    void fitToParent(QWidget *parent);
    void initButtonStyles();
    void loadStyleSheets();
    void initOnlinePayButtons();
    void InitValuePb();
    void initCouponAndKeypad();
    void rebuildChainTenderColumn();
    void focusSaleScanBarcode();
    void showOnlinePayForm();
    // The pay type (1 Alipay, 2 WeChat Pay) and the amount the payment windows take.
    int onlinePayType() const;
    Money onlinePayAmount() const;
    // `tellDisplay`: send the customer display the window's first message, which it sent
    // before it could be connected.
    void openScanCodePayForm(int payWay, bool tellDisplay);
    // Leaving with Esc or the exit button; after a payment taken online only when the
    // cashier confirms that the bill is not to be saved.
    void leaveCheckout();
    // The settlement goes to the sale screen; after an online payment it is kept, so that
    // settling again after a refused save posts the same payment again.
    void emitResult(const CheckoutRules::Settlement &result);
    // Hands the settlement to the sale screen, whose save runs in between.
    void handOn(const CheckoutRules::Settlement &result);
    CheckoutRules::Settlement buildResult(CheckoutRules::Builder builder,
                                          const QList<CheckoutRules::EarnedCoupon> &coupons) const;
    // The refill input after a member was picked or coupons changed the bill, from the
    // sale screen's amount and balance.
    CheckoutInput refillInput(const QString &id, const QString &code, const QString &name,
                              Money fallbackBalance) const;
    void openTopUp(bool relayDisplay);
    void askShortfall(bool fromValueButton);
    void openMemberPicker();
    void couponPrintTimedOut();
    // Settles with the coupons earned (none after a failed or missing answer); the
    // settlement is over unless the result closed the dialog.
    void settleAfterCoupons(const QList<CheckoutRules::EarnedCoupon> &coupons);

    // Does what the tender state asks for, in order, and puts its questions to the cashier.
    void carryOut(TenderState::Requests requests);
    // Mirrors the tender state onto the widgets.
    void syncView();
    void applyStyle(QPushButton *button, const QString &style);
    QString tenderStyle(int code) const;
    void requestFocus(int entry);

    TenderState m_tender;
    CheckoutInput m_input;
    SaleFigures m_saleFigures;
    bool m_destroying = false;
    int m_pendingFocus = 0;

    QList<QWidget *> keypadButtons;
    QPointer<QLineEdit> lastAmountEdit;
    QPointer<QWidget> couponForm;

    // the not-chosen and chosen looks of the tender buttons and of the group switch
    QString cashStyle, cashChosenStyle;
    QString bankStyle, bankChosenStyle;
    QString valueCardStyle, valueCardChosenStyle;
    QString alipayStyle, alipayChosenStyle;
    QString wechatStyle, wechatChosenStyle;
    QString groupStyle, groupChosenStyle;

    CouponOnline *couponPrintLogic = nullptr;
    ClockTimer *couponPrintTimer = nullptr;
    bool waitingCouponPrint = false;

    SysDataDBHelper *sysDb = nullptr;
    // An online payment went through: the tenders stay as they were and settling again
    // hands on `paidResult` (none until the settlement was built) without a new payment.
    bool onlinePaid = false;
    Money onlinePaidAmount;
    QString paidOrderId; // the order the payment was taken by (none from the fixed QR code)
    int paidPayType = 0;
    std::optional<CheckoutRules::Settlement> paidResult;
    bool saleMayBeStored = false;

    bool shortfallFromValueButton = false;
    bool topUpSaved = false;
};
