/*
 * Turns the server's totals into what the shift and day reports show, send and print: amounts,
 * shares, cell places, font styles and JSON. Totals::fromData reads the reply once, and the other
 * functions work on that copy. The payment switches live in AppProperty, so refreshPaySwitches has
 * to run before currentPaySwitches can follow a changed setting. The hand-over request also takes
 * the user, device and SOBId from AppProperty, as they stand at the call.
 */
#include "Shift/shiftfigures.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"

#include <QJsonArray>

#include <cmath>

namespace ShiftFigures {

namespace {

// Whole cents compare exactly where sums of doubles may not: 0.1 + 0.2 differs from 0.3, but 10 +
// 20 equals 30.
qint64 cents(double x)
{
    return std::llround(x * 100);
}

} // namespace

QString fontStyle(int px, const QString &colour, int weight)
{
    QString s = QStringLiteral("font-family:\"微软雅黑\",\"宋体\";font-size:%1px;color:%2;")
                    .arg(px)
                    .arg(colour);
    // A weight of 0 or less leaves the property out, so the label keeps the weight it would have
    // anyway.
    if (weight > 0)
        s += QStringLiteral("font-weight:%1;").arg(weight);
    return s;
}

QString money(double x)
{
    return QStringLiteral("￥") + Common::formatNumber(x);
}

// Text that is no whole number, empty text included, gives 0, so a switch compared with 1 reads as
// off.
int configInt(const QString &code)
{
    return Common::getSysConfigValueByCode(code).trimmed().toInt();
}

bool isMemberStore()
{
    return configInt(QStringLiteral("IsMemberStore")) == 1;
}

Totals Totals::fromData(const QJsonObject &d)
{
    Totals t;
    t.cashAmt = Json::number(d, QStringLiteral("CashAmt"));
    t.bankAmt = Json::number(d, QStringLiteral("BankAmt"));
    t.preAmt = Json::number(d, QStringLiteral("PreAmt"));
    t.alipayAmt = Json::number(d, QStringLiteral("AlipayAmt"));
    t.weChatAmt = Json::number(d, QStringLiteral("WeChatAmt"));
    t.totalAmt = Json::number(d, QStringLiteral("TotalAmt"));
    t.faReceAmt = Json::number(d, QStringLiteral("FAReceAmt"));
    // The counts come through the same number reader as the amounts; the fraction is cut off, not
    // rounded, so 2.9 would give 2.
    t.saleCount = static_cast<int>(std::trunc(Json::number(d, QStringLiteral("SaleCount"))));
    t.returnCount = static_cast<int>(std::trunc(Json::number(d, QStringLiteral("ReturnCount"))));
    t.returnTotalAmt = Json::number(d, QStringLiteral("ReturnTotalAmt"));
    t.clientTopUpAmt = Json::number(d, QStringLiteral("ClientTopUpAmt"));
    t.clientGivingAmt = Json::number(d, QStringLiteral("ClientGivingAmt"));
    t.preCashAmt = Json::number(d, QStringLiteral("PreCashAmt"));
    t.preBankAmt = Json::number(d, QStringLiteral("PreBankAmt"));
    t.preAlipayAmt = Json::number(d, QStringLiteral("PreAlipayAmt"));
    t.preWeChatAmt = Json::number(d, QStringLiteral("PreWeChatAmt"));
    // The dates stay text as the server wrote them; a missing or non-text value gives an empty
    // string.
    t.startDate = d.value(QStringLiteral("StartDate")).toString();
    t.endDate = d.value(QStringLiteral("EndDate")).toString();
    return t;
}

// Cash from sales plus cash from top-ups, rounded to drop the noise of adding doubles: 120.10 and
// 50.20 give 170.30.
double Totals::totalCash() const
{
    return Common::roundTo(cashAmt + preCashAmt, 2);
}

QJsonObject totalsRequest(const QString &type)
{
    return ServerRequest::make({{QStringLiteral("Type"), type}},
                               ServerRequest::WithUser | ServerRequest::WithDevice);
}

// Takes what follows the first colon: "shop:017" gives "017" and "a:b:c" gives "b:c". A name
// without a colon is used whole, and one that ends with its only colon gives an empty text.
QString jobNumber(const QString &loginName)
{
    const int colon = loginName.indexOf(QLatin1Char(':'));
    return colon < 0 ? loginName : loginName.mid(colon + 1);
}

QString cashierText(const QString &loginName, const QString &userName)
{
    // Both values go in with one arg call, so a "%2" inside the job number is not mistaken for the
    // place of the user name.
    return QStringLiteral("收银员：%1(%2)").arg(jobNumber(loginName), userName);
}

PaySwitches refreshPaySwitches()
{
    AppProperty::isOpenAlipay = configInt(QStringLiteral("IsAlipay"));
    AppProperty::isOpenWeChatPay = configInt(QStringLiteral("IsWXpay"));
    AppProperty::contactAlipayType = configInt(QStringLiteral("AlipayType"));
    return currentPaySwitches();
}

PaySwitches currentPaySwitches()
{
    return PaySwitches{AppProperty::isOpenAlipay == 1, AppProperty::isOpenWeChatPay == 1};
}

// A tender's cell is shown when its switch is on or when money came in through it, so amounts
// taken before a switch was turned off stay visible. Sales and top-ups are judged apart: with
// Alipay off, no Alipay sales and 30 of Alipay top-ups, the sales cell is hidden and the top-up
// cell stays.
CellPlan planTenderCells(const Totals &t, const PaySwitches &s)
{
    CellPlan p;
    const bool alipaySales = s.alipay || t.alipayAmt > 0;
    const bool alipayTopUps = s.alipay || t.preAlipayAmt > 0;
    const bool weChatSales = s.weChat || t.weChatAmt > 0;
    const bool weChatTopUps = s.weChat || t.preWeChatAmt > 0;
    p.hideAlipay = !alipaySales;
    p.hideAlipayTopUp = !alipayTopUps;
    // WeChat moves up only into a gap: Alipay must be hidden and WeChat shown. The top-up cells
    // follow the same rule with their own flags below.
    p.weChatToAlipayPlace = !alipaySales && weChatSales;
    p.hideWeChat = !weChatSales;
    p.hideWeChatTopUp = !weChatTopUps;
    p.weChatTopUpUp = !alipayTopUps && weChatTopUps;
    return p;
}

double topUpShare(double part, double total)
{
    // Keeps the division from a zero or negative total. Written as a negation, the test also
    // catches a total that is not a number.
    if (part == 0 || !(total > 0))
        return 0;
    if (part == total)
        return 100;
    return Common::formatNumberByDigit(part / total * 100, 2).toDouble();
}

// Cuts to one decimal without rounding: 66.67 becomes "66.6%", and 25 has no point and becomes
// "25%". Very small shares come out in exponent form and are left whole, as cutting would lose the
// exponent.
QString shareText(double share)
{
    QString text = QString::number(share, 'g', 6);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && !text.contains(QLatin1Char('e')))
        text.truncate(point + 2);
    return text + QLatin1Char('%');
}

