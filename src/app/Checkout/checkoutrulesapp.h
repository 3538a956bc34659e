#pragma once

// The checkout rules as the program's windows reach them: the rules' questions put to the
// cashier. All of it goes through the core's rules.

#include "checkout/checkoutrules.h"
#include "checkout/tenderrules.h"

#include <QString>

class QWidget;

namespace CheckoutRules {

// Puts `q` to the cashier through the prompter over `parent`: the answer of a confirm
// (1 for `ok`), 0 for a banner, a message or nothing to ask.
int askCashier(const TenderRules::Question &q, QWidget *parent);

} // namespace CheckoutRules
