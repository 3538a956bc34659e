/*
 * Turns the shift figures into the JSON that the receipt templates read. slipJob() builds on
 * slip(), so the printed job and the bare body carry the same keys and number texts.
 */
#include "api/shiftrecords.h"

namespace ShiftRecords {

QJsonObject slip(const ShiftFigures::Slip &f)
{
    // A missing figure becomes an empty text, so its key stays in the slip. A figure that is
    // present but zero still goes out as an amount.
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

QJsonObject slipJob(const ShiftFigures::Slip &f, const QJsonObject &printSet)
{
    QJsonObject job = slip(f);
    job.insert(QStringLiteral("PrintSet"), printSet);
    return job;
}

} // namespace ShiftRecords