TopUpShares topUpShares(const Totals &t)
{
    TopUpShares s;
    const double total = t.clientTopUpAmt;
    s.cash = topUpShare(t.preCashAmt, total);
    s.bank = topUpShare(t.preBankAmt, total);
    s.alipay = topUpShare(t.preAlipayAmt, total);
    s.weChat = topUpShare(t.preWeChatAmt, total);
    // One negative part marks the whole set as not to be shown, and the shares are returned
    // without the correction below.
    if (t.preCashAmt < 0 || t.preBankAmt < 0 || t.preAlipayAmt < 0 || t.preWeChatAmt < 0) {
        s.shown = false;
        return s;
    }
    // The rounded shares may miss 100 by a hundredth; the bank card share takes up the
    // difference, but only when the parts are the whole and the bank card had a part.
    const bool partsAddUp =
        cents(t.preCashAmt) + cents(t.preBankAmt) + cents(t.preAlipayAmt) + cents(t.preWeChatAmt) ==
        cents(total);
    // With 10 each by cash, bank card and Alipay out of 30, each share is 33.33 and the bank card
    // becomes 100 - 33.33 - 33.33 = 33.34. The lower bound keeps a tiny bank card part from
    // turning negative when the other shares were rounded up.
    if (partsAddUp && t.preBankAmt > 0)
        s.bank = std::max(0.0, Common::roundTo(100 - s.cash - s.alipay - s.weChat, 2));
    return s;
}

// The length counts every character, currency sign and point included. The limits belong to the
// larger size: a band text of 14 characters gets 26 pixels, one of 15 gets 22.
QString shiftFigureStyle(ShiftFigure kind, const QString &text)
{
    const int length = text.size();
    const QString dark = QStringLiteral("rgba(0,0,0,0.8)");
    switch (kind) {
    case ShiftFigure::Band:
        return fontStyle(length <= 14 ? 26 : 22, QStringLiteral("#ffffff"), 400);
    case ShiftFigure::Cell:
        return fontStyle(length <= 11 ? 20 : 14, dark);
    case ShiftFigure::ChartTotal:
        return fontStyle(length <= 14 ? 20 : 14, dark);
    }
    return QString();
}

