#include "returns/returnrecords.h"

namespace Returns {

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

ReturnableSale ReturnableSale::read(const QJsonObject &o)
{
    ReturnableSale s;
    s.saleId = str(o, "SaleId");
    s.saleNo = str(o, "SaleNo");
    s.saleDate = str(o, "SaleDate");
    s.strProductName = str(o, "StrProductName");
    s.faReceAmt = amount(o, "FAReceAmt");
    s.billState = str(o, "BillState");
    return s;
}

SaleDetail SaleDetail::read(const QJsonObject &o)
{
    SaleDetail d;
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
    d.productList = o.value(QStringLiteral("ProductList")).toArray();
    return d;
}

bool SaleDetail::linesHoldCharges() const
{
    if (productList.isEmpty())
        return false;
    Money charged;
    for (const QJsonValue &v : productList) {
        const QJsonValue after = v.toObject().value(QStringLiteral("AfterAmt"));
        if (!after.isDouble())
            return false;
        charged += Money::fromYuan(after.toDouble());
    }
    // To the fen, as the back office takes a sale to add up: a rounding of a due with three
    // price digits may be finer than the fen.
    const qint64 apart = (charged + fractionAmt - faReceAmt).fen();
    return apart >= -1 && apart <= 1;
}

OriginalTenders foldTenders(const SaleDetail &sale)
{
    OriginalTenders t;
    t.leftKnown = sale.leftKnown;
    t.left = sale.left;
    t.cash = sale.cashAmt;
    t.bank = sale.bankAmt;
    t.pre = sale.preAmt;
    t.fraction = sale.fractionAmt;
    t.cashAccountId = sale.cashAccountId;
    t.bankAccountId = sale.bankAccountId;
    t.preAccountId = sale.preAccountId;
    const Money online = sale.alipayAmt + sale.weChatAmt;
    const QString onlineAccount =
        !sale.alipayAccountId.isEmpty() ? sale.alipayAccountId : sale.weChatAccountId;
    if (!sale.clientId.isEmpty()) {
        t.pre += online;
        if (t.preAccountId.isEmpty())
            t.preAccountId = onlineAccount;
    } else {
        t.cash += online;
        if (t.cashAccountId.isEmpty())
            t.cashAccountId = onlineAccount;
    }
    return t;
}

} // namespace Returns
