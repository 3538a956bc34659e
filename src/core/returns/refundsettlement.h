#pragma once

// How a return was settled, as the refund settlement hands it to the return screen: the
// refund due after the shop's rounding and its exact rounding, what went back by each
// tender, the change and the member's purse. The return screen checks it against the
// refund it shows and saves it with the return; ReturnRecords::addRefund of the layer is the one
// place that writes it into the record.

#include "checkout/settlement.h"
#include "money.h"

#include <QVector>

namespace Returns {

struct RefundSettlement
{
    Money due; // the refund due after the shop's rounding
    // The refund due less the refund shown, exactly (-0.415 at three price digits).
    UnitPrice fraction;
    Money received; // what was paid out, less the change kept
    // What was paid out beyond the due; below 0 what was not paid out, which settles the
    // member's debt.
    Money change;
    // What each tender paid out; cash is what was handed over less the change.
    Money cash;
    Money bankCard;
    Money storedValue;
    // The tenders chosen: stored value first, then cash, then bank card.
    QVector<CheckoutRules::Tender> tenders;
    Money memberPurse;  // the bound member's purse before the refund: below 0 a debt
    bool print = false; // the cashier wants the receipt printed

    bool onStoredValue() const { return tenders.contains(CheckoutRules::StoredValue); }
};

} // namespace Returns
