#include "returns/returnrecords.h"

namespace Returns {

bool SaleDetail::linesHoldCharges() const
{
    if (lineCharges.isEmpty())
        return false;
    Money charged;
    for (const std::optional<Money> &after : lineCharges) {
        if (!after)
            return false;
        charged += *after;
    }
    // To the fen, as the back office takes a sale to add up: a rounding of a due with three
    // price digits may be finer than the fen.
    const qint64 apart = (charged + fractionAmt - faReceAmt).fen();
    return apart >= -1 && apart <= 1;
}

std::optional<Money> SaleDetail::leftForGoods() const
{
    if (!leftKnown || !returnsFraction || !linesHoldCharges() ||
        linesLeft.size() != lineCharges.size())
        return std::nullopt;
    // What the returns' lines were entitled to: each line's charge less what of it is left.
    Money entitled;
    for (int i = 0; i < lineCharges.size(); ++i) {
        if (!linesLeft.at(i))
            return std::nullopt;
        entitled += *lineCharges.at(i) - *linesLeft.at(i);
    }
    // The roundings may run to three price digits: the left is taken to the fen once.
    const Money forGoods = (UnitPrice::of(faReceAmt - entitled) - *returnsFraction).rounded();
    return qMax(Money(), qMin(forGoods, left));
}

OriginalTenders foldTenders(const SaleDetail &sale)
{
    OriginalTenders t;
    t.leftKnown = sale.leftKnown;
    t.left = sale.leftForGoods().value_or(sale.left);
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
