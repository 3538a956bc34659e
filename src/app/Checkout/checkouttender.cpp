/*
 * Keeps the state of a bill being paid: two entry rows, the chosen mark and look of each tender,
 * and the received and change amounts worked out from the rows. Clicks and typed text change the
 * rows, the amounts are recomputed, and stateChanged tells the window to show the result. Writing
 * an entry runs its rule, which may write the other entry, so handlers that set several things put
 * them between holdRules and releaseRules. configure comes before loadCheckoutInput, because the
 * default tender and the rounding depend on it. checkOut then asks the remaining questions, and
 * settlementState copies out what was agreed.
 */
#include "checkouttender.h"

#include "checkoutrulesapp.h"

#include "AppProperty.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "settings/shopsettings.h"

#include <QWidget>
#include <QtDebug>

#include <algorithm>

using namespace CheckoutRules;
using TenderRules::Question;

namespace {

const Money kZero;

} // namespace

CheckoutTender::CheckoutTender(QObject *parent) : QObject(parent)
{
    row1 = Row(Cash);
    row2 = Row(BankCard);
    faReceAmt = receAmt = givechangeAmt = kZero;
    for (Look &l : m_look)
        l = Look::Plain;
}

// Sets the three optional buttons' looks outright, whatever they were. Called after a bill is
// loaded, it would wipe a Chosen look while the tender's flag in m_chosen stayed set.
void CheckoutTender::configure(bool chainEdition, int memberStore, int allowMemberOwe,
                               int fractionRule)
{
    chain = chainEdition;
    // The chain edition settles by cash and bank card only: no stored value.
    isMemberStore = chain ? 0 : memberStore;
    isAllowMemberOW = allowMemberOwe;
    fraction = fractionRule;
    m_look[StoredValue] = isMemberStore == 1 ? Look::Plain : Look::Closed;
    m_look[Alipay] = !chain && ShopSettings::current().alipay() == 1 ? Look::Plain : Look::Closed;
    m_look[WeChatPay] =
        !chain && ShopSettings::current().weChatPay() == 1 ? Look::Plain : Look::Closed;
}

// ---------------------------------------------------------------- small helpers

bool CheckoutTender::chosen(int code) const
{
    // A code outside Cash to WeChatPay, such as an unset tender, counts as not chosen instead of
    // reading past the array.
    return code >= Cash && code <= WeChatPay && m_chosen[code];
}

CheckoutTender::Look CheckoutTender::look(int code) const
{
    return code >= Cash && code <= WeChatPay ? m_look[code] : Look::Plain;
}

bool CheckoutTender::anyTenderChosen() const
{
    for (int code = Cash; code <= WeChatPay; ++code) {
        if (m_chosen[code])
            return true;
    }
    return false;
}

// An out-of-range code lands on the nearest slot: 9 would write slot 5. Callers that cannot vouch
// for the code check its range first, as choose and unchoose do.
bool &CheckoutTender::flag(int code)
{
    return m_chosen[std::clamp(code, 0, 5)];
}

CheckoutTender::Look &CheckoutTender::lookRef(int code)
{
    return m_look[std::clamp(code, 0, 5)];
}

bool CheckoutTender::hasButton(int code) const
{
    // The chain edition's tender column has no stored-value or mobile-payment buttons.
    return !(chain && (code == Alipay || code == WeChatPay || code == StoredValue));
}

void CheckoutTender::choose(int code)
{
    if (code < Cash || code > WeChatPay)
        return;
    flag(code) = true;
    lookRef(code) = Look::Chosen;
}

// A look goes back to Plain only from Chosen, so a Closed button stays Closed when
// initDefaultPayType unchooses every code.
void CheckoutTender::unchoose(int code)
{
    if (code < Cash || code > WeChatPay)
        return;
    flag(code) = false;
    if (lookRef(code) == Look::Chosen)
        lookRef(code) = Look::Plain;
}

// The kept tender is the one that survives when a third tender is clicked into a full combination,
// see replacePayTypeRow. Both fields move together here; takeOutOfCombination moves payTypeNo
// alone.
void CheckoutTender::setKept(int code)
{
    payTypeNo = code;
    keptTender = code;
}

