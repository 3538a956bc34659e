#pragma once

// What the checkout dialog shows and decides, without the dialog: the two tender rows
// (tender, amount, shown), the amount labels, the five tender choices with the look
// of their buttons, the member and balance, the default tender choice, the stored-value
// button and the settlement checks. The dialog mirrors this state onto its widgets and
// feeds the cashier's typing back in; windows it would open (the top-up form, the member
// picker, the balance-shortfall question) are asked for through signals.
//
// The entries' edit rules run whenever an entry's text changes while its rule is
// "connected", exactly as the dialog's textChanged handlers would: the tender buttons
// write with both rules held off, an entry's rule holds off the other entry's rule while
// it runs, and leaving a combination writes with both rules live.

#include "checkout/checkoutinput.h"
#include "checkout/checkoutrules.h"
#include "checkout/tenderrules.h"
#include "money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

class CheckoutTender : public QObject
{
    Q_OBJECT
public:
    enum class Look
    {
        Plain,  // not chosen
        Chosen, // chosen
        Closed, // a payment the shop has not opened; the grey stored-value button
    };
    using Row = CheckoutRules::TenderRow;
    enum class Settle
    {
        Refused,       // a check failed; the dialog stays as it is
        OnlinePayment, // an Alipay or WeChat Pay amount is to be paid first
        Go,            // build the result
    };

    explicit CheckoutTender(QObject *parent = nullptr);

    // ---- set once when the dialog is built
    void configure(bool chainEdition, int memberStore, int allowMemberOwe, int fractionRule);
    bool chain = false;
    int isMemberStore = 0;
    int isAllowMemberOW = 0;
    int fraction = 1;
    QPointer<QWidget> promptParent; // messages and questions stand over it

    // ---- the rows and labels
    Row row1;
    Row row2;
    Money faReceAmt;     // the amount due after rounding
    Money receAmt;       // the received total
    Money givechangeAmt; // the change; negative while underpaid
    bool receRowShown = true;

    // ---- tenders (index = tender code)
    bool chosen(int code) const;
    Look look(int code) const;
    Look groupLook = Look::Plain;
    bool isGroupPay = false;
    int payTypeNo = CheckoutRules::Cash;
    // The tender kept when another joins the combination: the new one takes the other row.
    int keptTender = CheckoutRules::Cash;
    bool anyTenderChosen() const;

    // ---- amounts and member
    Money totalAmt;        // the amount due after rounding
    UnitPrice fractionAmt; // the rounded amount due less the amount handed in, exactly
    Money cashInputAmt;
    Money clientBalance;    // never below 0
    Money clientBalanceRaw; // as handed in; negative for arrears
    QString clientId;
    QString clientCode;
    QString clientName;
    bool isMember = false;
    int billType = 1;
    bool isInitialised = false;
    bool skipShortfallQuestion = false;
    bool isChecking = false;
    // An online payment went through: the tenders and their amounts stay as they are.
    bool locked = false;

    // ---- the cashier's operations
    // An entry's text changed (typing, the keypad, a quick amount).
    void entryEdited(int entry, const QString &text);
    void cashClicked();
    void bankClicked();
    void onlineClicked(int code); // Alipay or WeChat Pay
    void groupPayClicked();
    void valueCardClicked();

    // ---- loading the bill
    void loadCheckoutInput(const CheckoutInput &input);
    void initDefaultPayType();
    // A member was picked inside the checkout: `refill` is the input built afresh.
    void refillForMember(const CheckoutInput &refill);
    // Coupons changed the bill: `refill` is the input built afresh.
    void refillAfterCoupons(const CheckoutInput &refill);

    // ---- answers of the windows asked for
    void shortfallTopUp();                       // "储值"
    void shortfallCombine(bool fromValueButton); // "组合支付"
    void shortfallClosed(bool fromValueButton);  // the question was closed
    void topUpSaved(std::optional<Money> balance);
    // The top-up form went away; a pending split without a chosen tender goes to cash.
    void topUpGone();

    // ---- settlement
    Settle checkOut();
    bool confirmLargeChange();
    // The Alipay or WeChat Pay amount of the rows (0 unless that tender is chosen).
    Money onlineAmount(int code) const;
    CheckoutRules::SettlementState settlementState() const;

    // ---- row operations (also used by the dialog's tests)
    void calTotalAndChangeAmt();
    void updateReceAmtRow();
    void addPayTypeRow(int code);
    void replacePayTypeRow(int code);
    void removePayTypeRow(int code);
    void switchOnlinePayType(int code);
    void leaveGroupPay();
    void resetPayButtons();
    void swapPayTypeRows();
    void backToCash();
    // The entry that is shown (2 when entry 1 is hidden), or the one of the tender.
    int entryOf(int code = CheckoutRules::NoTender) const;

signals:
    // Give the entry (1 or 2) the focus with its text selected.
    void focusEntry(int entry);
    // Open the top-up form; `relayDisplay`: tell the customer display first.
    void topUpRequested(bool relayDisplay);
    // Show the non-modal balance-shortfall question.
    void shortfallQuestionRequested(bool fromValueButton);
    void memberPickerRequested();
    // The mobile-payment introduction was accepted: open the back office.
    void backOfficeRequested();
    // The state changed: mirror it.
    void stateChanged();

private:
    // What one tender button does differently from the others.
    struct Button
    {
        int code;
        int aloneEntry;    // the row the tender takes when it pays alone
        Money aloneAmount; // what it pays alone
        // Taken out of a combination whose stored value cannot pay the rest: the tender
        // the question offers for it.
        int standIn;
        // It lets go of its button before that question and takes the rest back when the
        // question is cancelled, rather than staying chosen and untouched.
        bool letsGoFirst;
    };
    // The road every tender button but stored value shares: alone, into a combination,
    // refused as the combination's only tender, or taken out of it.
    void tenderClicked(const Button &b);
    // False when the cashier cancelled and nothing changed.
    bool takeOutOfCombination(const Button &b);
    // `code` pays `amount` alone in row `entry`, the other row hidden and emptied; with the
    // entries' rules held.
    void takeAlone(int code, int entry, Money amount);
    bool &flag(int code);
    Look &lookRef(int code);
    bool hasButton(int code) const;
    void choose(int code);   // chosen look and flag
    void unchoose(int code); // plain look, flag off
    void setKept(int code);
    // An entry written as Common::formatNumber writes it; the entry's rule runs when the
    // text changed and the rule is live.
    void setEntry(int entry, Money amount);
    void setEntryText(int entry, const QString &text);
    // Written only when the amount's text differs from the entry's amount's text.
    void setEntryIfDiffers(int entry, Money amount);
    Row &row(int entry) { return entry == 1 ? row1 : row2; }
    Money entryAmount(int entry) const;
    // What the entries' rules look at, `entry` being the one typed into.
    TenderRules::Entries entries(int entry) const;
    // Writes what an entry's rule asks for.
    void apply(const TenderRules::EntryRule &rule, Money typed);
    void onEntryEdited(int entry);
    void orderAndFill();
    void holdRules() { ++m_held[1], ++m_held[2]; }
    void releaseRules() { --m_held[1], --m_held[2]; }
    void focusShown();
    void oneTenderRefusal();
    // The frame's end of a tender button.
    void finishButton();
    // Puts the question to the cashier over `promptParent`: the answer of a confirm, 0 for
    // a message, 1 when there is nothing to ask.
    int ask(const TenderRules::Question &q);

    bool m_chosen[6] = {};
    Look m_look[6] = {};
    int m_held[3] = {}; // rules held off, per entry
};
