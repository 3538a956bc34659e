/*
 * Turns a rule's question into one of the program's prompts: banners and alerts just inform and
 * give 0, while a confirm returns the cashier's answer, going through confirmSafe when cancelling
 * is the default.
 */
#include "checkoutrulesapp.h"

#include "AppProperty.h"
#include "Common.h"
#include "settings/shopsettings.h"

namespace CheckoutRules {

int askCashier(const TenderRules::Question &q, QWidget *parent)
{
    using TenderRules::Question;
    switch (q.kind) {
    case Question::Banner:
        Common::banner(q.severity, q.text, parent);
        return 0;
    case Question::Alert:
        Common::alert(q.text, parent);
        return 0;
    case Question::Confirm:
        return q.cancelByDefault ? Common::confirmSafe(q.text, q.ok, q.cancel, parent)
                                 : Common::confirm(q.text, q.ok, q.cancel, parent);
    case Question::None:
        break;
    }
    return 0;
}

} // namespace CheckoutRules
