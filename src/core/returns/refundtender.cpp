#include "returns/refundtender.h"

using CheckoutRules::BankCard;
using CheckoutRules::Cash;
using CheckoutRules::StoredValue;

namespace {

const QString kOneSettleWay = QStringLiteral("【提醒内容】必须选择一种结算方式！");
const QString kOnePayWay = QStringLiteral("【提醒内容】必须选择一种支付方式！");
const Money kZero;

} // namespace

void RefundTender::configure(int fractionRule, int store, int allowOW)
{
    fraction = fractionRule;
    memberStore = store;
    allowMemberOW = allowOW;
}

// ---------------------------------------------------------------- rows

int RefundTender::rowFor(int tender) const
{
    if (tender == CheckoutRules::NoTender)
        return row1.shown ? 1 : 2;
    return row1.tender == tender ? 1 : 2;
}

void RefundTender::setRowText(int r, const QString &text)
{
    if (row(r).shows(text))
        return; // as a line edit: the same text changes nothing
    row(r).type(text);
    fill(r);
    calTotalAndChangeAmt();
}

void RefundTender::setRow(int r, Money v)
{
    if (row(r).shows(v))
        return;
    row(r).write(v);
    fill(r);
    calTotalAndChangeAmt();
}

void RefundTender::setRowIfDiffers(int r, Money v)
{
    if (amount(r) != v)
        setRow(r, v);
}

// A tender joined the combination: both rows are filled as the checkout fills them, so
// that the new tender takes what is still to refund and nothing is left short. A refund
// onto the card adds to it, so no balance bounds the stored value but the refund itself.
void RefundTender::fillJoined()
{
    if (int(cash) + int(bank) + int(stored) < 2) {
        // Nothing to join: the one tender takes the whole refund in its row.
        row1.shown = !bank;
        row2.shown = bank;
        setRow(1, bank ? kZero : due);
        setRow(2, bank ? due : kZero);
        return;
    }
    const TenderRules::Split split =
        TenderRules::fillCombination(stored, cash, due, due, remembered);
    setRow(1, split.entry1);
    setRow(2, split.entry2);
}

void RefundTender::rowEdited(int r, const QString &text)
{
    setRowText(r, text);
}

// A stored-value or bank amount never exceeds the due; cash may (the excess is change).
void RefundTender::fill(int changed)
{
    const Money x = amount(changed);
    const bool aboveDue = x > due;
    if (changed == 1) {
        if (stored) {
            if (aboveDue) {
                setRow(1, due);
                return;
            }
            if (bank || (cash && !(remembered > kZero)))
                setRowIfDiffers(2, due - x);
        } else {
            if (cash && focusedRow == 1)
                remembered = x;
            if (bank)
                setRowIfDiffers(2, aboveDue ? kZero : due - x);
        }
        return;
    }
    if (bank) {
        if (aboveDue) {
            setRow(2, due);
            return;
        }
        if (stored || (cash && !(remembered > kZero)))
            setRowIfDiffers(1, due - x);
    } else if (stored && cash) {
        if (focusedRow == 2)
            remembered = x;
        setRowIfDiffers(1, aboveDue ? kZero : due - x);
    }
}

void RefundTender::calTotalAndChangeAmt()
{
    const Money entered = amount(1) + amount(2);
    receAmt = entered;
    givechangeAmt = entered - due;
}

// ---------------------------------------------------------------- the input

void RefundTender::initPageData(const RefundInput &input)
{
    related = input.related;
    wholeBill = input.wholeBill;
    memberId = input.memberId;
    if (!memberId.trimmed().isEmpty())
        memberBalance = input.balance;

    // The shop's rule once, on the exact refund; the returns of one sale never pay out
    // more than it took, and the last one takes what is left.
    due = input.due.roundedBy(fraction);
    if (input.leftKnown) {
        const Money left = qMax(input.left, kZero);
        if (input.lastReturn || due > left)
            due = left;
    }
    fractionAmt = UnitPrice::of(due) - input.due;
    faReceAmt = due;

    billType = input.billType;
    if (!memberId.trimmed().isEmpty())
        hasMember = true;
    setDefaultPayType(input);
    calTotalAndChangeAmt();
}

