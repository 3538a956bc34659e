#pragma once

// The totals reply of the shift suites.

#include <QJsonArray>
#include <QJsonObject>

namespace shifttotals {

// The shift: sales of 120 cash, 50 bank card, 30 WeChat Pay less a return of
// 10; 12 sales; top-ups of 100 each in cash, by bank card and by Alipay.
inline QJsonObject sampleTotals()
{
    return QJsonObject{{QStringLiteral("CashAmt"), 120},
                       {QStringLiteral("BankAmt"), 50},
                       {QStringLiteral("PreAmt"), 0},
                       {QStringLiteral("AlipayAmt"), 0},
                       {QStringLiteral("WeChatAmt"), 30},
                       {QStringLiteral("TotalAmt"), 190},
                       {QStringLiteral("FAReceAmt"), 200},
                       {QStringLiteral("SaleCount"), 12},
                       {QStringLiteral("ReturnCount"), 1},
                       {QStringLiteral("ReturnTotalAmt"), 10},
                       {QStringLiteral("ClientTopUpAmt"), 300},
                       {QStringLiteral("ClientGivingAmt"), 15},
                       {QStringLiteral("PreCashAmt"), 100},
                       {QStringLiteral("PreBankAmt"), 100},
                       {QStringLiteral("PreAlipayAmt"), 100},
                       {QStringLiteral("PreWeChatAmt"), 0},
                       {QStringLiteral("PreDetail"), QJsonArray()},
                       {QStringLiteral("StartDate"), QStringLiteral("2024-05-20 08:00:00")},
                       {QStringLiteral("EndDate"), QStringLiteral("2024-05-20 17:30:00")}};
}

} // namespace shifttotals
