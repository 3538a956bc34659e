#pragma once

// The checkout rules as the program's windows reach them: a configuration code read
// through the account data, which the core cannot read, and the figures in yuan for the
// screens that still count in yuan (the refund settlement, the customer display). All of
// it goes through the core's rules in Money.

#include "checkout/checkoutrules.h"

#include <QString>

namespace CheckoutRules {

// An integer configuration code of the account; a missing code or text that is no
// integer gives 0.
int configInt(const QString &code);

// An amount text as the entries and labels hold it; anything that is not a finite
// number reads as 0.
double readAmount(const QString &text);

struct RoundedDue
{
    double amount = 0;      // the amount due after rounding
    double fractionAmt = 0; // rounded minus unrounded
};
// roundDue() for an amount text.
RoundedDue roundDueAmt(const QString &text, int fraction);

// isLargeChange() for amounts in yuan.
bool isLargeChange(double received, double due);

} // namespace CheckoutRules
