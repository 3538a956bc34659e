/*
 * Settles a member top-up without a window: checks the typed texts, words the question for the
 * cashier, works out the stored value or debt left, and fills the records that are posted, printed
 * and reported. The posted record, the receipt data and the saved outcome take their numbers from
 * figures(), so a change there reaches all three; confirmation() does the same sum itself and has
 * to be kept in step. A balance below zero means debt.
 */
#include "Client/clientpayrules.h"

#include "Common.h"
#include "Session.h"

namespace ClientPayRules {

namespace {

InputRefusal refuse(const QString &message, Field focus)
{
    return InputRefusal{message, focus};
}

} // namespace

// The first failing check wins and names the field to focus. Both texts are tested for emptiness
// before either is tested as a number, so an empty gift is reported ahead of a malformed amount.
InputRefusal checkInput(const QString &amountText, const QString &giftText)
{
    const QString amount = amountText.trimmed();
    const QString gift = giftText.trimmed();
    if (amount.isEmpty())
        return refuse(QStringLiteral("充值金额不能为空！"), Field::Amount);
    if (gift.isEmpty())
        return refuse(QStringLiteral("赠送金额必须为数字！"), Field::Gift);
    if (!Common::validatorNum1(amount))
        return refuse(QStringLiteral("请输入正确的充值金额！"), Field::Amount);
    if (!Common::validatorNum1(gift))
        return refuse(QStringLiteral("请输入正确的赠送金额！"), Field::Gift);
    // Compared in fen, as the amounts are saved.
    const qint64 amountCents = Money::fromText(amount).fen();
    const qint64 giftCents = Money::fromText(gift).fen();
    // The gift has no such check: a gift of 0 passes, an amount of 0 is refused.
    if (amountCents <= 0)
        return refuse(QStringLiteral("充值金额必须大于0！"), Field::Amount);
    // The limit itself is refused: 999999.99 yuan is 99999999 fen and passes, 1000000 yuan is
    // 100000000 fen and does not.
    if (amountCents >= 100000000)
        return refuse(QStringLiteral("充值金额必须小于1000000！"), Field::Amount);
    if (giftCents >= 100000000)
        return refuse(QStringLiteral("赠送金额必须小于1000000！"), Field::Gift);
    return InputRefusal{};
}

QString amountText(Money amount)
{
    return amount.shortText();
}

QString memberLabel(const QString &text)
{
    return text + QStringLiteral("  ");
}

QString payName(int payWay)
{
    switch (payWay) {
    case Bank:
        return QStringLiteral("  银联卡");
    case Alipay:
        return QStringLiteral("  支付宝");
    case WeChatPay:
        return QStringLiteral("  微信");
    // Cash and every number outside the enum end up here.
    default:
        return QStringLiteral("  现金");
    }
}

QString accountName(int payWay)
{
    return payName(payWay).trimmed();
}

Confirmation confirmation(const QString &name, int payWay, const QString &amountShown,
                          const QString &giftShown, Money amount, Money gift, Money balance)
{
    // With 50 owed, paying 30 plus a gift of 5 gives -15: the text names 50 owed and 15 left, and
    // showAmounts is true. Paying 100 plus 10 gives 60: the text names 60 as the new balance and
    // showAmounts is false. A total of exactly 0 is worded as a balance too.
    const Money total = amount + gift + balance;
    if (!balance.isNegative())
        return {QStringLiteral("确认为会员 ") + memberLabel(name) + payName(payWay) +
                    QStringLiteral("充值") + amountShown + QStringLiteral("元，赠送") + giftShown +
                    QStringLiteral("元？"),
                true};
    const QString owed = QStringLiteral("会员 ") + memberLabel(name) + QStringLiteral(" 欠款") +
                         amountText(-balance) + QStringLiteral("元，本次充值将做抵消，");
    if (total.isNegative())
        return {owed + QStringLiteral("抵消后该会员剩余欠款为") + amountText(-total) +
                    QStringLiteral("元，是否确认？"),
                true};
    return {owed + QStringLiteral("抵消后该会员余额为") + amountText(total) +
                QStringLiteral("元，是否确认？"),
            false};
}

// On a balance of -50, paying 100 plus a gift of 10 gives arrears 50, remainPreAmt 110,
// arrearsRemainPreAmt 60, remainAmt 60 and remainArrears 0; paying 30 plus 5 gives 50, 35, 0, 0
// and 15. On a balance of 20, 100 plus 10 puts 130 in both remainPreAmt and remainAmt.
Figures figures(Money amount, Money gift, Money balance)
{
    Figures f;
    const Money remaining = amount + balance + gift;
    if (balance.isNegative()) {
        f.arrears = -balance;
        f.remainPreAmt = amount + gift;
        f.arrearsRemainPreAmt = remaining > Money() ? remaining : Money();
    } else {
        f.remainPreAmt = remaining;
    }
    f.remainAmt = remaining.isNegative() ? Money() : remaining;
    f.remainArrears = remaining.isNegative() ? -remaining : Money();
    // Keeps its sign, so a debt that is left is reported as a negative balance.
    f.savedBalance = remaining;
    return f;
}

QString dateTimeText(const QDateTime &when)
{
    return when.date().toString(QStringLiteral("yyyy-M-d")) + QLatin1Char(' ') +
           when.time().toString(QStringLiteral("HH:mm:ss"));
}

MemberApi::TopUp record(const TopUp &t)
{
    const Figures f = figures(t.amount, t.gift, t.balance);
    MemberApi::TopUp r;
    r.clientId = t.clientId;
    r.clientCode = t.clientCode;
    r.amount = t.amount;
    r.gift = t.gift;
    r.arrears = f.arrears;
    r.remainPreAmt = f.remainPreAmt;
    r.arrearsRemainPreAmt = f.arrearsRemainPreAmt;
    r.payWay = t.payWay;
    r.tillBillId = t.tillBillId;
    r.payOrderId = t.payOrderId;
    return r;
}

// The balance in `t` must still be the one from before the top-up, as in record(); a refreshed one
// would count amount and gift twice.
MemberApi::TopUpStored stored(const TopUp &t, const QString &name,
                              const MemberApi::TopUpReply &saved, const QString &createDate,
                              double totalPoints, const QString &amountShown,
                              const QString &giftShown)
{
    const Figures f = figures(t.amount, t.gift, t.balance);
    MemberApi::TopUpStored s;
    s.receiveNo = saved.receiveNo;
    s.receiveId = saved.receiveId;
    s.createDate = createDate;
    s.clientCode = memberLabel(t.clientCode);
    s.clientName = memberLabel(name);
    s.accountName = accountName(t.payWay);
    s.remainAmt = f.remainAmt;
    s.remainArrears = f.remainArrears;
    s.totalPoints = totalPoints;
    s.amountShown = amountShown;
    s.giftShown = giftShown;
    return s;
}

TopUpOutcome savedRecord(const TopUp &t)
{
    TopUpOutcome o;
    o.kind = TopUpOutcome::Kind::Saved;
    o.amount = t.amount;
    o.gift = t.gift;
    o.clientId = t.clientId;
    o.balance = figures(t.amount, t.gift, t.balance).savedBalance;
    return o;
}

TopUpOutcome failedRecord(Money balance)
{
    TopUpOutcome o;
    o.kind = TopUpOutcome::Kind::Refused;
    o.balance = balance;
    return o;
}

TopUpOutcome closedRecord(Money balance)
{
    TopUpOutcome o;
    o.kind = TopUpOutcome::Kind::Closed;
    o.balance = balance;
    return o;
}

// A saved or refused top-up is told by "state"; a closed form has no "state" but "ps".
QJsonObject displayRecord(const TopUpOutcome &o)
{
    QJsonObject r;
    switch (o.kind) {
    case TopUpOutcome::Kind::Saved:
        r = QJsonObject{{QStringLiteral("save"), o.amount.yuan()},
                        {QStringLiteral("gift"), o.gift.yuan()},
                        {QStringLiteral("id"), o.clientId},
                        {QStringLiteral("state"), true}};
        break;
    case TopUpOutcome::Kind::Refused:
        r.insert(QStringLiteral("state"), false);
        break;
    case TopUpOutcome::Kind::Closed:
        r.insert(QStringLiteral("ps"), QStringLiteral("close"));
        break;
    }
    // Tests whether a balance is known, not whether it is zero: a balance of 0 is still written.
    if (o.balance)
        r.insert(QStringLiteral("Balance"), o.balance->yuan());
    return r;
}

DisplayEvent::TopUp displayEvent(const TopUpOutcome &o)
{
    DisplayEvent::TopUp e;
    switch (o.kind) {
    case TopUpOutcome::Kind::Saved:
        e.save = o.amount;
        e.gift = o.gift;
        e.state = true;
        break;
    case TopUpOutcome::Kind::Refused:
        e.state = false;
        break;
    case TopUpOutcome::Kind::Closed:
        e.form = DisplayEvent::TopUp::Form::Closed;
        break;
    }
    return e;
}

} // namespace ClientPayRules
