#pragma once

// The checkout's tender arithmetic and the questions it puts to the cashier, as plain
// functions of their inputs in Money. The tender state (CheckoutTender) keeps the rows
// and the chosen tenders; it asks these what to fill in and what to ask, and the window
// side asks the question.

#include "money.h"

#include <QString>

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

    bool asks() const { return kind != None; }
    static Question banner(const QString &text, int severity = 2);
    static Question alert(const QString &text);
    static Question confirm(const QString &text, const QString &ok, const QString &cancel);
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
