#include "api/returnrecords.h"

#include "JsonRead.h"

namespace ReturnRecords {

namespace {

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

Money amount(const QJsonObject &o, const char *key)
{
    return Money::fromYuan(o.value(QLatin1String(key)).toDouble());
}

} // namespace

Returns::ReturnableSale returnableSale(const QJsonObject &o)
{
    Returns::ReturnableSale s;
    s.saleId = str(o, "SaleId");
    s.saleNo = str(o, "SaleNo");
    s.saleDate = str(o, "SaleDate");
    s.strProductName = str(o, "StrProductName");
    s.faReceAmt = amount(o, "FAReceAmt");
    s.billState = str(o, "BillState");
    return s;
}

Returns::SaleDetail saleDetail(const QJsonObject &o)
{
    Returns::SaleDetail d;
    d.saleNo = str(o, "SaleNo");
    d.clientId = str(o, "ClientId");
    d.fullReduAmt = amount(o, "FullReduAmt");
    d.favAmt = amount(o, "FavAmt");
    d.discountRate = Rate::fromPercent(o.value(QStringLiteral("DiscountRate")).toDouble());
    d.cashAmt = amount(o, "CashAmt");
    d.bankAmt = amount(o, "BankAmt");
    d.preAmt = amount(o, "PreAmt");
    d.fractionAmt = amount(o, "FractionAmt");
    d.alipayAmt = amount(o, "AlipayAmt");
    d.weChatAmt = amount(o, "WeChatAmt");
    d.faReceAmt = amount(o, "FAReceAmt");
    d.leftKnown = o.value(QStringLiteral("NoReturnAmt")).isDouble();
    d.left = amount(o, "NoReturnAmt");
    d.cashAccountId = str(o, "CashAccountId");
    d.bankAccountId = str(o, "BankAccountId");
    d.preAccountId = str(o, "PreAccountId");
    d.alipayAccountId = str(o, "AlipayAccountId");
    d.weChatAccountId = str(o, "WeChatAccountId");
    for (const QJsonValue &v : saleLines(o)) {
        const QJsonValue after = v.toObject().value(QStringLiteral("AfterAmt"));
        d.lineCharges.append(after.isDouble()
                                 ? std::optional<Money>(Money::fromYuan(after.toDouble()))
                                 : std::nullopt);
    }
    return d;
}

QJsonArray saleLines(const QJsonObject &o)
{
    return o.value(QStringLiteral("ProductList")).toArray();
}

Returns::MemberPurse memberPurse(const QJsonObject &member)
{
    Returns::MemberPurse p;
    p.balance = Json::money(member, QStringLiteral("PreAmt"));
    return p;
}

} // namespace ReturnRecords
