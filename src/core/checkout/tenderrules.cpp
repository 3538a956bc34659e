/*
 * Works out what the two entry rows of a settlement should hold and which question or refusal the
 * cashier gets, from the arguments alone and without keeping state. The entry rules return a list
 * of writes instead of changing anything; the tender state carries them out in order, and a write
 * into the edited entry can lead to another pass of the same rule. The settlement checks return a
 * Question whose kind stays None when nothing stands in the way, so a caller tests asks() before
 * it stops.
 */
#include "checkout/tenderrules.h"

#include "checkout/checkoutrules.h"

#include <algorithm>

namespace TenderRules {

Question Question::banner(const QString &text, int severity)
{
    Question q;
    q.kind = Banner;
    q.severity = severity;
    q.text = text;
    return q;
}

Question Question::alert(const QString &text)
{
    Question q;
    q.kind = Alert;
    q.text = text;
    return q;
}

Question Question::confirm(const QString &text, const QString &ok, const QString &cancel)
{
    Question q;
    q.kind = Confirm;
    q.text = text;
    q.ok = ok;
    q.cancel = cancel;
    return q;
}

Question Question::moneyConfirm(const QString &text, const QString &ok, const QString &cancel)
{
    Question q = confirm(text, ok, cancel);
    q.cancelByDefault = true;
    return q;
}

Split fillCombination(bool storedValue, bool cash, Money total, Money balance, Money cashTyped)
{
    const Money zero;
    // Typed cash is kept and stored value covers only what it leaves, so the rows may fall short:
    // a total of 100, a balance of 30 and 50 typed give 30 and 50. With 120 typed the remainder is
    // held at 0 instead of turning negative.
    if (storedValue && cash && cashTyped > zero)
        return {std::min(std::max(total - cashTyped, zero), balance), cashTyped};
    if (storedValue)
        return total <= balance ? Split{total, zero} : Split{balance, total - balance};
    if (cash && cashTyped > zero)
        return {cashTyped, std::max(total - cashTyped, zero)};
    return {total, zero};
}

Split storedValueShortfall(Money total, Money balance)
{
    return {balance, total - balance};
}

DefaultTender defaultTender(bool member, int memberStore, Money total, Money balance)
{
    if (!member || memberStore == 0)
        return DefaultTender::Cash;
    // Tested before the comparison below, because a balance of 0 would otherwise pass as covering
    // a total of 0.
    if (balance.isZero())
        return DefaultTender::EmptyBalance;
    if (balance >= total)
        return DefaultTender::StoredValue;
    return DefaultTender::Shortfall;
}

EntryRule entry1Edited(const Entries &e)
{
    using W = EntryWrite;
    const Money zero;
    const Money v = e.typed;
    const Money T = e.total;
    EntryRule r;
    // A correction of entry 1 is the only write of its pass; row 2 is filled by the pass that
    // follows. In a combination with a bank card, a total of 100, a balance of 30 and 50 typed,
    // the first pass writes 30 into entry 1 and the second, reading 30, writes 70 into entry 2.
    if (e.row1StoredValue) {
        // Never more than the balance, never more than the bill; the rest to row 2 while
        // the other tender is one the cashier has not typed an amount for.
        if (v > e.balance)
            r.writes = {{1, e.balance, W::Always}};
        else if (v > T)
            r.writes = {{1, T, W::Always}};
        else if ((e.cashChosen && e.cashTyped <= zero) || (!e.cashChosen && e.combination))
            r.writes = {{2, T - v, W::IfOtherAmount}};
    } else if (e.row1Cash) {
        // Cash may be more than the bill (the rest is change): row 2 then takes nothing.
        r.keepsCash = true;
        if (v <= T && e.row2Shown)
            r.writes = {{2, T - v, W::IfOtherAmount}};
        else
            r.writes = {{2, zero, W::Clear}};
    } else if (v > T) {
        // The second write is needed although the first one runs this rule again: with row 2
        // hidden, that pass reads exactly the total and writes nothing, and entry 2 could keep an
        // old amount.
        r.writes = {{1, T, W::Always}, {2, zero, W::Always}};
    } else if (e.row2Shown) {
        r.writes = {{2, T - v, W::IfOtherAmount}};
    }
    return r;
}

EntryRule entry2Edited(const Entries &e)
{
    using W = EntryWrite;
    const Money zero;
    const Money v = e.typed;
    const Money T = e.total;
    EntryRule r;
    if (e.row1Shown && !e.row2Shown) {
        if (e.storedValueChosen) {
            r.writes = {{1, std::max(std::min(T - v, e.balance), zero), W::Always}};
            if (e.row2Cash)
                r.keepsCash = true;
            else if (v > T)
                r.writes.push_back({2, T, W::Always});
        } else if (e.row2Cash) {
            r.keepsCash = true;
            r.writes = {{1, std::max(T - v, zero), W::Always}};
        } else if (e.row1Cash) {
            if (e.cashTyped <= zero)
                r.writes = {{1, std::max(T - v, zero), W::Always}};
            if (v > T)
                r.writes.push_back({2, T, W::Always});
        } else if (v > T) {
            r.writes = {{2, T, W::Always}, {1, zero, W::Always}};
        } else {
            r.writes = {{1, T - v, W::Always}};
        }
    } else if (e.row2Cash) {
        r.keepsCash = true;
        r.writes = {{1, zero, W::Clear}};
    } else if (v > T) {
        r.writes = {{2, T, W::Always}, {1, zero, W::Always}};
    }
    return r;
}

Money change(Money received, Money due)
{
    return received - due;
}

Question oneTenderRefusal()
{
    return Question::banner(QStringLiteral("【提醒内容】必须选择一种支付方式！"));
}

Question shortfallQuestion(const QString &ok)
{
    return Question::confirm(
        QStringLiteral("【提醒内容】储值卡金额不足，请选择其他组合支付方式或取消操作"), ok,
        QStringLiteral("取消"));
}

Question noBalanceQuestion()
{
    return Question::confirm(QStringLiteral("当前会员没有余额"), QStringLiteral("储值"),
                             QStringLiteral("取消"));
}

Question mobilePaymentIntroduction()
{
    return Question::confirm(
        QStringLiteral("移动支付包括支付宝支付和微信支付，为您的顾客带来更快捷、新潮的支付体验。"),
        QStringLiteral("了解更多"), QStringLiteral("取消"));
}

Question storedValueSwitchedOff()
{
    return Question::alert(QStringLiteral("您可至后台系统设置-业务设置菜单下开启会员储值功能"));
}

Question settlementRefusal(Money total, bool checking, bool anyTender)
{
    // The order decides which reason the cashier reads: a negative total comes before a running
    // settlement, and a missing tender is named last.
    if (total.isNegative())
        return Question::banner(QStringLiteral("【提醒内容】总额小于0，不允许结算。"));
    if (checking)
        return Question::banner(QStringLiteral("正在结算..."));
    if (!anyTender)
        return oneTenderRefusal();
    return Question();
}

Question networkRefusal(bool storedValue)
{
    return Question::alert(
        storedValue
            ? QStringLiteral("为保证储值卡内余额的准确性，使用储值卡结算必须在联网环境下操作。")
            : QStringLiteral("使用移动支付结算必须在联网环境下操作。"));
}

Question largeChangeQuestion(Money received, Money due)
{
    // A Question of kind None lets the settlement go on without the cashier: with 120 due, 219
    // received passes and 220 asks.
    if (!CheckoutRules::isLargeChange(received, due))
        return Question();
    return Question::moneyConfirm(
        QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银"),
        QStringLiteral("直接收银"), QStringLiteral("我要检查"));
}

Question underpaidQuestion(Money total, Money received, bool member, bool allowOwe,
                           Money balanceLeft)
{
    // Exact payment and overpayment both pass here. With 100 due and 80 received, a guest is
    // refused, a member who may owe is refused while 5 of stored value is left, and is asked about
    // a debt of 20 once nothing is left.
    if (total - received <= Money())
        return Question();
    if (!member || !allowOwe)
        return Question::banner(QStringLiteral("【提醒内容】实付金额小于应付金额，不允许结算。"));
    if (balanceLeft > Money())
        return Question::banner(QStringLiteral("【提醒内容】储值卡有余额，不允许欠款结算"));
    return Question::moneyConfirm(QStringLiteral("欠款￥") + (total - received).text() +
                                      QStringLiteral("，确认结算吗？"),
                                  QStringLiteral("继续结算"), QStringLiteral("取消"));
}

} // namespace TenderRules