void RefundTender::setDefaultPayType(const RefundInput &input)
{
    QString cashId = input.cashAccountId;
    const QString bankId = input.bankAccountId;
    QString preId = input.preAccountId;
    const Money bankAmt = input.bankAmt;
    Money preAmt = input.preAmt;
    // Where the stored-value button does not show, what the sale took onto a card comes
    // back as cash.
    if (!storedValueShown && !preId.trimmed().isEmpty()) {
        if (cashId.trimmed().isEmpty())
            cashId = preId;
        preId.clear();
        preAmt = kZero;
    }

    if (related && wholeBill) {
        // One tender or several: told by the accounts the sale used, whatever an account
        // id's length. The rows hold the refund due after the rounding: what the rounding
        // takes off the sale's own amounts comes off the cash, else off the second row.
        const int used = int(!cashId.trimmed().isEmpty()) + int(!bankId.trimmed().isEmpty()) +
                         int(!preId.trimmed().isEmpty());
        if (used <= 1) {
            group = false;
            if (!preId.isEmpty()) {
                row2.shown = false;
                row1.tender = StoredValue;
                setRow(1, due);
                stored = true;
            } else if (!bankId.isEmpty()) {
                row1.shown = false;
                row2.shown = true;
                row2.tender = BankCard;
                setRow(2, due);
                bank = true;
            } else {
                row2.shown = false;
                row1.tender = Cash;
                setRow(1, due);
                cash = true;
            }
            return;
        }
        group = true;
        if (!cashId.isEmpty() && !bankId.isEmpty()) {
            row1.tender = Cash;
            row2.tender = BankCard;
            setRow(1, due - bankAmt);
            setRow(2, bankAmt);
            cash = bank = true;
        } else if (!cashId.isEmpty() && !preId.isEmpty()) {
            row1.tender = StoredValue;
            row2.tender = Cash;
            setRow(1, preAmt);
            setRow(2, due - preAmt);
            cash = stored = true;
        } else {
            row1.tender = StoredValue;
            row2.tender = BankCard;
            setRow(1, preAmt);
            setRow(2, due - preAmt);
            bank = stored = true;
        }
        return;
    }
    row2.shown = false;
    if (hasMember && memberStore == 1 && storedValueShown) {
        row1.tender = StoredValue;
        setRow(1, due);
        stored = true;
    } else {
        row1.tender = Cash;
        setRow(1, due);
        cash = true;
    }
}

void RefundTender::memberPicked(const RefundInput &refill)
{
    cash = false;
    bank = false;
    // What row 2 held goes with its tender: hidden, it would still count as received.
    setRow(2, kZero);
    row1.shown = true;
    row2.shown = true;
    initPageData(refill);
    focusFirst();
}

// ---------------------------------------------------------------- tender buttons

void RefundTender::cashClicked()
{
    if (!group) {
        if (cash)
            return;
        row1.shown = true;
        row2.shown = false;
        bank = false;
        stored = false;
        row1.tender = Cash;
        setRow(1, remembered > kZero ? remembered : due);
        setRow(2, kZero);
        cash = true;
        focusFirst();
        return;
    }
    if (cash) {
        if (!row2.shown) {
            prompt = Prompt::banner(kOneSettleWay);
            focusRequest = 1;
            return;
        }
        cash = false;
        if (stored) {
            row2.shown = false;
            setRow(1, due);
            setRow(2, kZero);
        } else {
            row1.shown = false;
            setRow(1, kZero);
            setRow(2, due);
        }
        focusFirst();
        return;
    }
    if (stored && bank) {
        stored = false;
        row1.tender = Cash;
    } else if (stored) {
        row2.shown = true;
        row2.tender = Cash;
    } else {
        row1.shown = true;
        row1.tender = Cash;
    }
    cash = true;
    fillJoined();
    focusTender(Cash);
}

void RefundTender::bankClicked()
{
    if (!group) {
        if (bank)
            return;
        stored = false;
        cash = false;
        row1.shown = false;
        row2.shown = true;
        setRow(1, kZero);
        row2.tender = BankCard;
        setRow(2, due);
        bank = true;
        focusFirst();
        return;
    }
    if (bank) {
        if (!row1.shown) {
            prompt = Prompt::banner(kOnePayWay);
            focusRequest = 2;
            return;
        }
        setRow(2, kZero);
        bank = false;
        row2.shown = false;
        setRow(1, due);
        focusFirst();
        return;
    }
    if (stored && cash) {
        // The stored value gives its row to the cash: what either row held was the
        // amount of another tender, and is not carried over.
        stored = false;
        row1.tender = Cash;
    }
    row2.shown = true;
    row2.tender = BankCard;
    bank = true;
    fillJoined();
    focusTender(Cash);
}