Money CheckoutTender::entryAmount(int entry) const
{
    return (entry == 1 ? row1 : row2).amount;
}

void CheckoutTender::setEntryText(int entry, const QString &text)
{
    Row &r = row(entry);
    if (r.shows(text))
        return; // an unchanged text starts no rule, as with a line edit
    // The row is changed before its rule runs, so the rule reads the new amount. While the entry
    // is held the text is stored but no rule follows, and the holder has to recompute the totals.
    r.type(text);
    if (m_held[entry] == 0)
        onEntryEdited(entry);
}

void CheckoutTender::setEntry(int entry, Money amount)
{
    Row &r = row(entry);
    // Besides saving work, this ends chains of rules: a write that changes nothing on screen
    // starts no further rule.
    if (r.shows(amount))
        return;
    r.write(amount);
    if (m_held[entry] == 0)
        onEntryEdited(entry);
}

// Compares amounts, not what the entry shows, so the cashier's own text stands when it already
// comes to the wanted amount.
void CheckoutTender::setEntryIfDiffers(int entry, Money amount)
{
    if (entryAmount(entry) != amount)
        setEntry(entry, amount);
}

// A tender that is not in row 1 is taken to be in row 2, without checking. For NoTender the answer
// is the first row on screen.
int CheckoutTender::entryOf(int code) const
{
    if (code != NoTender)
        return row1.tender == code ? 1 : 2;
    return row1.shown ? 1 : 2;
}

void CheckoutTender::focusShown()
{
    emit focusEntry(entryOf());
}

void CheckoutTender::oneTenderRefusal()
{
    ask(TenderRules::oneTenderRefusal());
    focusShown();
}

// Common end of the button handlers that called holdRules. Held writes skip onEntryEdited, which
// otherwise recomputes the received and change amounts, so that is made up for here before the
// window is told.
void CheckoutTender::finishButton()
{
    releaseRules();
    updateReceAmtRow();
    calTotalAndChangeAmt();
    emit stateChanged();
}

int CheckoutTender::ask(const Question &q)
{
    // Nothing to ask counts as a go-ahead. Banners and alerts give 0 through askCashier, so a 1
    // from a question that was really put means the cashier confirmed it.
    if (!q.asks())
        return 1;
    if (q.kind == Question::Confirm)
        emit stateChanged(); // the cashier sees what the question is about
    return askCashier(q, promptParent);
}

// ---------------------------------------------------------------- rows and amounts

void CheckoutTender::calTotalAndChangeAmt()
{
    const Money received = entryAmount(1) + entryAmount(2);
    givechangeAmt = TenderRules::change(received, totalAmt);
    receAmt = received;
}

void CheckoutTender::updateReceAmtRow()
{
    receRowShown = row1.shown && row2.shown;
}

// Tenders the shop does not offer are skipped: setting their look to Plain here would make a
// Closed button appear open.
void CheckoutTender::resetPayButtons()
{
    unchoose(Cash);
    unchoose(BankCard);
    if (isMemberStore != 0) {
        flag(StoredValue) = false;
        lookRef(StoredValue) = Look::Plain;
    }
    if (ShopSettings::current().alipay() == 1 && hasButton(Alipay)) {
        flag(Alipay) = false;
        lookRef(Alipay) = Look::Plain;
    }
    if (ShopSettings::current().weChatPay() == 1 && hasButton(WeChatPay)) {
        flag(WeChatPay) = false;
        lookRef(WeChatPay) = Look::Plain;
    }
}

// `shown` is left out on purpose of the exchange: visibility belongs to the position, not to the
// tender. The fields are swapped directly, so no entry rule runs.
void CheckoutTender::swapPayTypeRows()
{
    std::swap(row1.tender, row2.tender);
    std::swap(row1.amount, row2.amount);
    std::swap(row1.typed, row2.typed);
}

