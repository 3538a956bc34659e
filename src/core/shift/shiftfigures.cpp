/*
 * Turns a shift's or a day's amounts into display decisions: formatted text, font styles, which
 * tender cells appear and where, top-up percentages and the figures of a slip. The functions keep
 * no state, so each result depends on the arguments alone. The two figure-style functions choose a
 * size from the text's length and build the style through fontStyle(), and topUpShares() computes
 * each share with topUpShare() before evening out the rounding.
 */
#include "shift/shiftfigures.h"

#include <algorithm>
#include <cmath>

namespace ShiftFigures {

QString fontStyle(int px, const QString &colour, int weight)
{
    QString s = QStringLiteral("font-family:\"微软雅黑\",\"宋体\";font-size:%1px;color:%2;")
                    .arg(px)
                    .arg(colour);
    if (weight > 0)
        s += QStringLiteral("font-weight:%1;").arg(weight);
    return s;
}

QString money(Money x)
{
    return QStringLiteral("￥") + x.text();
}

Money Totals::totalCash() const
{
    return cashAmt + preCashAmt;
}

QString jobNumber(const QString &loginName)
{
    // Only the first colon splits the name: "a:b:c" gives "b:c".
    const int colon = loginName.indexOf(QLatin1Char(':'));
    return colon < 0 ? loginName : loginName.mid(colon + 1);
}

QString cashierText(const QString &loginName, const QString &userName)
{
    // Both values go in with one arg() call, so a "%2" inside the job number is not taken for a
    // placeholder.
    return QStringLiteral("收银员：%1(%2)").arg(jobNumber(loginName), userName);
}

CellPlan planTenderCells(const Totals &t, const PaySwitches &s)
{
    CellPlan p;
    // A cell stays while its switch is on or money came in that way, so turning a tender off does
    // not hide its takings. Sales and top-ups are decided separately.
    const bool alipaySales = s.alipay || t.alipayAmt > Money();
    const bool alipayTopUps = s.alipay || t.preAlipayAmt > Money();
    const bool weChatSales = s.weChat || t.weChatAmt > Money();
    const bool weChatTopUps = s.weChat || t.preWeChatAmt > Money();
    p.hideAlipay = !alipaySales;
    p.hideAlipayTopUp = !alipayTopUps;
    // WeChat moves only into a place Alipay leaves free: with both switches off, no Alipay sales
    // and 12.00 by WeChat, hideAlipay and weChatToAlipayPlace are both true.
    p.weChatToAlipayPlace = !alipaySales && weChatSales;
    p.hideWeChat = !weChatSales;
    p.hideWeChatTopUp = !weChatTopUps;
    p.weChatTopUpUp = !alipayTopUps && weChatTopUps;
    return p;
}

double topUpShare(Money part, Money total)
{
    // Also keeps a zero total out of the division below.
    if (part.isZero() || total <= Money())
        return 0;
    if (part == total)
        return 100;
    return Decimal::round(double(part.fen()) / double(total.fen()) * 100, 2).toDouble();
}

QString shareText(double share)
{
    // The text is cut, not rounded, to one decimal: 66.67 gives "66.6%", and 100 has no point and
    // gives "100%". Text with an exponent is left whole, since cutting would drop the exponent.
    QString text = QString::number(share, 'g', 6);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && !text.contains(QLatin1Char('e')))
        text.truncate(point + 2);
    return text + QLatin1Char('%');
}

TopUpShares topUpShares(const Totals &t)
{
    TopUpShares s;
    const Money total = t.clientTopUpAmt;
    s.cash = topUpShare(t.preCashAmt, total);
    s.bank = topUpShare(t.preBankAmt, total);
    s.alipay = topUpShare(t.preAlipayAmt, total);
    s.weChat = topUpShare(t.preWeChatAmt, total);
    // With a negative part the shares are no longer slices of a whole, so they are marked as not
    // shown and the bank correction is skipped.
    if (t.preCashAmt.isNegative() || t.preBankAmt.isNegative() || t.preAlipayAmt.isNegative() ||
        t.preWeChatAmt.isNegative()) {
        s.shown = false;
        return s;
    }
    // The rounded shares may miss 100 by a hundredth; the bank card share takes up the
    // difference, but only when the parts are the whole and the bank card had a part.
    const bool partsAddUp = t.preCashAmt + t.preBankAmt + t.preAlipayAmt + t.preWeChatAmt == total;
    // Three equal parts of 1.00 by cash, bank and Alipay give 33.33 each, and the bank share
    // becomes 33.34. The floor of 0 matters when the other shares round up past 100 beside a tiny
    // bank part.
    if (partsAddUp && t.preBankAmt > Money())
        s.bank = std::max(0.0, Decimal::round(100 - s.cash - s.alipay - s.weChat, 2).toDouble());
    return s;
}

QString shiftFigureStyle(ShiftFigure kind, const QString &text)
{
    // The length counts the whole text, currency sign included; a longer figure gets a smaller
    // font.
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

Slip slip(const Totals &t, const PaySwitches &s, bool memberStore)
{
    // An empty optional marks a figure that does not apply, distinct from an amount of 0. Unlike
    // planTenderCells(), only the switches count here: Alipay takings with the switch off are left
    // out, while totalAmt is passed on unchanged.
    auto figure = [](bool shown, Money x) {
        return shown ? std::optional<Money>(x) : std::nullopt;
    };
    Slip out;
    out.begin = t.startDate;
    out.end = t.endDate;
    out.cash = figure(true, t.cashAmt);
    out.bank = figure(true, t.bankAmt);
    out.value = figure(memberStore, t.preAmt);
    out.alipay = figure(s.alipay, t.alipayAmt);
    out.weChat = figure(s.weChat, t.weChatAmt);
    out.total = figure(true, t.totalAmt);
    out.save = figure(memberStore, t.clientTopUpAmt);
    out.gift = figure(memberStore, t.clientGivingAmt);
    out.cashSave = figure(memberStore, t.preCashAmt);
    out.bankSave = figure(memberStore, t.preBankAmt);
    out.alipaySave = figure(memberStore && s.alipay, t.preAlipayAmt);
    out.weChatSave = figure(memberStore && s.weChat, t.preWeChatAmt);
    out.totalCash = figure(true, t.totalCash());
    return out;
}

bool printsAfterHandOver(int nowPrint)
{
    // Any value but 2 prints, 0 included.
    return nowPrint != 2;
}

Money todayTotalCash(Money cashSales, const QList<TopUp> &topUps)
{
    Money sum = cashSales;
    for (const TopUp &t : topUps) {
        // Cash sales of 100.00 with top-ups of 50.00 (type 1) and 30.00 (type 2) give 150.00.
        if (t.accountType == 1)
            sum += t.amount;
    }
    return sum;
}

QList<GridPlace> todayGrid(bool alipayShown, bool weChatShown, bool memberStore)
{
    // The order of this list, not the number in the name, decides the place.
    const QList<QPair<QString, bool>> cells{
        {QStringLiteral("widget_6"), true},         {QStringLiteral("widget_8"), true},
        {QStringLiteral("widget_7"), memberStore},  {QStringLiteral("widget_9"), alipayShown},
        {QStringLiteral("widget_10"), weChatShown}, {QStringLiteral("widget_12"), true}};
    QList<GridPlace> out;
    int next = 0;
    for (const auto &cell : cells) {
        if (!cell.second) {
            // `next` is not advanced for a hidden cell, so later cells close the gap: without
            // memberStore, a shown widget_9 takes row 1, column 0.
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
    // Seven characters still get the larger font, eight the smaller.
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
