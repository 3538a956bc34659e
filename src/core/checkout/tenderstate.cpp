/*
 * Keeps the state behind the settlement dialog: two tender rows with their amounts, the chosen
 * tenders and their button looks, the member's balance and the progress of a settlement. Each
 * click or edit changes that state and queues requests, which take() hands over and empties; a
 * question parks its continuation in m_pending until answer() runs it. Writing an entry runs its
 * rule unless m_held blocks it, so code that sets both rows together brackets the writes with
 * holdRules and releaseRules. Those two must stay paired, also across a question, where the
 * release belongs to the continuation.
 */
#include "checkout/tenderstate.h"

#include "settings/shopsettings.h"

#include <QtDebug>

#include <algorithm>

using namespace CheckoutRules;
using TenderRules::Question;

namespace {

const Money kZero;

} // namespace

TenderState::TenderState()
{
    for (Look &l : m_look)
        l = Look::Plain;
}

void TenderState::configure(bool chainEdition, int memberStore, int allowMemberOwe,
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

bool TenderState::chosen(int code) const
{
    // The range test comes first because the code is used as an index; NoTender and unknown codes
    // count as not chosen.
    return code >= Cash && code <= WeChatPay && m_chosen[code];
}

TenderState::Look TenderState::look(int code) const
{
    return code >= Cash && code <= WeChatPay ? m_look[code] : Look::Plain;
}

bool TenderState::anyTenderChosen() const
{
    for (int code = Cash; code <= WeChatPay; ++code) {
        if (m_chosen[code])
            return true;
    }
    return false;
}

bool &TenderState::flag(int code)
{
    // The clamp keeps the index inside the array but maps any code above 5 onto WeChatPay, so
    // choose and unchoose check the range before they write through this reference.
    return m_chosen[std::clamp(code, 0, 5)];
}

TenderState::Look &TenderState::lookRef(int code)
{
    return m_look[std::clamp(code, 0, 5)];
}

bool TenderState::hasButton(int code) const
{
    // The chain edition's tender column has no stored-value or mobile-payment buttons.
    return !(chain && (code == Alipay || code == WeChatPay || code == StoredValue));
}

void TenderState::choose(int code)
{
    if (code < Cash || code > WeChatPay)
        return;
    flag(code) = true;
    lookRef(code) = Look::Chosen;
}

void TenderState::unchoose(int code)
{
    if (code < Cash || code > WeChatPay)
        return;
    flag(code) = false;
    // Only a Chosen look is taken back; a Closed button stays Closed when its tender is unchosen.
    if (lookRef(code) == Look::Chosen)
        lookRef(code) = Look::Plain;
}

// payTypeNo is the tender replacePayTypeRow chooses again, and keptTender decides which row it
// leaves alone. They are set together here, while takeOutOfCombination moves payTypeNo by itself.
void TenderState::setKept(int code)
{
    payTypeNo = code;
    keptTender = code;
}

Money TenderState::entryAmount(int entry) const
{
    return (entry == 1 ? row1 : row2).amount;
}

void TenderState::setEntryText(int entry, const QString &text)
{
    Row &r = row(entry);
    if (r.shows(text))
        return; // an unchanged text starts no rule, as with a line edit
    r.type(text);
    // The amount is stored before the rule runs, since the rule reads it back through entries(). A
    // held entry takes the text but starts no rule.
    if (m_held[entry] == 0)
        onEntryEdited(entry);
}

void TenderState::setEntry(int entry, Money amount)
{
    Row &r = row(entry);
    if (r.shows(amount))
        return;
    r.write(amount);
    if (m_held[entry] == 0)
        onEntryEdited(entry);
}

void TenderState::setEntryIfDiffers(int entry, Money amount)
{
    if (entryAmount(entry) != amount)
        setEntry(entry, amount);
}

int TenderState::entryOf(int code) const
{
    // Row 2 is the answer for any tender row 1 does not hold, so pass a code that has a row.
    // Without a code, the first row on screen is meant.
    if (code != NoTender)
        return row1.tender == code ? 1 : 2;
    return row1.shown ? 1 : 2;
}

void TenderState::focusShown()
{
    focus(entryOf());
}

void TenderState::oneTenderRefusal()
{
    tell(TenderRules::oneTenderRefusal());
    focusShown();
}

// Ends one holdRules: a path that reaches this without a hold of its own, or skips it after taking
// one, leaves the holds unbalanced. The totals are worked out after the rows are final and before
// they are shown.
void TenderState::finishButton()
{
    releaseRules();
    updateReceAmtRow();
    calTotalAndChangeAmt();
    show();
}

// ---------------------------------------------------------------- requests

TenderState::Requests TenderState::take()
{
    Requests out;
    out.swap(m_out);
    return out;
}

void TenderState::tell(const Question &q)
{
    if (q.asks())
        m_out.push_back(Request{Request::Tell, 0, false, q});
}

void TenderState::ask(const Question &q, std::function<void(int)> then)
{
    // Only a Confirm waits. With no question the continuation runs at once with 1, so the caller's
    // flow simply goes on; a banner or an alert is told and counts as 0, a stop. Callers can
    // therefore pass the result of a check without looking at its kind.
    if (q.kind != Question::Confirm) {
        tell(q);
        then(q.asks() ? 0 : 1);
        return;
    }
    show(); // the cashier sees what the question is about
    m_out.push_back(Request{Request::Ask, 0, false, q});
    m_pending = std::move(then);
}

void TenderState::after(std::function<void()> tail)
{
    // Without an open question the tail runs now; otherwise it is put behind the stored
    // continuation. That continuation may ask a second question, so the tail goes through after()
    // again once it returns and waits for that answer too.
    if (!m_pending) {
        tail();
        return;
    }
    std::function<void(int)> first = std::move(m_pending);
    m_pending = [this, first, tail](int answer) {
        first(answer);
        after(tail);
    };
}

TenderState::Requests TenderState::answer(int answer)
{
    // The continuation is moved out and the slot emptied before the call, because it may ask the
    // next question and store a new one there. An answer with nothing pending changes nothing and
    // returns what is queued.
    std::function<void(int)> then = std::move(m_pending);
    m_pending = nullptr;
    if (then)
        then(answer);
    return take();
}

// ---------------------------------------------------------------- rows and amounts

void TenderState::calTotalAndChangeAmt()
{
    // Both entries count even when a row is hidden, so code that hides a row must also set its
    // entry to 0, or the received total would include money nobody sees.
    const Money received = entryAmount(1) + entryAmount(2);
    givechangeAmt = TenderRules::change(received, totalAmt);
    receAmt = received;
}

void TenderState::updateReceAmtRow()
{
    receRowShown = row1.shown && row2.shown;
}

void TenderState::resetPayButtons()
{
    unchoose(Cash);
    unchoose(BankCard);
    // Tenders the shop has not opened are passed over, as setting them to Plain would lose their
    // Closed look. The looks are reset without asking for the flag, because the shortfall split
    // shows tenders as chosen that are not.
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

void TenderState::swapPayTypeRows()
{
    std::swap(row1.tender, row2.tender);
    std::swap(row1.amount, row2.amount);
    std::swap(row1.typed, row2.typed);
}

void TenderState::orderAndFill()
{
    const Tender t1 = row1.tender;
    const Tender t2 = row2.tender;
    // Stored value ends up in row 1, a mobile payment in row 2, and cash goes before the bank
    // card. Other code counts on this: checkAmounts takes entry 1 as the stored value paid. The
    // typed text moves with its tender in the swap.
    if (t1 == Alipay || t1 == WeChatPay || t2 == StoredValue || (t1 == BankCard && t2 == Cash))
        swapPayTypeRows();

    // The split follows the chosen flags and not the rows, so the tenders must be chosen before
    // this is called. The swap has to come first too, since entry 1 is filled for the tender that
    // now stands there.
    const TenderRules::Split split = TenderRules::fillCombination(
        m_chosen[StoredValue], m_chosen[Cash], totalAmt, clientBalance, cashInputAmt);
    setEntry(1, split.entry1);
    setEntry(2, split.entry2);
}

// The newcomer goes into the hidden row, so its tender is set before both rows are marked shown;
// afterwards the free row could no longer be told apart.
void TenderState::addPayTypeRow(int code)
{
    (row1.shown ? row2 : row1).tender = Tender(code);
    choose(code);
    row1.shown = row2.shown = true;
    orderAndFill();
}

void TenderState::replacePayTypeRow(int code)
{
    // Clearing everything drops the tender that gives way without naming it; the kept one is then
    // chosen again from payTypeNo. Both choices must stand before orderAndFill reads the flags.
    resetPayButtons();
    choose(payTypeNo);
    // The new tender takes the row of the tender that is not kept.
    (row1.tender == keptTender ? row2 : row1).tender = Tender(code);
    choose(code);
    orderAndFill();
}

void TenderState::removePayTypeRow(int code)
{
    unchoose(code);
    (row1.tender == code ? row1 : row2).shown = false;
    // The remaining row takes the whole total and the hidden entry goes to 0. The callers make
    // sure that stored value is not left to pay a total above the balance.
    if (!row1.shown) {
        setEntry(1, kZero);
        setEntry(2, totalAmt);
    } else {
        setEntry(1, totalAmt);
        setEntry(2, kZero);
    }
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

// One mobile payment takes the other's place in the same row. The amounts stay as they are, so no
// entry is written and no rule runs.
void TenderState::switchOnlinePayType(int code)
{
    const int other = code == Alipay ? WeChatPay : Alipay;
    unchoose(other);
    (row2.shown ? row2 : row1).tender = Tender(code);
    choose(code);
}

void TenderState::leaveGroupPay()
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
        // Hidden before entry 1 is written, because the rules are live here and a cash rule with
        // row 2 on screen would treat it as a combination. For a cash row that changes to the
        // total, the rule also stores the total in cashInputAmt.
        row2.shown = false;
        resetPayButtons();
        choose(row1.tender);
        setEntry(1, T);
        setEntry(2, kZero);
    }
}

// Callers clear the earlier choice first, since this only adds one. The other row is hidden and
// its entry set to 0, so the received total equals `amount`; 3 - entry turns 1 into 2 and 2 into
// 1.
void TenderState::takeAlone(int code, int entry, Money amount)
{
    row(entry).tender = Tender(code);
    row(entry).shown = true;
    row(3 - entry).shown = false;
    setEntry(1, entry == 1 ? amount : kZero);
    setEntry(2, entry == 2 ? amount : kZero);
    choose(code);
    setKept(code);
}

void TenderState::backToCash()
{
    holdRules();
    resetPayButtons();
    takeAlone(Cash, 1, totalAmt);
    isGroupPay = false;
    groupLook = Look::Plain;
    releaseRules();
    updateReceAmtRow();
    calTotalAndChangeAmt();
    focus(1);
    show();
}

// ---------------------------------------------------------------- the entries' rules

TenderState::Requests TenderState::entryEdited(int entry, const QString &text)
{
    // The number is used as an index into m_held further down, so anything but 1 or 2 stops here.
    if (entry != 1 && entry != 2)
        return take();
    if (locked) {
        show(); // the entry shows the amount taken again
        return take();
    }
    setEntryText(entry, text);
    show();
    return take();
}

TenderRules::Entries TenderState::entries(int entry) const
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

void TenderState::apply(const TenderRules::EntryRule &rule, Money typed)
{
    using W = TenderRules::EntryWrite;
    // The typed amount comes from the snapshot taken before the writes. A write into the same
    // entry starts a nested pass with its own snapshot, which may correct both rows before the
    // next write of this list is made.
    if (rule.keepsCash)
        cashInputAmt = typed;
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

void TenderState::onEntryEdited(int entry)
{
    // The other entry's rule is held off while this one writes into it.
    const int other = 3 - entry;
    ++m_held[other];
    const TenderRules::Entries e = entries(entry);
    apply(entry == 1 ? TenderRules::entry1Edited(e) : TenderRules::entry2Edited(e), e.typed);
    // Worked out after the writes, nested passes included, so that change and received total match
    // what both entries finally hold.
    calTotalAndChangeAmt();
    --m_held[other];
}

// ---------------------------------------------------------------- tender buttons

TenderState::Requests TenderState::cashClicked()
{
    if (locked)
        return take();
    // Cash alone pays what was typed into it before, else the total.
    // Taken out of a combination short of stored value it lets go before the question and
    // takes the rest back on a cancel.
    tenderClicked({Cash, 1, cashInputAmt > kZero ? cashInputAmt : totalAmt, BankCard, true});
    return take();
}

TenderState::Requests TenderState::bankClicked()
{
    if (locked)
        return take();
    // The bank card alone stands in the second row.
    tenderClicked({BankCard, 2, totalAmt, Cash, false});
    return take();
}

TenderState::Requests TenderState::onlineClicked(int code)
{
    if (locked || (code != Alipay && code != WeChatPay))
        return take();
    const int other = code == Alipay ? WeChatPay : Alipay;
    const bool opened = (code == Alipay ? ShopSettings::current().alipay()
                                        : ShopSettings::current().weChatPay()) == 1;
    if (!opened) {
        ask(TenderRules::mobilePaymentIntroduction(), [this](int answer) {
            if (answer == 1)
                open(Request::BackOffice);
            focusShown();
            show();
        });
        return take();
    }
    // Two mobile payments do not stand side by side: in a combination the second takes over the
    // first one's row instead of going through the add or replace path of tenderClicked.
    if (isGroupPay && m_chosen[other]) {
        switchOnlinePayType(code);
        show();
        return take();
    }
    tenderClicked({code, 1, totalAmt, Cash, false});
    return take();
}

void TenderState::tenderClicked(const Button &b)
{
    // Outside a combination the tender replaces whatever paid before, and a click on the chosen
    // one does nothing. In a combination an unchosen tender fills the free row or pushes out the
    // tender that is not kept, a chosen one is taken out, and the last one left cannot be removed.
    // Every hold taken here is released by finishButton or by takeOutOfCombination.
    if (!isGroupPay) {
        if (m_chosen[b.code])
            return;
        holdRules();
        resetPayButtons();
        takeAlone(b.code, b.aloneEntry, b.aloneAmount);
        focus(entryOf(b.code));
    } else if (!m_chosen[b.code]) {
        holdRules();
        if (!row1.shown || !row2.shown)
            addPayTypeRow(b.code);
        else
            replacePayTypeRow(b.code);
        choose(b.code);
        setKept(b.code);
        focus(entryOf(b.code));
    } else if (!row1.shown || !row2.shown) {
        holdRules();
        oneTenderRefusal();
    } else {
        holdRules();
        takeOutOfCombination(b); // ends the button itself, after its question
        return;
    }
    finishButton();
}

void TenderState::takeOutOfCombination(const Button &b)
{
    // A tender that lets go first shows unchosen while the question is asked and takes the
    // rest back on a cancel; the others stay chosen until the stand-in is taken, and a
    // cancel leaves the combination untouched.
    if (b.letsGoFirst)
        unchoose(b.code);
    const Money T = totalAmt;
    const Money B = clientBalance;
    // When no stored value takes part, or the balance covers the total, the remaining tender can
    // pay everything and no question is needed. Otherwise, with 100 due and a balance of 30, some
    // other tender has to pay the missing 70.
    if (!m_chosen[StoredValue] || T <= B) {
        removePayTypeRow(b.code);
        finishButton();
        return;
    }
    const Question q =
        TenderRules::shortfallQuestion(tenderName(b.standIn) + QStringLiteral("支付"));
    ask(q, [this, b, T, B](int answer) {
        if (answer != 1 && !b.letsGoFirst) {
            // Cancelled: nothing changed.
            releaseRules();
            focus(1);
            show();
            return;
        }
        focus(1);
        const TenderRules::Split split = TenderRules::storedValueShortfall(T, B);
        setEntry(1, split.entry1);
        setEntry(2, split.entry2);
        const int taker = answer == 1 ? b.standIn : b.code;
        row2.tender = Tender(taker);
        choose(taker);
        if (answer == 1) {
            payTypeNo = taker; // the kept tender stays
            unchoose(b.code);
        }
        finishButton();
    });
}

TenderState::Requests TenderState::groupPayClicked()
{
    if (locked)
        return take();
    qInfo().noquote() << "组合支付：" << isGroupPay;
    if (isGroupPay) {
        groupLook = Look::Plain;
        // Cleared before leaveGroupPay, because the entry rules that run in there read isGroupPay
        // as the combination flag.
        isGroupPay = false;
        if (row1.shown && row2.shown)
            leaveGroupPay(); // with the entries' rules live
        focusShown();
        updateReceAmtRow();
        calTotalAndChangeAmt();
        show();
        return take();
    }
    groupLook = Look::Chosen;
    isGroupPay = true;
    // Outside the chain edition, starting a combination leaves the rows as they are; the next
    // tender button adds the second one.
    holdRules();
    if (chain) {
        // The chain edition combines exactly cash and bank card.
        choose(Cash);
        choose(BankCard);
        row1.shown = row2.shown = true;
        row1.tender = Cash;
        row2.tender = BankCard;
        const Money T = totalAmt;
        const Money C = cashInputAmt;
        // Typed cash stays and the card takes the rest: of 100, typed cash of 60 leaves 40 and
        // typed cash of 120 leaves 0. With nothing typed, cash is given the whole total.
        setEntry(1, C > kZero ? C : T);
        setEntry(2, C > kZero ? std::max(T - C, kZero) : kZero);
    }
    finishButton();
    return take();
}

// ---------------------------------------------------------------- member and stored value

TenderState::Requests TenderState::loadCheckoutInput(const CheckoutInput &input)
{
    load(input);
    return take();
}

void TenderState::load(const CheckoutInput &input)
{
    // The raw balance keeps arrears as a negative number for the settlement, while clientBalance
    // stops at 0, so that a debt of 20 is not added to what other tenders must pay.
    if (input.hasMember()) {
        clientBalanceRaw = input.signedBalance();
        clientBalance = std::max(clientBalanceRaw, kZero);
    }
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
    // The default choice may stop at the question about an empty balance and write the rows only
    // once it is answered, so the release waits with it.
    after([this] {
        releaseRules();
        show();
    });
}

void TenderState::initDefaultPayType()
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
        focus(1);
        row1.tender = StoredValue;
        row2.tender = Cash;
        setEntry(2, TenderRules::storedValueShortfall(T, B).entry2);
        row2.shown = true;
        groupLook = Look::Chosen;
        // Only the looks are set, not the flags. anyTenderChosen() therefore stays false, which
        // makes checkOut refuse and shortfallClosed or topUpGone fall back to cash while the split
        // is still undecided.
        lookRef(Cash) = Look::Chosen;
        lookRef(StoredValue) = Look::Chosen;
        isGroupPay = true;
        setKept(Cash);
        if (!skipShortfallQuestion) {
            show();
            open(Request::ShortfallQuestion, false);
            return;
        }
        // With the question skipped the cashier has already agreed to the split, so the two
        // tenders become really chosen and the totals are brought up to date.
        flag(Cash) = true;
        flag(StoredValue) = true;
        updateReceAmtRow();
        calTotalAndChangeAmt();
        return;
    }
    const Tender alone = plan == TenderRules::DefaultTender::StoredValue ? StoredValue : Cash;
    // Captures its values by copy because it may run long after this function has returned, as the
    // continuation of a question.
    const auto takeIt = [this, alone, T](bool toppingUp) {
        if (toppingUp)
            open(Request::TopUp, true);
        takeAlone(alone, 1, T);
        if (!toppingUp) // the top-up form keeps the focus
            focus(1);
        updateReceAmtRow();
        calTotalAndChangeAmt();
    };
    // The top-up is offered only while isInitialised is set; refillAfterCoupons clears it, and an
    // empty balance then goes to cash without a question.
    if (plan == TenderRules::DefaultTender::EmptyBalance && isInitialised)
        ask(TenderRules::noBalanceQuestion(), [takeIt](int answer) { takeIt(answer == 1); });
    else
        takeIt(false);
}