// Puts the rows in their fixed order, then divides the total between them. Stored value belongs in
// row 1, mobile payment in row 2, and cash goes before the bank card: Alipay and Cash become Cash
// and Alipay, BankCard and StoredValue become StoredValue and BankCard. Other methods rely on
// stored value being in row 1.
void CheckoutTender::orderAndFill()
{
    const Tender t1 = row1.tender;
    const Tender t2 = row2.tender;
    if (t1 == Alipay || t1 == WeChatPay || t2 == StoredValue || (t1 == BankCard && t2 == Cash))
        swapPayTypeRows();

    // The split goes by the chosen flags, so callers must choose the new tender before they get
    // here.
    const TenderRules::Split split = TenderRules::fillCombination(
        m_chosen[StoredValue], m_chosen[Cash], totalAmt, clientBalance, cashInputAmt);
    setEntry(1, split.entry1);
    setEntry(2, split.entry2);
}

// Expects one row to be hidden. The new tender goes into row 2 when row 1 is in use, else into row
// 1: with the bank card alone in row 2, a click on cash fills row 1.
void CheckoutTender::addPayTypeRow(int code)
{
    (row1.shown ? row2 : row1).tender = Tender(code);
    choose(code);
    row1.shown = row2.shown = true;
    orderAndFill();
}

// For a combination whose two rows are both taken. With StoredValue and Cash in the rows and Cash
// kept, a click on the bank card puts BankCard in row 1, and orderAndFill then swaps the rows to
// Cash and BankCard.
void CheckoutTender::replacePayTypeRow(int code)
{
    resetPayButtons();
    choose(payTypeNo);
    // The new tender takes the row of the tender that is not kept.
    (row1.tender == keptTender ? row2 : row1).tender = Tender(code);
    choose(code);
    orderAndFill();
}

// The tender that remains takes the whole total: from cash 30 and bank card 50, removing cash
// leaves the bank card with 80. isGroupPay is untouched, so the combination stays open with one
// row and the next new tender adds a second.
void CheckoutTender::removePayTypeRow(int code)
{
    unchoose(code);
    (row1.tender == code ? row1 : row2).shown = false;
    if (!row1.shown) {
        setEntry(1, kZero);
        setEntry(2, totalAmt);
    } else {
        setEntry(1, totalAmt);
        setEntry(2, kZero);
    }
    // The kept tender may be the one just removed, so it is chosen again: the first tender still
    // chosen in this order, with stored value as the last resort.
    if (m_chosen[Cash])
        setKept(Cash);
    else if (m_chosen[BankCard])
        setKept(BankCard);
    else if (m_chosen[Alipay])
        setKept(Alipay);
    else if (m_chosen[WeChatPay])
        setKept(WeChatPay);
    else
        setKept(StoredValue);
}

// Swaps one mobile payment for the other in its row. No entry is written, so the amount passes to
// the new tender as it stands. With both rows shown the mobile tender is in row 2, where
// orderAndFill put it.
void CheckoutTender::switchOnlinePayType(int code)
{
    const int other = code == Alipay ? WeChatPay : Alipay;
    unchoose(other);
    (row2.shown ? row2 : row1).tender = Tender(code);
    choose(code);
}

// Closing a combination leaves one tender with the whole total, normally row 1's. With a total of
// 80 and a balance of 30, stored value in row 1 cannot do that, so row 2's tender takes the 80.
void CheckoutTender::leaveGroupPay()
{
    const Money T = totalAmt;
    if (m_chosen[StoredValue] && T > clientBalance) {
        // Stored value cannot pay alone: the other tender pays everything.
        unchoose(StoredValue);
        setEntry(2, T);
        setEntry(1, kZero);
        row1.shown = false;
        const int code = row2.tender;
        switch (code) {
        case Cash:
        case BankCard:
        case Alipay:
            choose(code);
            setKept(code);
            break;
        case StoredValue:
            choose(StoredValue);
            break;
        default:
            choose(WeChatPay);
            setKept(WeChatPay);
            break;
        }
    } else {
        row2.shown = false;
        resetPayButtons();
        choose(row1.tender);
        setEntry(1, T);
        setEntry(2, kZero);
    }
}

// `entry` must be 1 or 2, as 3 - entry names the other row, which is hidden and set to zero.
// Earlier tenders are not unchosen here, so callers clear the buttons first.
void CheckoutTender::takeAlone(int code, int entry, Money amount)
{
    row(entry).tender = Tender(code);
    row(entry).shown = true;
    row(3 - entry).shown = false;
    setEntry(1, entry == 1 ? amount : kZero);
    setEntry(2, entry == 2 ? amount : kZero);
    choose(code);
    setKept(code);
}

