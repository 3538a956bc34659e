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