TenderState::Requests TenderState::valueCardClicked()
{
    valueCard();
    return take();
}

void TenderState::valueCard()
{
    if (locked)
        return;
    const Money T = totalAmt;
    const Money B = clientBalance;
    // These two exits come before holdRules and so need no release. Past it, each way out must
    // release once: through finishButton, or directly before the shortfall question.
    if (isMemberStore == 0) {
        tell(TenderRules::storedValueSwitchedOff());
        focus(row2.shown ? 2 : 1);
        show();
        return;
    }
    if (!isMember) {
        open(Request::MemberPicker);
        return;
    }
    holdRules();
    if (m_chosen[StoredValue]) {
        // With a second tender on screen, stored value leaves and the other one pays the total.
        // Alone in a combination it cannot be removed; alone outside one, the click changes
        // nothing.
        if (row2.shown) {
            unchoose(StoredValue);
            removePayTypeRow(StoredValue);
        } else if (isGroupPay) {
            tell(TenderRules::oneTenderRefusal());
            focus(row2.shown ? 2 : 1);
        }
    } else if (B > kZero && B < T) {
        if (!skipShortfallQuestion) {
            releaseRules();
            show();
            open(Request::ShortfallQuestion, true);
            return;
        }
        row1.shown = row2.shown = true;
        resetPayButtons();
        choose(StoredValue);
        // Brings back the tender that paid before and puts stored value into the other row. With
        // cash alone, 100 due, a balance of 30 and no cash typed, ordering and filling give stored
        // value 30 in row 1 and cash 70 in row 2.
        replacePayTypeRow(StoredValue);
        focus(1);
        groupLook = Look::Chosen;
        isGroupPay = true;
        choose(StoredValue);
        row1.tender = StoredValue;
        setKept(StoredValue);
        focus(entryOf(StoredValue));
    } else if (B >= T && B > kZero) {
        resetPayButtons();
        takeAlone(StoredValue, 1, T);
        focus(entryOf(StoredValue));
    } else {
        // An empty balance (arrears count as empty).
        ask(TenderRules::noBalanceQuestion(), [this](int answer) {
            if (answer == 1)
                open(Request::TopUp, false);
            else
                focus(1);
            finishButton();
        });
        return;
    }
    finishButton();
}