// Drops any combination and puts the whole total on cash in row 1. This is the way out when a
// shortfall split is left on screen with no tender chosen.
void CheckoutTender::backToCash()
{
    holdRules();
    resetPayButtons();
    takeAlone(Cash, 1, totalAmt);
    isGroupPay = false;
    groupLook = Look::Plain;
    releaseRules();
    updateReceAmtRow();
    calTotalAndChangeAmt();
    emit focusEntry(1);
    emit stateChanged();
}

// ---------------------------------------------------------------- the entries' rules

void CheckoutTender::entryEdited(int entry, const QString &text)
{
    if (entry != 1 && entry != 2)
        return;
    if (locked) {
        emit stateChanged(); // the entry shows the amount taken again
        return;
    }
    setEntryText(entry, text);
    emit stateChanged();
}

// Snapshot of what the entry rules look at. It is taken after the row was written, so `typed` is
// already the new amount, not the one before the edit.
TenderRules::Entries CheckoutTender::entries(int entry) const
{
    TenderRules::Entries e;
    e.typed = entryAmount(entry);
    e.total = totalAmt;
    e.balance = clientBalance;
    e.cashTyped = cashInputAmt;
    e.row1StoredValue = row1.tender == StoredValue;
    e.row1Cash = row1.tender == Cash;
    e.row2Cash = row2.tender == Cash;
    e.row1Shown = row1.shown;
    e.row2Shown = row2.shown;
    e.cashChosen = m_chosen[Cash];
    e.storedValueChosen = m_chosen[StoredValue];
    e.combination = isGroupPay;
    return e;
}

void CheckoutTender::apply(const TenderRules::EntryRule &rule, Money typed)
{
    using W = TenderRules::EntryWrite;
    // The amount is remembered beyond this edit: cashClicked offers it again for cash alone, and
    // orderAndFill and the chain combination divide the total by it.
    if (rule.keepsCash)
        cashInputAmt = typed;
    // The kinds differ in when they leave an entry alone: Always when it already shows the amount,
    // IfOtherAmount when its value is equal however it was typed, Clear when it reads exactly 0.
    for (const W &w : rule.writes) {
        switch (w.when) {
        case W::Always:
            setEntry(w.entry, w.amount);
            break;
        case W::IfOtherAmount:
            setEntryIfDiffers(w.entry, w.amount);
            break;
        case W::Clear:
            if (!row(w.entry).shows(QStringLiteral("0")))
                setEntry(w.entry, w.amount);
            break;
        }
    }
}

void CheckoutTender::onEntryEdited(int entry)
{
    // The other entry's rule is held off while this one writes into it.
    const int other = 3 - entry;
    // A counter rather than a flag, because a rule that writes its own entry comes back in here,
    // and the inner call must not lift the outer one's hold.
    ++m_held[other];
    const TenderRules::Entries e = entries(entry);
    apply(entry == 1 ? TenderRules::entry1Edited(e) : TenderRules::entry2Edited(e), e.typed);
    calTotalAndChangeAmt();
    --m_held[other];
}

// ---------------------------------------------------------------- tender buttons

void CheckoutTender::cashClicked()
{
    if (locked)
        return;
    // Cash alone pays what was typed into it before, else the total.
    // Taken out of a combination short of stored value it lets go before the question and
    // takes the rest back on a cancel.
    tenderClicked({Cash, 1, cashInputAmt > kZero ? cashInputAmt : totalAmt, BankCard, true});
}

void CheckoutTender::bankClicked()
{
    if (locked)
        return;
    // The bank card alone stands in the second row.
    tenderClicked({BankCard, 2, totalAmt, Cash, false});
}

void CheckoutTender::onlineClicked(int code)
{
    if (locked || (code != Alipay && code != WeChatPay))
        return;
    const int other = code == Alipay ? WeChatPay : Alipay;
    const bool opened = (code == Alipay ? ShopSettings::current().alipay()
                                        : ShopSettings::current().weChatPay()) == 1;
    if (!opened) {
        if (ask(TenderRules::mobilePaymentIntroduction()) == 1)
            emit backOfficeRequested();
        focusShown();
        emit stateChanged();
        return;
    }
    // The two mobile payments replace each other in a combination. Left to tenderClicked, a click
    // on WeChatPay with Cash and a kept Alipay would push out Cash and leave both mobile payments
    // side by side.
    if (isGroupPay && m_chosen[other]) {
        switchOnlinePayType(code);
        emit stateChanged();
        return;
    }
    tenderClicked({code, 1, totalAmt, Cash, false});
}