RefundTender::ValueCard RefundTender::valueCardClicked()
{
    if (memberStore == 0) {
        prompt = Prompt::alert(QStringLiteral("您可至后台系统设置-业务设置菜单下开启会员储值功能"));
        focusFirst();
        return ValueCard::Done;
    }
    if (!hasMember) {
        if (related) {
            prompt = Prompt::alert(QStringLiteral("原单中无会员，不可退款到储值卡."));
            return ValueCard::Done;
        }
        return ValueCard::PickMember;
    }
    if (!stored) {
        // Also in combined mode: the stored value is then the only tender.
        cash = false;
        bank = false;
        row2.shown = false;
        row1.shown = true;
        row1.tender = StoredValue;
        setRow(1, due);
        setRow(2, kZero);
        stored = true;
        focusTender(StoredValue);
        return ValueCard::Done;
    }
    if (!row2.shown) {
        if (group) {
            prompt = Prompt::banner(kOnePayWay);
            focusRequest = 1;
        }
        return ValueCard::Done;
    }
    stored = false;
    if (cash) {
        row2.shown = false;
        row1.tender = Cash;
        setRow(1, due);
        setRow(2, kZero);
    } else {
        row1.shown = false;
        setRow(2, due);
        setRow(1, kZero);
    }
    focusFirst();
    return ValueCard::Done;
}

void RefundTender::groupClicked()
{
    if (!group) {
        group = true;
        if (memberStore != 0)
            return; // the second tender comes with its button
        cash = true;
        bank = true;
        row1.shown = true;
        row2.shown = true;
        row1.tender = Cash;
        row2.tender = BankCard;
        fillJoined();
        return;
    }
    group = false;
    const int chosen = int(cash) + int(bank) + int(stored);
    if (chosen == 1)
        return;
    row2.shown = false;
    if (stored) {
        if (cash)
            cash = false;
        else
            bank = false;
    } else {
        bank = false;
    }
    if (!stored && !cash) {
        // Nothing would be left to pay with: cash takes the whole due.
        cash = true;
        row1.tender = Cash;
    }
    row1.shown = true;
    setRow(1, due);
    setRow(2, kZero);
}

// ---------------------------------------------------------------- settling

void RefundTender::overRefundDeclined()
{
    focusRequest = 1;
}

void RefundTender::refuse(const QString &text)
{
    prompt = Prompt::banner(text);
    focusFirst();
    settling = false;
}

RefundTender::Settle RefundTender::checkOut(bool isPrint, Returns::RefundSettlement *result,
                                            bool overRefundAccepted)
{
    if (settling) {
        prompt = Prompt::banner(QStringLiteral("正在结算..."));
        return Settle::Busy;
    }
    settling = true;
    // An entry the cashier emptied reads 0 and shows it.
    if (row1.typed && row1.typed->trimmed().isEmpty())
        setRowText(1, QStringLiteral("0"));
    if (row2.typed && row2.typed->trimmed().isEmpty())
        setRowText(2, QStringLiteral("0"));
    calTotalAndChangeAmt();

    if (!cash && !bank && !stored) {
        refuse(kOneSettleWay);
        return Settle::Refused;
    }
    const Money entered = amount(1) + amount(2);
    const Money shortfall = due - entered;
    if (shortfall > kZero) {
        // What is not paid out settles the member's debt, never more than the debt.
        const Money owed = memberBalance.isNegative() ? -memberBalance : kZero;
        if (allowMemberOW == 0 || memberId.isEmpty()) {
            refuse(QStringLiteral("【提醒内容】实退金额小于应退金额，不允许结算。"));
            return Settle::Refused;
        }
        if (!online || !online()) {
            refuse(QStringLiteral("【提醒内容】网络异常时，实退金额不能小于应退金额。"));
            return Settle::Refused;
        }
        if (shortfall > owed) {
            refuse(QStringLiteral("【提醒内容】该客户的应收欠款将出现负值的情况，不能结算。"));
            return Settle::Refused;
        }
    }
    if (CheckoutRules::isLargeChange(entered, due) && !overRefundAccepted) {
        prompt =
            Prompt::confirm(QStringLiteral("【提醒内容】退款金额超出总金额过多，请检查后继续退款"),
                            QStringLiteral("直接退货"), QStringLiteral("我要检查"));
        settling = false;
        return Settle::Ask;
    }

    const Money change = entered - due;
    const Money kept = change > kZero ? change : kZero;
    Returns::RefundSettlement r;
    r.due = due;
    r.fraction = fractionAmt;
    r.received = entered - kept;
    r.change = change;
    if (stored) {
        r.storedValue = amount(1);
        r.tenders.append(CheckoutRules::StoredValue);
    }
    if (cash) {
        r.cash = amount(stored ? 2 : 1) - kept;
        r.tenders.append(CheckoutRules::Cash);
    }
    if (bank) {
        r.bankCard = amount(2);
        r.tenders.append(CheckoutRules::BankCard);
    }
    r.memberPurse = memberBalance;
    r.print = isPrint;
    *result = r;
    return Settle::Go;
}