TenderState::Requests TenderState::refillForMember(const CheckoutInput &refill)
{
    unchoose(Cash);
    unchoose(BankCard);
    row1.shown = row2.shown = true;
    load(refill);
    // Queued behind the release that load() registered, so the message appears after the rows are
    // settled, even when load() stopped at a question.
    after([this] {
        tell(Question::banner(
            QStringLiteral("选中会员") + clientName + QStringLiteral("，已按会员折扣调整"), 1));
    });
    return take();
}

TenderState::Requests TenderState::refillAfterCoupons(const CheckoutInput &refill)
{
    // A hold of its own, besides the one load() takes, lets the entries be emptied without a rule
    // filling the other row from the old total. The tail below gives it back.
    holdRules();
    unchoose(Cash);
    unchoose(BankCard);
    setEntry(1, kZero);
    setEntry(2, kZero);
    givechangeAmt = receAmt = kZero;
    row1.shown = row2.shown = true;
    isInitialised = false; // no top-up offer from here on
    load(refill);
    after([this] {
        releaseRules();
        show();
    });
    return take();
}

TenderState::Requests TenderState::shortfallTopUp()
{
    open(Request::TopUp, true);
    return take();
}

TenderState::Requests TenderState::shortfallCombine(bool fromValueButton)
{
    // Runs the interrupted path again with the question switched off, so the split is built by the
    // same code that asked. The flag is cleared through after(), not directly, so that it holds
    // until that path is really finished.
    skipShortfallQuestion = true;
    if (fromValueButton) {
        valueCard();
    } else {
        holdRules();
        initDefaultPayType();
        after([this] { releaseRules(); });
    }
    after([this] {
        skipShortfallQuestion = false;
        show();
    });
    return take();
}