// Outside a combination the clicked tender replaces the current one, and clicking the chosen
// tender again does nothing. Inside one, a new tender fills the free row or takes the place of the
// one not kept; a chosen tender is taken out, unless it is the only row left, which is refused.
void CheckoutTender::tenderClicked(const Button &b)
{
    if (!isGroupPay) {
        if (m_chosen[b.code])
            return;
        holdRules();
        resetPayButtons();
        takeAlone(b.code, b.aloneEntry, b.aloneAmount);
        emit focusEntry(entryOf(b.code));
    } else if (!m_chosen[b.code]) {
        holdRules();
        if (!row1.shown || !row2.shown)
            addPayTypeRow(b.code);
        else
            replacePayTypeRow(b.code);
        choose(b.code);
        setKept(b.code);
        emit focusEntry(entryOf(b.code));
    } else if (!row1.shown || !row2.shown) {
        holdRules();
        oneTenderRefusal();
    } else {
        holdRules();
        // On a refusal the combination stays as it was. The hold must be released here because
        // this path leaves before finishButton.
        if (!takeOutOfCombination(b)) {
            releaseRules();
            emit focusEntry(1);
            emit stateChanged();
            return;
        }
    }
    finishButton();
}

bool CheckoutTender::takeOutOfCombination(const Button &b)
{
    // A tender that lets go first shows unchosen while the question is asked and takes the
    // rest back on a cancel; the others stay chosen until the stand-in is taken, and a
    // cancel leaves the combination untouched.
    if (b.letsGoFirst)
        unchoose(b.code);
    const Money T = totalAmt;
    const Money B = clientBalance;
    // Without stored value, or when the balance covers the total, the remaining tender can pay
    // everything. Otherwise someone has to pay what the balance lacks: with a total of 100 and a
    // balance of 60, taking out cash means asking whether the bank card should step in.
    if (!m_chosen[StoredValue] || T <= B) {
        removePayTypeRow(b.code);
        return true;
    }
    const int answer =
        ask(TenderRules::shortfallQuestion(tenderName(b.standIn) + QStringLiteral("支付")));
    if (answer != 1 && !b.letsGoFirst)
        return false;
    emit focusEntry(1);
    const TenderRules::Split split = TenderRules::storedValueShortfall(T, B);
    setEntry(1, split.entry1);
    setEntry(2, split.entry2);
    // After a cancel only a tender that let go first gets here, and it becomes its own taker, so
    // choose gives back the mark it lost above.
    const int taker = answer == 1 ? b.standIn : b.code;
    row2.tender = Tender(taker);
    choose(taker);
    if (answer == 1) {
        payTypeNo = taker; // the name stays the kept tender's
        unchoose(b.code);
    }
    return true;
}

void CheckoutTender::groupPayClicked()
{
    if (locked)
        return;
    qInfo().noquote() << "组合支付：" << isGroupPay;
    if (isGroupPay) {
        groupLook = Look::Plain;
        isGroupPay = false;
        if (row1.shown && row2.shown)
            leaveGroupPay(); // with the entries' rules live
        focusShown();
        updateReceAmtRow();
        calTotalAndChangeAmt();
        emit stateChanged();
        return;
    }
    // Outside the chain edition, opening a combination changes just the switch: the single row
    // stays, and the next tender clicked adds the second.
    groupLook = Look::Chosen;
    isGroupPay = true;
    holdRules();
    if (chain) {
        // The chain edition combines exactly cash and bank card.
        choose(Cash);
        choose(BankCard);
        row1.shown = row2.shown = true;
        row1.tender = Cash;
        row2.tender = BankCard;
        // Cash typed earlier is kept and the bank card takes the rest, never below zero. For a
        // total of 80, typed cash of 30 gives 30 and 50, typed cash of 100 gives 100 and 0, and no
        // typed cash gives 80 and 0.
        const Money T = totalAmt;
        const Money C = cashInputAmt;
        setEntry(1, C > kZero ? C : T);
        setEntry(2, C > kZero ? std::max(T - C, kZero) : kZero);
    }
    finishButton();
}

