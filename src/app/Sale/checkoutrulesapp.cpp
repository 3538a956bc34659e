/*
 * Converts yuan doubles and texts for the core's rules and hands back plain numbers.
 */
#include "checkoutrulesapp.h"

#include "Common.h"

namespace CheckoutRules {

int configInt(const QString &code)
{
    return intSetting(Common::getSysConfigValueByCode(code));
}

double readAmount(const QString &text)
{
    return Decimal::read(text);
}

RoundedDue roundDueAmt(const QString &text, int fraction)
{
    const DueRounding r = roundDue(Money::fromText(text), fraction);
    return RoundedDue{r.amount.yuan(), r.fraction.yuan()};
}

bool isLargeChange(double received, double due)
{
    // The Money arguments select the core's overload; plain doubles would make this function call
    // itself.
    return CheckoutRules::isLargeChange(Money::fromYuan(received), Money::fromYuan(due));
}

} // namespace CheckoutRules
