#pragma once

// The checkout's tender arithmetic and the questions it puts to the cashier, as plain
// functions of their inputs in Money. The tender state (TenderState) keeps the rows
// and the chosen tenders; it asks these what to fill in and what to ask, and the window
// side asks the question.

#include "money.h"

#include <QString>

#include <vector>

namespace TenderRules {

// What to put to the cashier: nothing, a refusal banner, a message, or a question with
// two answers. A confirm goes on with what was asked about on `ok` (answer 1) and stops
// on `cancel` (answer 0) or when closed.
struct Question
{
    enum Kind
    {
        None,
        Banner,
        Alert,
        Confirm,
    };
    Kind kind = None;
    int severity = 2; // of a banner
    QString text;
    QString ok;
    QString cancel;
    // `ok` moves money: `cancel` is the answer a Return gives.
    bool cancelByDefault = false;

    bool asks() const { return kind != None; }
    static Question banner(const QString &text, int severity = 2);
    static Question alert(const QString &text);
    static Question confirm(const QString &text, const QString &ok, const QString &cancel);
    // A confirm whose `ok` moves money.
    static Question moneyConfirm(const QString &text, const QString &ok, const QString &cancel);
};

// The two rows of a combination.
struct Split
{
    Money entry1;
    Money entry2;
};

// The rows after a tender joined a combination: stored value first, at most the balance,
// with cash typed earlier kept; typed cash first and the rest after it; else the whole
// total in row 1.
Split fillCombination(bool storedValue, bool cash, Money total, Money balance, Money cashTyped);

// The rows when stored value cannot pay alone: the balance, and the rest for the other
// tender.
Split storedValueShortfall(Money total, Money balance);

// The tender the checkout opens with for a bill.
enum class DefaultTender
{
    Cash,         // a guest, or a shop without stored value
    EmptyBalance, // cash; the member has nothing stored (arrears count as empty)
    StoredValue,  // the balance pays the whole
    Shortfall,    // the balance pays part: the split is shown and the cashier asked
};
DefaultTender defaultTender(bool member, int memberStore, Money total, Money balance);

// ---- the two entries of the checkout
// When the cashier types into an entry, its rule fills the other one (or takes back what
// went past the amount due or the balance). The rule says what to write; the checkout
// writes it, and a write into the entry being typed runs that entry's rule again with
// what was written.

// What an entry's rule looks at.
struct Entries
{
    Money typed;                  // what the edited entry reads now
    Money total;                  // the amount due
    Money balance;                // the member's stored value, never below 0
    Money cashTyped;              // the cash the cashier typed earlier, 0 when none
    bool row1StoredValue = false; // row 1 is the stored value
    bool row1Cash = false;        // row 1 is cash
    bool row2Cash = false;        // row 2 is cash
    bool row1Shown = true;
    bool row2Shown = true;
    bool cashChosen = false;
    bool storedValueChosen = false;
    bool combination = false;
};

// One write into an entry.
struct EntryWrite
{
    enum When
    {
        Always,
        IfOtherAmount, // only when the entry reads another amount
        Clear,         // 0, unless the entry shows a bare "0" already
    };
    int entry = 1;
    Money amount;
    When when = Always;

    bool operator==(const EntryWrite &o) const
    {
        return entry == o.entry && amount == o.amount && when == o.when;
    }
};

struct EntryRule
{
    bool keepsCash = false;         // the typed amount becomes the cash typed
    std::vector<EntryWrite> writes; // in this order
};

// Entry 1 was typed into (row 1's tender).
EntryRule entry1Edited(const Entries &e);
// Entry 2 was typed into.
EntryRule entry2Edited(const Entries &e);

// The received total less the amount due; negative while underpaid.
Money change(Money received, Money due);

// ---- the questions
Question oneTenderRefusal();
// Taking a tender away while stored value cannot pay alone; `ok` names the tender that
// then pays the rest ("银联卡支付", "现金支付").
Question shortfallQuestion(const QString &ok);
Question noBalanceQuestion();
Question mobilePaymentIntroduction();
Question storedValueSwitchedOff();

// Before anything else of a settlement: a total below 0, a settlement already running, no
// tender chosen.
Question settlementRefusal(Money total, bool checking, bool anyTender);
// A settlement that needs the network (stored value, or a mobile payment) without it.
Question networkRefusal(bool storedValue);
// Received 100 or more above the amount due: go on only when the cashier says so.
Question largeChangeQuestion(Money received, Money due);
// Received less than the amount due: refused for a guest, where the shop allows no
// debt, or while stored value is left (`balanceLeft`); else the member may owe it.
Question underpaidQuestion(Money total, Money received, bool member, bool allowOwe,
                           Money balanceLeft);

} // namespace TenderRules
