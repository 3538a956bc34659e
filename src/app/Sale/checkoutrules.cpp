/*
 * Parses the texts and codes of a settlement, rounds the amount due, and turns the finished
 * payment into the JSON object that is saved with the bill. The functions keep no state of their
 * own; what they need comes in as arguments, apart from the account's configuration. Unreadable
 * numbers count as 0 instead of being reported. buildResult() comes last: it asks tenderAmount()
 * what each tender really paid, which finds the entry row by tenderName(), and rounds the figures
 * on the way out.
 */
#include "checkoutrules.h"

#include "Common.h"
#include "JsonRead.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace CheckoutRules {

namespace {

// The result is still in yuan, rounded to two places; it is not a count of cents.
double cents(double x)
{
    return Common::roundTo(x, 2);
}

// A number of the result; -0 would read oddly in the saved bill.
QJsonValue money(double x)
{
    const double c = cents(x);
    return QJsonValue(c == 0 ? 0.0 : c);
}

} // namespace

// These texts are also keys: tenderCode() and tenderAmount() compare them with names and row
// titles, so a changed caption must change there too. An unknown code gives an empty string.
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
    // The walk relies on Cash being the lowest tender code and WeChatPay the highest; a tender
    // numbered outside that range would never be found.
    for (int code = Cash; code <= WeChatPay; ++code) {
        if (tenderName(code) == name)
            return code;
    }
    return NoTender;
}

double readAmount(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int configInt(const QString &code)
{
    bool ok = false;
    const int v = Common::getSysConfigValueByCode(code).trimmed().toInt(&ok);
    return ok ? v : 0;
}

int fractionMode(const QString &configValue)
{
    bool ok = false;
    const int v = configValue.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    // -1 is mapped to 1, which roundDueAmt() treats as no rounding, the same as the 0 returned for
    // unreadable text.
    return v == -1 ? 1 : v;
}

// The fraction is rounded minus unrounded, so it is negative when the customer pays less: "12.98"
// with rule 3 gives 12.9 and -0.08, with rule 4 it gives 13 and 0.02.
RoundedDue roundDueAmt(const QString &text, int fraction)
{
    const QString t = text.trimmed();
    const double v = readAmount(t);
    const int point = t.indexOf(QLatin1Char('.'));
    double rounded = v;
    switch (fraction) {
    case 2: // whole yuan, the fraction dropped
        // The cut is made in the text, not on the double, so binary noise cannot move a digit. It
        // goes towards zero: "-12.5" gives -12.
        rounded = point < 0 ? v : readAmount(t.left(point));
        break;
    case 3: // one decimal, the rest dropped
        rounded = point < 0 ? v : readAmount(t.left(point + 2));
        break;
    case 4: // whole yuan, halves up (-12.5 gives -12)
        rounded = std::floor(v + 0.5);
        break;
    case 5: // one decimal, on the decimal value
        rounded = Common::roundTo(v, 1);
        break;
    default: // 1, and every value that names no rule: the amount as it is
        rounded = v;
        break;
    }
    if (rounded == 0)
        rounded = 0; // no "-0.00" on screen
    RoundedDue r;
    r.amount = rounded;
    // Four decimals keep a price of three decimals and drop the binary noise.
    r.fractionAmt = Common::roundTo(rounded - v, 4);
    if (r.fractionAmt == 0)
        r.fractionAmt = 0;
    return r;
}

bool isLargeChange(double received, double due)
{
    // Rounding the difference first keeps binary noise from deciding at the limit; change of
    // exactly 100.00 counts as large.
    return cents(received - due) >= 100;
}

QString quickAmount(const QString &entryText, int amount)
{
    const double v = readAmount(entryText);
    // An entry with a fraction is replaced, not added to: "50" plus 100 gives "150", but "12.5"
    // plus 100 gives "100". The 1e15 bound keeps the cast to qint64 in range and the whole number
    // exact.
    const double whole = (v == std::floor(v) && std::fabs(v) < 1e15) ? v : 0.0;
    return QString::number(static_cast<qint64>(whole) + amount);
}

QStringList splitActivityIds(const QString &text)
{
    // An id is taken only when its comma arrives, so "12,15," gives both ids while "12,15" gives
    // only 12. The text must therefore end with a comma, as Outcome::activityIds does.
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
    // Only "2" turns printing off; any other value in a non-empty print set leaves it on.
    return Json::text(printSet.value(QStringLiteral("NowPrint"))).trimmed() != QLatin1String("2");
}

QJsonArray couponPrintJobs(const QJsonObject &answer, const QJsonObject &printSet)
{
    QJsonArray jobs;
    if (!Json::succeeded(answer))
        return jobs;
    // A missing or wrongly typed level becomes an empty object or array, so the loop below then
    // makes no jobs.
    const QJsonArray records = answer.value(QStringLiteral("Data"))
                                   .toObject()
                                   .value(QStringLiteral("cpCouponRecords"))
                                   .toArray();
    auto localDate = [](const QJsonValue &v) {
        const double ms = Json::number(v);
        // The day is taken in local time: a date stored as midnight in UTC+8 would come out as the
        // day before in UTC.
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
    // The order is fixed, with stored value first: cash together with stored value gives "31",
    // never "13".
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

// If the first row's title does not match, the second row's entry is taken without a look at its
// title, so a chosen tender must stand in one of the two.
double tenderAmount(const SettlementState &s, int code)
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
        return 0;
    // The row is found by its title: after a combination is reduced to one tender, that
    // tender may stand in either row.
    const double entry = s.title1 == tenderName(code) ? s.entry1 : s.entry2;
    // Change is handed back from the cash alone: 100 in cash on a bill of 80 has change 20 and
    // counts as 80.
    if (code == Cash && s.change > 0)
        return entry - s.change;
    return entry;
}

QJsonObject buildResult(const SettlementState &s, Builder builder, const QJsonArray &couponJobs)
{
    const double cash = cents(tenderAmount(s, Cash));
    const double bank = cents(tenderAmount(s, BankCard));
    const double alipay = cents(tenderAmount(s, Alipay));
    const double wechat = cents(tenderAmount(s, WeChatPay));
    const double stored = cents(tenderAmount(s, StoredValue));
    const double receAmt = cents(s.change > 0 ? s.received - s.change : s.received);
    const double debt = s.total - s.received;
    // A negative raw balance is an older debt, and subtracting it adds it on: total 100, received
    // 70 and balance -50 leave 30 + 50 = 80.
    const double arrears = s.clientBalanceRaw < 0 ? debt - s.clientBalanceRaw : debt;

    QJsonObject r;
    if (s.isValueCard)
        r.insert(QStringLiteral("PreAmt"), money(stored));
    // Offline results carry RemainPreAmt whatever the tenders; the other builder writes it only
    // when stored value was used. With a balance of 200 and a bill of 100 paid 40 in cash and 60
    // from the card, 200 - 100 + 40 leaves 140.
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
    // Four places, not the two of money(): a fraction of -0.045 from a three-decimal price would
    // otherwise lose its last digit.
    r.insert(QStringLiteral("FractionAmt"), QJsonValue(Common::roundTo(s.fractionAmt, 4)));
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