// ---------------------------------------------------------------- member and stored value

void CheckoutTender::loadCheckoutInput(const CheckoutInput &input)
{
    // Arrears stay in the raw balance, while the balance used for paying stops at zero: -20 is
    // kept as -20 and 0. Settlement receives both.
    if (input.hasMember()) {
        clientBalanceRaw = input.signedBalance();
        clientBalance = std::max(clientBalanceRaw, kZero);
    }
    // From here on the bill is the rounded amount; the fraction is kept apart for settlementState.
    const DueRounding due = roundDue(input.amountDue, fraction);
    faReceAmt = due.amount;
    fractionAmt = due.fraction;
    billType = input.billType;
    totalAmt = due.amount;
    clientId = input.memberId;
    clientCode = input.memberCode;
    clientName = input.memberName;
    if (input.hasMember())
        isMember = true;
    holdRules();
    initDefaultPayType();
    releaseRules();
    emit stateChanged();
}

// Callers hold the entry rules around this call and release them afterwards, which keeps the hold
// balanced on the early return too.
void CheckoutTender::initDefaultPayType()
{
    // A refill starts from no chosen tender, so that no tender stays chosen without its
    // row on screen.
    for (int code = Cash; code <= WeChatPay; ++code)
        unchoose(code);

    const Money T = totalAmt;
    const Money B = clientBalance;
    const TenderRules::DefaultTender plan =
        TenderRules::defaultTender(isMember, isMemberStore, T, B);
    if (plan == TenderRules::DefaultTender::Shortfall) {
        // The split is shown; no tender is chosen until the cashier answers.
        row1.shown = true;
        setEntry(1, B);
        emit focusEntry(1);
        row1.tender = StoredValue;
        row2.tender = Cash;
        setEntry(2, TenderRules::storedValueShortfall(T, B).entry2);
        row2.shown = true;
        // Only the looks are set to Chosen here, not the flags. anyTenderChosen therefore stays
        // false while the question is open, which is how checkOut, shortfallClosed and topUpGone
        // recognise an unanswered split.
        groupLook = Look::Chosen;
        lookRef(Cash) = Look::Chosen;
        lookRef(StoredValue) = Look::Chosen;
        isGroupPay = true;
        setKept(Cash);
        if (!skipShortfallQuestion) {
            emit stateChanged();
            emit shortfallQuestionRequested(false);
            return;
        }
        // Reached when shortfallCombine runs this again with the question skipped: the cashier has
        // agreed, so the looks get their flags.
        flag(Cash) = true;
        flag(StoredValue) = true;
    } else {
        bool toppingUp = false;
        // Apart from a balance that covers the bill, every remaining case falls to cash, even when
        // the cashier goes for a top-up.
        if (plan == TenderRules::DefaultTender::EmptyBalance && isInitialised &&
            ask(TenderRules::noBalanceQuestion()) == 1) {
            toppingUp = true;
            emit topUpRequested(true);
        }
        takeAlone(plan == TenderRules::DefaultTender::StoredValue ? StoredValue : Cash, 1, T);
        if (!toppingUp) // the top-up form keeps the focus
            emit focusEntry(1);
    }
    updateReceAmtRow();
    calTotalAndChangeAmt();
}

