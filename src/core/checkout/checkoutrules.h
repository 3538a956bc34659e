#pragma once

// The arithmetic of the checkout that needs no window: rounding of the amount due,
// reading amount texts, the quick-amount keys, the overpay threshold, the activity ids
// handed in by the sale screen, the coupon print jobs and the settlement result.

#include "checkout/settlement.h"
#include "money.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace CheckoutRules {

// The tender's name, as a tender row's title and the tender buttons show it.
QString tenderName(int code);

// One tender row of a settlement dialog: the tender it holds, what it pays and whether it
// is shown. While the cashier's own text stands in the entry ("12." halfway through
// typing 12.50) it is kept as typed, so that the entry shows it as it is; an amount the
// till writes replaces it.
struct TenderRow
{
    explicit TenderRow(Tender t = Cash) : tender(t) {}

    Tender tender = Cash;
    Money amount;
    bool shown = true;
    std::optional<QString> typed;

    // The cashier typed `text` into the row's entry.
    void type(const QString &text)
    {
        typed = text;
        amount = Money::fromText(text);
    }
    // The till writes `value` into the row's entry.
    void write(Money value)
    {
        typed.reset();
        amount = value;
    }
    // Whether the entry already shows `text`: the cashier's own, or the amount as the till
    // writes it. Writing what it shows changes nothing, as with a line edit.
    bool shows(const QString &text) const { return typed ? *typed == text : amount.text() == text; }
    bool shows(Money value) const { return shows(value.text()); }
};

// The shop's rounding rule ("Fraction") as the checkout keeps it: -1 means 1.
int fractionMode(const QString &configValue);

struct DueRounding
{
    Money amount;       // the money taken: the amount due by the shop's rule
    UnitPrice fraction; // the money taken less the amount due, exactly (-0.115, 0.005)
};
// The amount due by the shop's rule (UnitPrice::roundedBy), applied once to the amount
// due as worked out, which keeps the shop's price digits (11.115 with three): mode 1
// takes it to the fen, 2 drops the fraction of the yuan, 3 keeps one decimal (cut), 4
// rounds to whole yuan with halves going up, 5 rounds to one decimal. Any other mode
// rounds nothing but to the fen: money never loses digits to a missing or unknown
// setting.
DueRounding roundDue(UnitPrice due, int fraction);
inline DueRounding roundDue(Money due, int fraction)
{
    return roundDue(UnitPrice::of(due), fraction);
}

// Whether the received amount exceeds the amount due by 100 or more.
bool isLargeChange(Money received, Money due);

// A quick-amount key on an entry: a whole amount in the entry ("100", "100.00") is
// raised by `amount`; a fraction ("12.50"), an empty or a non-numeric text counts as 0.
// The result is written as a whole number.
QString quickAmount(const QString &entryText, int amount);

// The sale screen's "activityIds": every "," ends one id (also an empty one);
// characters after the last "," are not an id.
QStringList splitActivityIds(const QString &text);

// The settle key's caption for the settle shortcut's name.
QString settleKeyCaption(const QString &keyName);

// Whether the receipt is printed by default: print settings exist and their switch
// ("NowPrint", as text) is not "2".
bool initialPrintChoice(bool settingsPresent, const QString &nowPrint);

// What the settlement reads of the dialog.
struct SettlementState
{
    Money entry1;
    Money entry2;
    Tender tender1 = Cash; // the tender in row 1
    Tender tender2 = BankCard;
    bool isCash = false;
    bool isBank = false;
    bool isValueCard = false;
    bool isAlipay = false;
    bool isWechatPay = false;
    Money total;    // the amount due after rounding
    Money received; // the received total
    Money change;   // the change; negative while underpaid
    Money clientBalance;
    Money clientBalanceRaw;
    UnitPrice fractionAmt; // the money taken less the amount due, exactly
    bool isPrint = false;
    QStringList chosenCouponIds; // the coupons chosen for the bill
};

// The tenders chosen: stored value, cash, bank card, Alipay, WeChat Pay, in this order.
QVector<Tender> chosenTenders(const SettlementState &s);

// The amount a chosen tender pays: the entry of the row that holds it (0 when the tender
// is not chosen). Cash is given less the change.
Money tenderAmount(const SettlementState &s, int code);

enum class Builder
{
    Online,  // settled online: the remaining stored value only with stored value, no Coupon
    Offline, // settled with the coupons given (none without a network)
};
// The settlement handed to the sale screen. The chosen coupons travel in it, and the sale
// screen reports them as used once the sale is saved.
Settlement buildResult(const SettlementState &s, Builder builder,
                       const QList<EarnedCoupon> &coupons = {});

} // namespace CheckoutRules
