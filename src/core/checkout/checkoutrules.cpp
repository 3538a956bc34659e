/*
 * Holds the checkout's calculations as plain functions without state: reading settings, rounding,
 * quick amounts and the final settlement. buildResult() brings the parts together: it asks
 * tenderAmount() for the share of each payment kind, takes the list from chosenTenders() and works
 * out what remains owed and stored. The screen's state comes in as a SettlementState and is not
 * changed.
 */
#include "checkout/checkoutrules.h"

#include "settings/shopsettings.h"

#include <cmath>

namespace CheckoutRules {

QString tenderName(int code)
{
    switch (code) {
    case Cash:
        return QStringLiteral("现金");
    case BankCard:
        return QStringLiteral("银联卡");
    case StoredValue:
        return QStringLiteral("储值卡");
    case Alipay:
        return QStringLiteral("支付宝");
    case WeChatPay:
        return QStringLiteral("微信");
    default:
        return QString();
    }
}

int fractionMode(const QString &configValue)
{
    bool ok = false;
    const int v = configValue.trimmed().toInt(&ok);
    // Unreadable text counts as 0 and -1 becomes 1, while other numbers pass unchanged.
    if (!ok)
        return 0;
    return v == -1 ? 1 : v;
}

DueRounding roundDue(UnitPrice due, int fraction)
{
    DueRounding r;
    r.amount = due.roundedBy(fraction);
    // The difference is signed: if 11.115 is rounded to 11.12 it is 0.005, and rounding down makes
    // it negative. Adding it to the due amount gives the rounded one.
    r.fraction = UnitPrice::of(r.amount) - due;
    return r;
}

bool isLargeChange(Money received, Money due)
{
    // The limit itself counts: 150.00 received for 50.00 due is large, 149.99 is not.
    return received - due >= Money::fromFen(10000);
}

QString quickAmount(const QString &entryText, int amount)
{
    bool ok = false;
    const Money v = Money::fromText(entryText, &ok);
    // Only a whole entry is added to: 20 with the key 50 gives 70, but 20.50 or unreadable text
    // counts as 0 and gives 50.
    const qint64 whole = ok && v.fen() % 100 == 0 ? v.fen() / 100 : 0;
    return QString::number(whole + amount);
}

QStringList splitActivityIds(const QString &text)
{
    QStringList ids;
    QString current;
    for (const QChar c : text) {
        // An id is stored only when its comma arrives, so "a,b," gives a and b, while text after
        // the last comma is left out.
        if (c == QLatin1Char(',')) {
            ids << current;
            current.clear();
        } else {
            current += c;
        }
    }
    return ids;
}

QString settleKeyCaption(const QString &keyName)
{
    return QStringLiteral("结算\n(") + keyName + QStringLiteral(")");
}

bool initialPrintChoice(bool settingsPresent, const QString &nowPrint)
{
    // With settings present, anything but "2" means printing, an empty value included.
    return settingsPresent && nowPrint.trimmed() != QLatin1String("2");
}

// The order is fixed here and does not follow the order of entry; payTypeDigits() keeps it, so
// changing it changes that text too.
QVector<Tender> chosenTenders(const SettlementState &s)
{
    QVector<Tender> tenders;
    if (s.isValueCard)
        tenders << StoredValue;
    if (s.isCash)
        tenders << Cash;
    if (s.isBank)
        tenders << BankCard;
    if (s.isAlipay)
        tenders << Alipay;
    if (s.isWechatPay)
        tenders << WeChatPay;
    return tenders;
}

QString payTypeDigits(const QVector<Tender> &tenders)
{
    QString digits;
    for (const Tender t : tenders)
        digits += QString::number(static_cast<int>(t));
    return digits;
}

Money tenderAmount(const SettlementState &s, int code)
{
    // An unknown code, or a payment kind that is not selected, leaves this false and yields a
    // default Money().
    bool chosen = false;
    switch (code) {
    case Cash:
        chosen = s.isCash;
        break;
    case BankCard:
        chosen = s.isBank;
        break;
    case StoredValue:
        chosen = s.isValueCard;
        break;
    case Alipay:
        chosen = s.isAlipay;
        break;
    case WeChatPay:
        chosen = s.isWechatPay;
        break;
    default:
        break;
    }
    if (!chosen)
        return Money();
    // After a combination is reduced to one tender, that tender may stand in either row.
    const Money entry = s.tender1 == code ? s.entry1 : s.entry2;
    // Change is taken from the cash share alone: 100 entered in cash with 20 change counts as 80.
    if (code == Cash && s.change > Money())
        return entry - s.change;
    return entry;
}

Settlement buildResult(const SettlementState &s, Builder builder,
                       const QList<EarnedCoupon> &coupons)
{
    Settlement r;
    r.cash = tenderAmount(s, Cash);
    r.bankCard = tenderAmount(s, BankCard);
    r.alipay = tenderAmount(s, Alipay);
    r.weChatPay = tenderAmount(s, WeChatPay);
    r.storedValue = tenderAmount(s, StoredValue);
    r.received = s.change > Money() ? s.received - s.change : s.received;
    const Money debt = s.total - s.received;
    // A negative balance is an older debt and is added: total 100, received 70 and balance -50
    // leave 30 + 50 = 80.
    r.remainingArrears = s.clientBalanceRaw.isNegative() ? debt - s.clientBalanceRaw : debt;
    // Offline, a balance of 200 with 100 received, 40 of it in cash, leaves 200 - 100 + 40 = 140.
    // Otherwise the field is filled only when stored value was used, and keeps its default if not.
    if (builder == Builder::Offline) {
        // The balance less what stored value paid of the received amount.
        r.remainingStoredValue =
            s.clientBalance - r.received + r.cash + r.bankCard + r.alipay + r.weChatPay;
    } else if (s.isValueCard) {
        r.remainingStoredValue = s.clientBalance - r.storedValue;
    }
    r.tenders = chosenTenders(s);
    r.change = s.change;
    r.fraction = s.fractionAmt;
    r.due = s.total;
    r.print = s.isPrint;
    // Coupons passed in for another builder are not copied into the result.
    if (builder == Builder::Offline)
        r.couponReceipts = coupons;
    r.chosenCouponIds = s.chosenCouponIds;
    return r;
}

} // namespace CheckoutRules