// The click depends on the balance: it pays alone when it covers the total, is combined with the
// kept tender when it covers a part, and leads to a top-up offer when it is empty. If stored value
// is already chosen the click takes it out, or is refused when it is the combination's only row.
void CheckoutTender::valueCardClicked()
{
    if (locked)
        return;
    const Money T = totalAmt;
    const Money B = clientBalance;
    if (isMemberStore == 0) {
        ask(TenderRules::storedValueSwitchedOff());
        emit focusEntry(row2.shown ? 2 : 1);
        emit stateChanged();
        return;
    }
    if (!isMember) {
        emit memberPickerRequested();
        return;
    }
    holdRules();
    if (m_chosen[StoredValue]) {
        if (row2.shown) {
            unchoose(StoredValue);
            removePayTypeRow(StoredValue);
        } else if (isGroupPay) {
            ask(TenderRules::oneTenderRefusal());
            emit focusEntry(row2.shown ? 2 : 1);
        }
    } else if (B > kZero && B < T) {
        if (!skipShortfallQuestion) {
            // The window answers later through one of the shortfall methods, so the hold cannot
            // stay on until then. No row has been changed yet, and a closed question leaves the
            // earlier choice standing.
            releaseRules();
            emit stateChanged();
            emit shortfallQuestionRequested(true);
            return;
        }
        row1.shown = row2.shown = true;
        resetPayButtons();
        choose(StoredValue);
        // The kept tender stays for the rest. With cash alone in row 1, stored value first goes
        // into row 2, and orderAndFill then swaps the two so that stored value leads.
        replacePayTypeRow(StoredValue);
        emit focusEntry(1);
        groupLook = Look::Chosen;
        isGroupPay = true;
        choose(StoredValue);
        row1.tender = StoredValue;
        setKept(StoredValue);
        emit focusEntry(entryOf(StoredValue));
    } else if (B >= T && B > kZero) {
        resetPayButtons();
        takeAlone(StoredValue, 1, T);
        emit focusEntry(entryOf(StoredValue));
    } else {
        // An empty balance (arrears count as empty).
        if (ask(TenderRules::noBalanceQuestion()) == 1)
            emit topUpRequested(false);
        else
            emit focusEntry(1);
    }
    finishButton();
}

void CheckoutTender::refillForMember(const CheckoutInput &refill)
{
    unchoose(Cash);
    unchoose(BankCard);
    row1.shown = row2.shown = true;
    loadCheckoutInput(refill);
    // Comes after the load, which sets clientName to the chosen member.
    ask(Question::banner(
        QStringLiteral("选中会员") + clientName + QStringLiteral("，已按会员折扣调整"), 1));
}

void CheckoutTender::refillAfterCoupons(const CheckoutInput &refill)
{
    // loadCheckoutInput holds and releases the rules once more inside this pair, so holds have to
    // nest. The entries are zeroed so that no amount from before the coupons is carried into the
    // new total.
    holdRules();
    unchoose(Cash);
    unchoose(BankCard);
    setEntry(1, kZero);
    setEntry(2, kZero);
    givechangeAmt = receAmt = kZero;
    row1.shown = row2.shown = true;
    isInitialised = false; // no top-up offer from here on
    loadCheckoutInput(refill);
    releaseRules();
    emit stateChanged();
}

void CheckoutTender::shortfallTopUp()
{
    emit topUpRequested(true);
}

void CheckoutTender::shortfallCombine(bool fromValueButton)
{
    // Runs the path that asked once more, this time straight into its combining branch. The flag
    // must drop again afterwards, or the next shortfall would be combined without asking.
    skipShortfallQuestion = true;
    if (fromValueButton) {
        valueCardClicked();
    } else {
        holdRules();
        initDefaultPayType();
        releaseRules();
    }
    skipShortfallQuestion = false;
    emit stateChanged();
}

void CheckoutTender::shortfallClosed(bool fromValueButton)
{
    // After the default choice the split stands on screen with no tender chosen: the
    // whole total goes back to cash. After the stored-value button the earlier choice
    // stays, if there is one.
    if (!fromValueButton || !anyTenderChosen()) {
        backToCash();
        return;
    }
    updateReceAmtRow();
    calTotalAndChangeAmt();
    emit stateChanged();
}

// A missing balance counts as zero. Only the balance changes here; rows and chosen tenders stay as
// they are.
void CheckoutTender::topUpSaved(std::optional<Money> balance)
{
    clientBalanceRaw = balance.value_or(kZero);
    clientBalance = std::max(clientBalanceRaw, kZero);
    emit stateChanged();
}

// With no tender chosen the split is still unanswered, so cash takes the total; otherwise the
// current choice stands.
void CheckoutTender::topUpGone()
{
    if (!anyTenderChosen())
        backToCash();
}

// ---------------------------------------------------------------- settlement

