#include "Shift/shiftsettings.h"

#include "JsonRead.h"
#include "settings/shopsettings.h"

namespace ShiftFigures {

bool isMemberStore()
{
    return ShopSettings::current().isMemberStore();
}

PaySwitches refreshPaySwitches()
{
    return currentPaySwitches();
}

PaySwitches currentPaySwitches()
{
    return PaySwitches{ShopSettings::current().alipay() == 1,
                       ShopSettings::current().weChatPay() == 1};
}

ShiftApi::HandOver handOver(const Totals &t)
{
    return ShiftApi::HandOver{t.totalCash(), t.clientTopUpAmt};
}

QJsonObject slipJob(const Totals &t, const PaySwitches &s, bool memberStore)
{
    const Slip f = slip(t, s, memberStore);
    // The slip prints amounts with two decimals and leaves a figure left out empty.
    auto text = [](const std::optional<Money> &x) { return x ? x->text() : QString(); };
    return QJsonObject{
        {QStringLiteral("BillType"), 5},
        {QStringLiteral("Begin"), f.begin},
        {QStringLiteral("End"), f.end},
        {QStringLiteral("Cash"), text(f.cash)},
        {QStringLiteral("Bank"), text(f.bank)},
        {QStringLiteral("Value"), text(f.value)},
        {QStringLiteral("Alipay"), text(f.alipay)},
        {QStringLiteral("Wechat"), text(f.weChat)},
        {QStringLiteral("TotalAmt"), text(f.total)},
        {QStringLiteral("Save"), text(f.save)},
        {QStringLiteral("Gift"), text(f.gift)},
        {QStringLiteral("CashSave"), text(f.cashSave)},
        {QStringLiteral("BankSave"), text(f.bankSave)},
        {QStringLiteral("AlipaySave"), text(f.alipaySave)},
        {QStringLiteral("WechatSave"), text(f.weChatSave)},
        {QStringLiteral("TotalCash"), text(f.totalCash)},
    };
}

bool printsAfterHandOver(const QJsonObject &printSet)
{
    return printsAfterHandOver(
        static_cast<int>(Json::number(printSet, QStringLiteral("NowPrint"))));
}

} // namespace ShiftFigures
