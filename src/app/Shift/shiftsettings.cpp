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
    return QJsonObject{
        {QStringLiteral("BillType"), 5},
        {QStringLiteral("Begin"), f.begin},
        {QStringLiteral("End"), f.end},
        {QStringLiteral("Cash"), f.cash},
        {QStringLiteral("Bank"), f.bank},
        {QStringLiteral("Value"), f.value},
        {QStringLiteral("Alipay"), f.alipay},
        {QStringLiteral("Wechat"), f.weChat},
        {QStringLiteral("TotalAmt"), f.totalAmt},
        {QStringLiteral("Save"), f.save},
        {QStringLiteral("Gift"), f.gift},
        {QStringLiteral("CashSave"), f.cashSave},
        {QStringLiteral("BankSave"), f.bankSave},
        {QStringLiteral("AlipaySave"), f.alipaySave},
        {QStringLiteral("WechatSave"), f.weChatSave},
        {QStringLiteral("TotalCash"), f.totalCash},
    };
}

bool printsAfterHandOver(const QJsonObject &printSet)
{
    return printsAfterHandOver(
        static_cast<int>(Json::number(printSet, QStringLiteral("NowPrint"))));
}

} // namespace ShiftFigures