bool CheckoutTender::confirmLargeChange()
{
    const Question q = TenderRules::largeChangeQuestion(entryAmount(2) + entryAmount(1), totalAmt);
    if (!q.asks() || ask(q) == 1)
        return true;
    emit focusEntry(1);
    return false;
}

// Zero unless the tender is chosen. A chosen tender that is not in row 1 must be in row 2.
Money CheckoutTender::onlineAmount(int code) const
{
    if (!chosen(code))
        return kZero;
    return row1.tender == code ? entryAmount(1) : entryAmount(2);
}

CheckoutTender::Settle CheckoutTender::checkOut()
{
    const Money total = totalAmt;
    const int settleEntry = row2.shown ? 2 : 1;
    const Question refusal = TenderRules::settlementRefusal(total, isChecking, anyTenderChosen());
    if (refusal.asks()) {
        ask(refusal);
        if (!total.isNegative()) // the running settlement, or the split awaiting an answer
            emit focusEntry(settleEntry);
        return Settle::Refused;
    }
    // Set before the questions below, so that a second settle while one is open is turned down by
    // settlementRefusal. Each refusal from here on must clear it again, or the bill could no
    // longer be settled; on Go it stays set.
    isChecking = true;

    const bool needsNet = m_chosen[StoredValue] ||
                          (m_chosen[Alipay] && ShopSettings::current().alipayType() != 3) ||
                          m_chosen[WeChatPay];
    if (needsNet && !HttpClient::getNetIsConnection()) {
        ask(TenderRules::networkRefusal(m_chosen[StoredValue]));
        emit focusEntry(1);
        isChecking = false;
        return Settle::Refused;
    }
    if (!confirmLargeChange()) {
        isChecking = false;
        return Settle::Refused;
    }

    holdRules();
    // An entry the cashier emptied shows 0.
    for (Row *r : {&row1, &row2}) {
        if (r->typed && r->typed->isEmpty())
            r->type(QStringLiteral("0"));
    }
    releaseRules();
    emit stateChanged();

    const Money received = receAmt;
    // What the member would have left after this payment. Stored value is in row 1, so a balance
    // of 60 with 60 entered leaves 0; if it is not chosen, the whole balance is left.
    const Money left = m_chosen[StoredValue] ? clientBalance - entryAmount(1) : clientBalance;
    const Question underpaid = TenderRules::underpaidQuestion(
        total, received, !clientId.trimmed().isEmpty(), isAllowMemberOW != 0, left);
    // A banner means the underpayment is refused outright; a confirm lets the cashier decide, and
    // any answer but 1 stops the settlement.
    if (underpaid.kind == Question::Banner) {
        ask(underpaid);
        emit focusEntry(settleEntry);
        isChecking = false;
        return Settle::Refused;
    }
    if (underpaid.kind == Question::Confirm) {
        const int answer = ask(underpaid);
        if (answer == 0)
            emit focusEntry(settleEntry);
        if (answer != 1) {
            isChecking = false;
            return Settle::Refused;
        }
    }
    // Goes by the amount, not the mark alone: a chosen mobile payment with nothing in its row
    // needs no payment window.
    if (onlineAmount(Alipay) > kZero || onlineAmount(WeChatPay) > kZero)
        return Settle::OnlinePayment; // the payment window releases isChecking
    return Settle::Go;
}

// A plain copy of the current state. The received and change amounts are those last computed by
// calTotalAndChangeAmt, not worked out anew from the entries.
CheckoutRules::SettlementState CheckoutTender::settlementState() const
{
    SettlementState s;
    s.entry1 = entryAmount(1);
    s.entry2 = entryAmount(2);
    s.tender1 = row1.tender;
    s.tender2 = row2.tender;
    s.isCash = m_chosen[Cash];
    s.isBank = m_chosen[BankCard];
    s.isValueCard = m_chosen[StoredValue];
    s.isAlipay = m_chosen[Alipay];
    s.isWechatPay = m_chosen[WeChatPay];
    s.total = totalAmt;
    s.received = receAmt;
    s.change = givechangeAmt;
    s.clientBalance = clientBalance;
    s.clientBalanceRaw = clientBalanceRaw;
    s.fractionAmt = fractionAmt;
    return s;
}
