#pragma once

// What the checkout dialog shows and decides, without the dialog: the two tender rows
// (tender, amount, shown), the amount labels, the five tender choices with the look of
// their buttons, the member and balance, the default tender choice, the stored-value
// button and the settlement checks.
//
// It asks and opens nothing itself. Each of the cashier's operations hands back what the
// dialog is to do, in order: mirror the state, give an entry the focus, tell the cashier
// something, open the top-up form, the member picker or the balance-shortfall question.
// A question whose answer decides what comes next ends the list; the dialog puts it to the
// cashier and hands the answer to answer(), which goes on where the operation stopped and
// hands back what follows.
//
// The entries' edit rules run whenever an entry changes while its rule is "live", exactly
// as the dialog's textChanged handlers would: the tender buttons write with both rules
// held off, an entry's rule holds off the other entry's rule while it runs, and leaving a
// combination writes with both rules live.

#include "checkout/checkoutinput.h"
#include "checkout/checkoutrules.h"
#include "checkout/tenderrules.h"
#include "money.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class TenderState
{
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

    // One thing the dialog is to do.
    struct Request
    {
        enum Kind
        {
            Show,              // mirror the state onto the widgets now
            Focus,             // `entry` (1 or 2) takes the focus with its text selected
            Tell,              // show `question` (a banner or a message)
            Ask,               // put `question` to the cashier; the answer goes to answer()
            TopUp,             // open the top-up form; `flag`: tell the customer display first
            ShortfallQuestion, // the non-modal balance-shortfall question; `flag`: asked
                               // from the stored-value button
            MemberPicker,
            BackOffice, // the mobile-payment introduction was accepted
        };
        Kind kind = Show;
        int entry = 0;
        bool flag = false;
        TenderRules::Question question;
    };
    using Requests = QVector<Request>;

    TenderState();
    TenderState(const TenderState &) = delete;
    TenderState &operator=(const TenderState &) = delete;

    // ---- set once when the dialog is built
    void configure(bool chainEdition, int memberStore, int allowMemberOwe, int fractionRule);
    bool chain = false;
    int isMemberStore = 0;
    int isAllowMemberOW = 0;
    int fraction = 1;
    // Whether the till reaches the server: asked when a settlement needs the network.
    std::function<bool()> online;

    // ---- the rows and labels
    Row row1{CheckoutRules::Cash};
    Row row2{CheckoutRules::BankCard};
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
    Requests entryEdited(int entry, const QString &text);
    Requests cashClicked();
    Requests bankClicked();
    Requests onlineClicked(int code); // Alipay or WeChat Pay
    Requests groupPayClicked();
    Requests valueCardClicked();

    // ---- loading the bill
    Requests loadCheckoutInput(const CheckoutInput &input);
    // A member was picked inside the checkout: `refill` is the input built afresh.
    Requests refillForMember(const CheckoutInput &refill);
    // Coupons changed the bill: `refill` is the input built afresh.
    Requests refillAfterCoupons(const CheckoutInput &refill);

    // ---- answers of the windows asked for
    Requests shortfallTopUp();                       // "储值"
    Requests shortfallCombine(bool fromValueButton); // "组合支付"
    Requests shortfallClosed(bool fromValueButton);  // the question was closed
    Requests topUpSaved(std::optional<Money> balance);
    // The top-up form went away; a pending split without a chosen tender goes to cash.
    Requests topUpGone();

    // ---- the question that ended the last list of requests
    // The cashier's answer (1 for its `ok`); what follows from it.
    Requests answer(int answer);
    // A question waits for its answer.
    bool waiting() const { return bool(m_pending); }

    // ---- settlement
    // The checks before a settlement; once the requests are carried out (and every
    // question answered), settled() tells how it ended.
    Requests checkOut();
    Settle settled() const { return m_settled; }
    // The Alipay or WeChat Pay amount of the rows (0 unless that tender is chosen).
    Money onlineAmount(int code) const;
    CheckoutRules::SettlementState settlementState() const;

    void calTotalAndChangeAmt();
    // The entry that is shown (2 when entry 1 is hidden), or the one of the tender.
    int entryOf(int code = CheckoutRules::NoTender) const;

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

    // ---- requests
    Requests take();
    void show() { m_out.push_back(Request{Request::Show, 0, false, {}}); }
    void focus(int entry) { m_out.push_back(Request{Request::Focus, entry, false, {}}); }
    void open(Request::Kind kind, bool flag = false)
    {
        m_out.push_back(Request{kind, 0, flag, {}});
    }
    // A banner or a message.
    void tell(const TenderRules::Question &q);
    // Puts `q` to the cashier, and goes on with `then` and the answer: at once with 1 when
    // there is nothing to ask, 0 after a banner or a message, once answered after a
    // question (the state is shown first, so that the cashier sees what it is about).
    void ask(const TenderRules::Question &q, std::function<void(int)> then);
    // Runs `tail` now, or once the question that stands is answered (and every question
    // that follows from it).
    void after(std::function<void()> tail);

    // ---- the rows
    void updateReceAmtRow();
    void addPayTypeRow(int code);
    void replacePayTypeRow(int code);
    void removePayTypeRow(int code);
    void switchOnlinePayType(int code);
    void leaveGroupPay();
    void resetPayButtons();
    void swapPayTypeRows();
    void backToCash();
    void load(const CheckoutInput &input);
    void initDefaultPayType();
    void valueCard();

    // The road every tender button but stored value shares: alone, into a combination,
    // refused as the combination's only tender, or taken out of it.
    void tenderClicked(const Button &b);
    void takeOutOfCombination(const Button &b);
    // `code` pays `amount` alone in row `entry`, the other row hidden and emptied; with the
    // entries' rules held.
    void takeAlone(int code, int entry, Money amount);
    bool &flag(int code);
    Look &lookRef(int code);
    bool hasButton(int code) const;
    void choose(int code);   // chosen look and flag
    void unchoose(int code); // plain look, flag off
    void setKept(int code);
    // The till writes an amount into an entry; the entry's rule runs when what it shows
    // changed and the rule is live.
    void setEntry(int entry, Money amount);
    // The cashier's text in an entry, likewise.
    void setEntryText(int entry, const QString &text);
    // Written only when the entry reads another amount.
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
    // The settlement's checks after the large-change question.
    void checkAmounts(int settleEntry);

    bool m_chosen[6] = {};
    Look m_look[6] = {};
    int m_held[3] = {}; // rules held off, per entry
    Requests m_out;
    std::function<void(int)> m_pending;
    Settle m_settled = Settle::Refused;
};