TenderState::Requests TenderState::shortfallClosed(bool fromValueButton)
{
    // After the default choice the split stands on screen with no tender chosen: the
    // whole total goes back to cash. After the stored-value button the earlier choice
    // stays, if there is one.
    if (!fromValueButton || !anyTenderChosen()) {
        backToCash();
        return take();
    }
    updateReceAmtRow();
    calTotalAndChangeAmt();
    show();
    return take();
}

TenderState::Requests TenderState::topUpSaved(std::optional<Money> balance)
{
    // No balance given counts as 0. Only the balances change here; rows and chosen tenders keep
    // what they had.
    clientBalanceRaw = balance.value_or(kZero);
    clientBalance = std::max(clientBalanceRaw, kZero);
    show();
    return take();
}

TenderState::Requests TenderState::topUpGone()
{
    // With no tender chosen, the form was left while the shortfall split was undecided, and the
    // bill goes back to cash alone.
    if (!anyTenderChosen())
        backToCash();
    return take();
}

// ---------------------------------------------------------------- settlement

Money TenderState::onlineAmount(int code) const
{
    if (!chosen(code))
        return kZero;
    return row1.tender == code ? entryAmount(1) : entryAmount(2);
}

TenderState::Requests TenderState::checkOut()
{
    // Set first, so that every early return and every question still open reads as refused; only
    // the end of checkAmounts changes it.
    m_settled = Settle::Refused;
    const Money total = totalAmt;
    const int settleEntry = row2.shown ? 2 : 1;
    const Question refusal = TenderRules::settlementRefusal(total, isChecking, anyTenderChosen());
    // isChecking is left alone on this path, because it may belong to the settlement already
    // running.
    if (refusal.asks()) {
        tell(refusal);
        if (!total.isNegative()) // the running settlement, or the split awaiting an answer
            focus(settleEntry);
        return take();
    }
    isChecking = true;

    const bool needsNet = m_chosen[StoredValue] ||
                          (m_chosen[Alipay] && ShopSettings::current().alipayType() != 3) ||
                          m_chosen[WeChatPay];
    // Without an `online` function to ask, the till counts as offline and the settlement is
    // refused.
    if (needsNet && (!online || !online())) {
        tell(TenderRules::networkRefusal(m_chosen[StoredValue]));
        focus(1);
        isChecking = false;
        return take();
    }
    const Question largeChange =
        TenderRules::largeChangeQuestion(entryAmount(2) + entryAmount(1), totalAmt);
    // When the change is not large, ask() runs this at once and checkOut returns with the amounts
    // already checked. When it is, isChecking stays set until the cashier answers, which keeps a
    // second settlement from starting.
    ask(largeChange, [this, settleEntry](int answer) {
        if (answer != 1) {
            focus(1);
            isChecking = false;
            return;
        }
        checkAmounts(settleEntry);
    });
    return take();
}

