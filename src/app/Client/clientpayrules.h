#pragma once

// The rules of the member top-up that need no screen: the input check, the confirmation
// the cashier answers, and what a saved top-up posts, prints, pushes and reports.

#include "api/MemberApi.h"
#include "display/displayevent.h"
#include "money.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

namespace ClientPayRules {

// Pay ways of a top-up, as "TopUpType" carries them.
enum PayWay : int
{
    Cash = 1,
    Bank = 2,
    Alipay = 3,
    WeChatPay = 4,
};

// ---- the input

enum class Field
{
    None,
    Amount, // "tx_balance"
    Gift    // "tx_giving"
};

struct InputRefusal
{
    QString message; // empty: the input may be settled
    Field focus = Field::None;
};

// The checks in their order on the two fields' texts (trimmed here).
InputRefusal checkInput(const QString &amountText, const QString &giftText);

// ---- the confirmation

// An amount in a sentence: every digit, no trailing zeros (12.5 -> "12.5", 2500000 ->
// "2500000", 20 -> "20").
QString amountText(Money amount);

// "  现金", "  银联卡", "  支付宝", "  微信": the pay way as the confirmation names it.
QString payName(int payWay);
// "现金", "银联卡", "支付宝", "微信": the pay way as the receipt names it.
QString accountName(int payWay);

struct Confirmation
{
    QString text;
    // The customer display is shown the amounts before the question: not when the
    // top-up clears a debt and leaves a balance.
    bool showAmounts = true;
};

// `name` is the member's name as the form was given it (the question writes it with two
// blanks after it, as the form shows it), `amountShown` and `giftShown` the fields'
// texts; amount and gift their values, `balance` the member's balance when the form
// opened (negative: owed).
Confirmation confirmation(const QString &name, int payWay, const QString &amountShown,
                          const QString &giftShown, Money amount, Money gift, Money balance);

// ---- saving

// The figures of a top-up of `amount` and `gift` on `balance`.
struct Figures
{
    Money arrears;             // "Arrears": what was owed before
    Money remainPreAmt;        // "RemainPreAmt"
    Money arrearsRemainPreAmt; // "arrearsRemainPreAmt"
    Money remainAmt;           // stored value left ("RemainAmt", the SMS "Balance")
    Money remainArrears;       // debt left ("RemainArrears")
    Money savedBalance;        // the balance reported to the opener
};
Figures figures(Money amount, Money gift, Money balance);

// "2026-3-5 09:04:01": the date and time pushed and printed with a top-up.
QString dateTimeText(const QDateTime &when);

struct TopUp
{
    QString clientId;
    QString clientCode;
    Money amount;
    Money gift;
    Money balance;
    int payWay = Cash;
    QString tillBillId; // the record's id for the back office, kept over repeats
    QString payOrderId; // the online order that paid it (Alipay, WeChat Pay)
};

// The record of a top-up (MemberApi::topUp) with its figures.
MemberApi::TopUp record(const TopUp &t);

// What the receipt and the member's messages of a saved top-up (`saved`, at
// `createDate`) tell for the member `name` with `totalPoints`: the receipt prints the
// member's code and name with two blanks after each, as the form shows them.
// `amountShown` and `giftShown` are the fields' texts.
MemberApi::TopUpStored stored(const TopUp &t, const QString &name,
                              const MemberApi::TopUpReply &saved, const QString &createDate,
                              double totalPoints, const QString &amountShown,
                              const QString &giftShown);

// The member a top-up is for, as the form's opener hands it.
struct TopUpMember
{
    QString clientId;
    QString clientCode;
    QString clientName;
    Money balance; // below 0 the member owes
    double totalPoints = 0;
    bool weChatOpen = false;     // the member gets WeChat notices
    bool fromMemberForm = false; // the new-member form opens it
};

// What the opener is told when the form is done: a top-up saved, one refused (the form
// stays open for another try), or the form closed.
struct TopUpOutcome
{
    enum class Kind
    {
        Saved,
        Refused,
        Closed,
    };
    Kind kind = Kind::Closed;
    Money amount; // saved: what was paid in, and the gift with it
    Money gift;
    QString clientId;
    // The member's balance after it, below 0 for a debt; none told, nothing known.
    std::optional<Money> balance;
};
TopUpOutcome savedRecord(const TopUp &t);
TopUpOutcome failedRecord(Money balance);
TopUpOutcome closedRecord(Money balance);
// The outcome as the customer display's top-up message carries it.
QJsonObject displayRecord(const TopUpOutcome &o);
// The outcome as the customer display is told it.
DisplayEvent::TopUp displayEvent(const TopUpOutcome &o);

// The member's code or name as the form shows it: two blanks after it.
QString memberLabel(const QString &text);

} // namespace ClientPayRules

Q_DECLARE_METATYPE(ClientPayRules::TopUpOutcome)
