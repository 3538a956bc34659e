/*
 * Supplies the shift rules with the shop's settings, read afresh from ShopSettings at each call.
 */
#include "Shift/shiftsettings.h"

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
    // Only the value 1 counts as on.
    return PaySwitches{ShopSettings::current().alipay() == 1,
                       ShopSettings::current().weChatPay() == 1};
}

ShiftApi::HandOver handOver(const Totals &t)
{
    // The cash figure includes the cash top-ups.
    return ShiftApi::HandOver{t.totalCash(), t.clientTopUpAmt};
}

bool printsAfterHandOver(const PrintApi::Settings &printSet)
{
    // Goes to the overload that takes the single setting, not back to this function.
    return printsAfterHandOver(printSet.nowPrintCut);
}

} // namespace ShiftFigures
