#pragma once

// What the shift hand-over and today's sales work out without a window: the figures of
// the totals reply, the arrangement of the tender cells, the top-up shares, the font of a
// figure by its length and the shift slip. The shop's switches come in as arguments; the
// app side reads them (Shift/shiftsettings.h), and the hand-over's call owns its keys
// (ShiftApi::handOver).

#include "money.h"

#include <QList>
#include <QString>

#include <optional>

namespace ShiftFigures {

// An amount as the report windows show it: "￥" and two decimals.
QString money(Money x);
// A label's font as the report windows write it: 微软雅黑 (宋体 as fall-back), the size in
// px, the colour and, when above 0, the weight.
QString fontStyle(int px, const QString &colour, int weight = 0);

// The figures of "Sale/QueryTotalSaleDetail" (read by ShiftApi::totalsOf).
struct Totals
{
    Money cashAmt;
    Money bankAmt;
    Money preAmt;
    Money alipayAmt;
    Money weChatAmt;
    Money totalAmt;
    Money faReceAmt;
    int saleCount = 0;
    int returnCount = 0;
    Money returnTotalAmt;
    Money clientTopUpAmt;
    Money clientGivingAmt;
    Money preCashAmt;
    Money preBankAmt;
    Money preAlipayAmt;
    Money preWeChatAmt;
    QString startDate;
    QString endDate;

    // Cash of the shift, sales and top-ups together.
    Money totalCash() const;
};

// The cashier's job number: the login name after its first ":", or the whole name.
QString jobNumber(const QString &loginName);
// "收银员：<job number>(<name>)".
QString cashierText(const QString &loginName, const QString &userName);

// Which of Alipay and WeChat Pay the shop has switched on.
struct PaySwitches
{
    bool alipay = false;
    bool weChat = false;
};

// The hand-over window's tender cells: which to hide and which to move up, worked out
// from the switches and the amounts.
struct CellPlan
{
    bool hideAlipay = false;          // sales cell alipayWidget
    bool hideAlipayTopUp = false;     // top-up cell widget_6
    bool weChatToAlipayPlace = false; // wehcatWidget to row 1, column 1
    bool hideWeChat = false;          // sales cell wehcatWidget
    bool hideWeChatTopUp = false;     // top-up cell widget_9
    bool weChatTopUpUp = false;       // widget_9 to row 1, column 0 of the top-up grid
};
CellPlan planTenderCells(const Totals &t, const PaySwitches &s);

// Per cent of `total` that `part` is, to two decimals; 0 when the part is 0 or the total
// is not above 0, 100 when the part is the whole.
double topUpShare(Money part, Money total);
// A share as its badge shows it: at most one digit behind the point, cut, then "%".
QString shareText(double share);

struct TopUpShares
{
    bool shown = true; // false when a top-up amount is negative: no badges
    double cash = 0;
    double bank = 0;
    double alipay = 0;
    double weChat = 0;
};
// The four shares of ClientTopUpAmt. When the four parts add up to the total, the bank
// card share takes what the others leave of 100 (when the bank card took anything), so
// that the badges add up.
TopUpShares topUpShares(const Totals &t);

// Fonts of the hand-over window's figures, by the length of their text.
enum class ShiftFigure
{
    Band,      // lbl_totalamt, lbl_saleamt, totalCount: white on the coloured band
    Cell,      // the tender and top-up amounts, lbl_membertopupamt
    ChartTotal // totalSaleAmt on the chart
};
QString shiftFigureStyle(ShiftFigure kind, const QString &text);

// The figures of the shift slip: a tender switched off or a shop without stored value
// leaves its figure out (the slip prints it empty).
struct Slip
{
    QString begin;
    QString end;
    std::optional<Money> cash;
    std::optional<Money> bank;
    std::optional<Money> value;
    std::optional<Money> alipay;
    std::optional<Money> weChat;
    std::optional<Money> total;
    std::optional<Money> save;
    std::optional<Money> gift;
    std::optional<Money> cashSave;
    std::optional<Money> bankSave;
    std::optional<Money> alipaySave;
    std::optional<Money> weChatSave;
    std::optional<Money> totalCash;
};
Slip slip(const Totals &t, const PaySwitches &s, bool memberStore);
// Whether the print settings' "NowPrint" ticks "交班后打印": anything but 2.
bool printsAfterHandOver(int nowPrint);

// ---- today's sales

// A top-up of the day (a "PreDetail" entry): how it was paid and what it took.
struct TopUp
{
    int accountType = 0; // 1 cash
    Money amount;
};
// Cash of today: cash sales and the cash top-ups.
Money todayTotalCash(Money cashSales, const QList<TopUp> &topUps);

// Where a cell of today's sales grid goes: row -1 is hidden.
struct GridPlace
{
    QString box;
    int row = 0;
    int column = 0;
    bool operator==(const GridPlace &o) const
    {
        return box == o.box && row == o.row && column == o.column;
    }
};
// The first three rows: the shown cells of cash, bank card, stored value, Alipay, WeChat
// Pay and total, two to a row, in that order.
QList<GridPlace> todayGrid(bool alipayShown, bool weChatShown, bool memberStore);

enum class TodayFigure
{
    Head,  // alltotalamt, totalCount, totalSaleAmt
    Cell,  // the tender and member amounts
    Total, // totalAmt
};
QString todayFigureStyle(TodayFigure kind, const QString &text);

} // namespace ShiftFigures
