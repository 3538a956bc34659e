#include "checkout/checkoutrules.h"

#include "JsonRead.h"
#include "settings/shopsettings.h"

#include <QDateTime>

#include <cmath>

namespace CheckoutRules {

namespace {

// A number of the result, in yuan; zero has no sign.
QJsonValue money(Money m)
{
    return QJsonValue(m.yuan());
}

} // namespace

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

int tenderCode(const QString &name)
{
    for (int code = Cash; code <= WeChatPay; ++code) {
        if (tenderName(code) == name)
            return code;
    }
    return NoTender;
}

int intSetting(const QString &value)
{
    return ShopSettings::intValue(value);
}

int fractionMode(const QString &configValue)
{
    bool ok = false;
    const int v = configValue.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    return v == -1 ? 1 : v;
}

DueRounding roundDue(UnitPrice due, int fraction)
{
    DueRounding r;
    r.amount = due.roundedBy(fraction);
    r.fraction = UnitPrice::of(r.amount) - due;
    return r;
}

bool isLargeChange(Money received, Money due)
{
    return received - due >= Money::fromFen(10000);
}

QString quickAmount(const QString &entryText, int amount)
{
    bool ok = false;
    const Money v = Money::fromText(entryText, &ok);
    const qint64 whole = ok && v.fen() % 100 == 0 ? v.fen() / 100 : 0;
    return QString::number(whole + amount);
}

QStringList splitActivityIds(const QString &text)
{
    QStringList ids;
    QString current;
    for (const QChar c : text) {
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

bool initialPrintChoice(const QJsonObject &printSet)
{
    if (printSet.isEmpty())
        return false;
    return Json::text(printSet.value(QStringLiteral("NowPrint"))).trimmed() != QLatin1String("2");
}

QJsonArray couponPrintJobs(const QJsonObject &answer, const QJsonObject &printSet)
{
    QJsonArray jobs;
    if (!Json::succeeded(answer))
        return jobs;
    const QJsonArray records = answer.value(QStringLiteral("Data"))
                                   .toObject()
                                   .value(QStringLiteral("cpCouponRecords"))
                                   .toArray();
    auto localDate = [](const QJsonValue &v) {
        const double ms = Json::number(v);
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::trunc(ms)))
            .toLocalTime()
            .toString(QStringLiteral("yyyy-MM-dd"));
    };
    for (const QJsonValue &value : records) {
        const QJsonObject r = value.toObject();
        jobs.append(QJsonObject{
            {QStringLiteral("BillType"), 4},
            {QStringLiteral("ActivityName"), Json::text(r.value(QStringLiteral("activityname")))},
            {QStringLiteral("BeginDate"), localDate(r.value(QStringLiteral("startdate")))},
            {QStringLiteral("EndDate"), localDate(r.value(QStringLiteral("enddate")))},
            {QStringLiteral("CouponCode"), Json::text(r.value(QStringLiteral("couponcode")))},
            {QStringLiteral("CouponDesc"), Json::text(r.value(QStringLiteral("coupondesc")))},
            {QStringLiteral("PrintSet"), printSet},
        });
    }
    return jobs;
}

QString payTypeDigits(const SettlementState &s)
{
    QString digits;
    if (s.isValueCard)
        digits += QLatin1Char('3');
    if (s.isCash)
        digits += QLatin1Char('1');
    if (s.isBank)
        digits += QLatin1Char('2');
    if (s.isAlipay)
        digits += QLatin1Char('4');
    if (s.isWechatPay)
        digits += QLatin1Char('5');
    return digits;
}

Money tenderAmount(const SettlementState &s, int code)
{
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
    // The row is found by its title: after a combination is reduced to one tender, that
    // tender may stand in either row.
    const Money entry = s.title1 == tenderName(code) ? s.entry1 : s.entry2;
    if (code == Cash && s.change > Money())
        return entry - s.change;
    return entry;
}

QJsonObject buildResult(const SettlementState &s, Builder builder, const QJsonArray &couponJobs)
{
    const Money cash = tenderAmount(s, Cash);
    const Money bank = tenderAmount(s, BankCard);
    const Money alipay = tenderAmount(s, Alipay);
    const Money wechat = tenderAmount(s, WeChatPay);
    const Money stored = tenderAmount(s, StoredValue);
    const Money receAmt = s.change > Money() ? s.received - s.change : s.received;
    const Money debt = s.total - s.received;
    const Money arrears = s.clientBalanceRaw.isNegative() ? debt - s.clientBalanceRaw : debt;

    QJsonObject r;
    if (s.isValueCard)
        r.insert(QStringLiteral("PreAmt"), money(stored));
    if (builder == Builder::Offline) {
        // The balance less what stored value paid of the received amount.
        r.insert(QStringLiteral("RemainPreAmt"),
                 money(s.clientBalance - receAmt + cash + bank + alipay + wechat));
    } else if (s.isValueCard) {
        r.insert(QStringLiteral("RemainPreAmt"), money(s.clientBalance - stored));
    }
    r.insert(QStringLiteral("RemainArrears"), money(arrears));
    r.insert(QStringLiteral("CashAmt"), money(cash));
    r.insert(QStringLiteral("BankAmt"), money(bank));
    r.insert(QStringLiteral("AlipayAmt"), money(alipay));
    r.insert(QStringLiteral("WeChatPayAmt"), money(wechat));
    r.insert(QStringLiteral("payType"), payTypeDigits(s));
    r.insert(QStringLiteral("GivechangeAmt"), money(s.change));
    // The exact difference (0.005 at three price digits), not one in whole fen.
    r.insert(QStringLiteral("FractionAmt"), s.fractionAmt.yuan());
    r.insert(QStringLiteral("FAReceAmt"), money(s.total));
    r.insert(QStringLiteral("IsPrint"), s.isPrint);
    r.insert(QStringLiteral("PrintSet"), s.printSet);
    r.insert(QStringLiteral("ReceAmt"), money(receAmt));
    if (builder == Builder::Offline)
        r.insert(QStringLiteral("Coupon"), couponJobs);
    r.insert(QStringLiteral("CouponIdList"), s.chosenCouponIds);
    return r;
}

} // namespace CheckoutRules