// TotalCashAmt already contains the cash top-ups, while RechargeAmt is the client top-up total, so
// the two overlap and must not be added together.
QJsonObject handOverRequest(const Totals &t)
{
    const UserLoginInfo &u = AppProperty::userLoginInfo;
    return QJsonObject{{QStringLiteral("DeviceId"), u.getDeviceId()},
                       {QStringLiteral("Type"), QStringLiteral("2")},
                       {QStringLiteral("ClientType"), QStringLiteral("2")},
                       {QStringLiteral("UserId"), u.getUserId()},
                       {QStringLiteral("TotalCashAmt"), t.totalCash()},
                       {QStringLiteral("RechargeAmt"), t.clientTopUpAmt},
                       {QStringLiteral("SOBId"), u.getSobId()}};
}

// A figure that does not apply is sent as empty text, which keeps it apart from a real zero.
// Wallet top-ups need both stored value and the wallet's switch. Here the switch alone decides,
// not the amount as in planTenderCells.
QJsonObject slipJob(const Totals &t, const PaySwitches &s, bool memberStore)
{
    auto amount = [](bool shown, double x) { return shown ? Common::formatNumber(x) : QString(); };
    return QJsonObject{
        {QStringLiteral("BillType"), 5},
        {QStringLiteral("Begin"), t.startDate},
        {QStringLiteral("End"), t.endDate},
        {QStringLiteral("Cash"), amount(true, t.cashAmt)},
        {QStringLiteral("Bank"), amount(true, t.bankAmt)},
        {QStringLiteral("Value"), amount(memberStore, t.preAmt)},
        {QStringLiteral("Alipay"), amount(s.alipay, t.alipayAmt)},
        {QStringLiteral("Wechat"), amount(s.weChat, t.weChatAmt)},
        {QStringLiteral("TotalAmt"), amount(true, t.totalAmt)},
        {QStringLiteral("Save"), amount(memberStore, t.clientTopUpAmt)},
        {QStringLiteral("Gift"), amount(memberStore, t.clientGivingAmt)},
        {QStringLiteral("CashSave"), amount(memberStore, t.preCashAmt)},
        {QStringLiteral("BankSave"), amount(memberStore, t.preBankAmt)},
        {QStringLiteral("AlipaySave"), amount(memberStore && s.alipay, t.preAlipayAmt)},
        {QStringLiteral("WechatSave"), amount(memberStore && s.weChat, t.preWeChatAmt)},
        {QStringLiteral("TotalCash"), amount(true, t.totalCash())},
    };
}

// Only 2 stops the print; every other number lets it go ahead.
bool printsAfterHandOver(const QJsonObject &printSet)
{
    return static_cast<int>(Json::number(printSet, QStringLiteral("NowPrint"))) != 2;
}

// Adds the top-ups of AccountType 1 to the cash sales: CashAmt 100 with entries of 50 (type 1) and
// 30 (type 2) gives 150. Without a PreDetail array the loop has nothing to do and the cash sales
// remain.
double todayTotalCash(const QJsonObject &data)
{
    double sum = Json::number(data, QStringLiteral("CashAmt"));
    for (const QJsonValue &v : data.value(QStringLiteral("PreDetail")).toArray()) {
        const QJsonObject entry = v.toObject();
        if (static_cast<int>(Json::number(entry, QStringLiteral("AccountType"))) == 1)
            sum += Json::number(entry, QStringLiteral("AmtCurReceive"));
    }
    return Common::roundTo(sum, 2);
}

// Deals the shown cells out in list order, two to a row. Without stored value but with both
// wallets, widget_6 and widget_8 fill row 0, widget_9 and widget_10 row 1, and widget_12 starts
// row 2. Hidden cells are returned too, with row -1, so the caller knows to hide them.
QList<GridPlace> todayGrid(bool alipayShown, bool weChatShown, bool memberStore)
{
    const QList<QPair<QString, bool>> cells{
        {QStringLiteral("widget_6"), true},         {QStringLiteral("widget_8"), true},
        {QStringLiteral("widget_7"), memberStore},  {QStringLiteral("widget_9"), alipayShown},
        {QStringLiteral("widget_10"), weChatShown}, {QStringLiteral("widget_12"), true}};
    QList<GridPlace> out;
    int next = 0;
    for (const auto &cell : cells) {
        if (!cell.second) {
            out.append(GridPlace{cell.first, -1, 0});
            continue;
        }
        out.append(GridPlace{cell.first, next / 2, next % 2});
        ++next;
    }
    return out;
}

QString todayFigureStyle(TodayFigure kind, const QString &text)
{
    // Seven characters are still short: "￥999.99" gets the larger size, "￥1000.00" the smaller.
    const bool isShort = text.size() < 8;
    switch (kind) {
    case TodayFigure::Head:
        return fontStyle(isShort ? 18 : 14, QStringLiteral("#ffffff"), 500);
    case TodayFigure::Cell:
        return fontStyle(isShort ? 16 : 12, QStringLiteral("rgba(0,0,0,0.6)"));
    case TodayFigure::Total:
        return fontStyle(isShort ? 15 : 13, QStringLiteral("rgb(245, 90, 93)"));
    }
    return QString();
}

} // namespace ShiftFigures
