#pragma once

// What the refund settlement shows and decides, without its window: the refund due after
// the shop's rounding, the two tender rows (tender, amount, shown), the four tender choices,
// the remembered cash amount, the default tenders, the filling of one row from the
// other, the quick amounts and the settlement checks with the result they build. The
// dialog mirrors this state onto its widgets and feeds the cashier's typing back in.
//
// Row 1 holds the stored value or cash, row 2 the bank card or, beside the stored value,
// cash. Every write into a row runs that row's filling rule, as a textChanged handler
// would, and a row is written only when its text changes, so the two rules stop calling
// each other.
//
// It asks nothing itself: an operation that has something to tell or to ask leaves it in
// `prompt`, and the dialog shows it. The connection test of a short refund is an input
// too (`online`), so that the rules are a plain function of what they are given.

#include "checkout/checkoutrules.h"
#include "checkout/tenderrules.h"
#include "money.h"
#include "returns/refundsettlement.h"

#include <QString>

#include <functional>

// What the return screen hands the refund settlement.
struct RefundInput
{
    int billType = 2;
    bool related = false;   // a return of a sale
    bool wholeBill = false; // the whole sale comes back
    QString memberId;       // the bound member, empty for none
    Money balance;          // the member's purse: below 0 a debt
    // The refund before the shop's rounding, exactly as the return screen
    // shows it, at the shop's price digits (17.999 with three).
    UnitPrice due;
    // What is left of what the sale took for its goods not returned yet, when
    // the server told it: no return pays out more. `lastReturn`: this return
    // takes every unit still returnable at the price it was charged, so it takes
    // what is left; what earlier returns' roundings kept comes back with it, a
    // cashier's cut on an earlier return does not.
    bool leftKnown = false;
    Money left;
    bool lastReturn = false;
    // The tenders of the sale, for a whole return.
    QString cashAccountId;
    QString bankAccountId;
    QString preAccountId;
    Money bankAmt;
    Money preAmt;
};

class RefundTender
{
public:
    using Row = CheckoutRules::TenderRow;
    enum class Settle
    {
        Busy,    // a settlement is being built: "正在结算..."
        Refused, // a check failed; the rows stay as they are
        Ask,     // `prompt` asks whether to refund far more than is due: settle again
                 // with `overRefundAccepted` when the cashier says so
        Go,      // `result` holds the settlement
    };
    // What the dialog is to show after an operation: a banner of a severity, a message
    // that waits for its OK, or a question with two answers (1 is `ok`).
    using Prompt = TenderRules::Question;
    Prompt prompt; // the last operation's; the dialog clears it once shown
    enum class ValueCard
    {
        Done,
        PickMember, // a free return without a member: open the member picker
    };

    // The shop's settings, read before the first input: "Fraction" (-1 acts as 1; a
    // missing, 0 or unknown value rounds nothing), "IsMemberStore", "IsAllowMemberOW".
    void configure(int fractionRule, int memberStore, int allowMemberOW);
    int fraction = 0;
    int memberStore = 0;
    int allowMemberOW = 0;
    // The stored-value button shows (not in the chain edition): a refund defaults to no
    // tender the cashier cannot see.
    bool storedValueShown = true;
    // Whether the till reaches the server: asked only when less than the due is paid out.
    std::function<bool()> online;

    // ---- the input (the RefundInput of the return screen)
    void initPageData(const RefundInput &input);
    void setDefaultPayType(const RefundInput &input);
    bool related = false;
    bool wholeBill = false;
    QString memberId;
    bool hasMember = false; // once set it stays set
    Money memberBalance;    // below 0 the member owes
    Money due;              // the refund due after rounding
    UnitPrice fractionAmt;  // rounded minus unrounded, exactly (-0.415 at three digits)
    int billType = 2;

    // ---- rows and labels
    Row row1{CheckoutRules::Cash};
    Row row2{CheckoutRules::BankCard};
    Money faReceAmt;
    Money receAmt;
    Money givechangeAmt;
    void calTotalAndChangeAmt();

    // ---- tenders
    bool cash = false;
    bool bank = false;
    bool stored = false;
    bool group = false;
    Money remembered; // the cash amount the cashier typed last
    bool settling = false;

    // The row that has the keyboard focus (0 none); the dialog keeps it current.
    int focusedRow = 0;
    // The row the dialog is to focus with its text selected after an operation (0 none).
    int focusRequest = 0;

    // ---- the cashier's operations
    void cashClicked();
    void bankClicked();
    ValueCard valueCardClicked();
    void groupClicked();
    // A row's text changed (typing, the keypad).
    void rowEdited(int row, const QString &text);
    // A member was picked for a free return: `refill` is the new RefundInput.
    void memberPicked(const RefundInput &refill);

    // ---- settling
    // `overRefundAccepted`: the cashier has answered the question of Settle::Ask.
    Settle checkOut(bool isPrint, Returns::RefundSettlement *result,
                    bool overRefundAccepted = false);
    // The cashier wants to check the amounts after Settle::Ask: row 1 takes the focus.
    void overRefundDeclined();

    // "focus first row": row 1, or row 2 when row 1 is hidden. A tender picks the row
    // that holds it (row 2 when row 1 holds another).
    int rowFor(int tender = CheckoutRules::NoTender) const;

private:
    Row &row(int r) { return r == 1 ? row1 : row2; }
    const Row &row(int r) const { return r == 1 ? row1 : row2; }
    Money amount(int r) const { return row(r).amount; }
    void setRow(int r, Money v);
    // The entry takes `text` as if the cashier typed it.
    void setRowText(int r, const QString &text);
    void setRowIfDiffers(int r, Money v);
    void fillJoined();
    void fill(int changed);
    void refuse(const QString &text);
    void focusFirst() { focusRequest = rowFor(); }
    void focusTender(int tender) { focusRequest = rowFor(tender); }
};