void TenderState::checkAmounts(int settleEntry)
{
    holdRules();
    // An entry the cashier emptied shows 0.
    for (Row *r : {&row1, &row2}) {
        if (r->typed && r->typed->isEmpty())
            r->type(QStringLiteral("0"));
    }
    releaseRules();
    show();

    const Money total = totalAmt;
    const Money received = receAmt;
    // Entry 1 is the stored value paid whenever that tender is chosen. With a balance of 30 and 20
    // paid from it, 10 is left, which is enough to refuse a debt.
    const Money left = m_chosen[StoredValue] ? clientBalance - entryAmount(1) : clientBalance;
    const Question underpaid = TenderRules::underpaidQuestion(
        total, received, !clientId.trimmed().isEmpty(), isAllowMemberOW != 0, left);
    if (underpaid.kind == Question::Banner) {
        tell(underpaid);
        focus(settleEntry);
        isChecking = false;
        return;
    }
    // Nothing owed runs this at once with 1. Unlike the refusals, the successful end leaves
    // isChecking set.
    ask(underpaid, [this, settleEntry](int answer) {
        if (answer == 0)
            focus(settleEntry);
        if (answer != 1) {
            isChecking = false;
            return;
        }
        // An amount to be paid online goes to the payment first; the payment window
        // releases isChecking.
        m_settled = onlineAmount(Alipay) > kZero || onlineAmount(WeChatPay) > kZero
                        ? Settle::OnlinePayment
                        : Settle::Go;
    });
}

// A copy of the amounts and choices as they stand, so checkOut has to come first for emptied
// entries to be settled. isPrint and chosenCouponIds are not filled here and keep their defaults.
CheckoutRules::SettlementState TenderState::settlementState() const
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
