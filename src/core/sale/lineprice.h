#pragma once

// One line's price: the one rule the sale lines, the cashier's cell edits, every
// promotion pass, the line editor and the return screen price a line by, so that they
// agree to the cent.

#include "money.h"

namespace LinePrice {

// The unit price a line charges. The after-discount price shown sets it when the rate
// shown is the one that price gives against the list price (a price typed by hand, a
// member or special price); otherwise the shown price is only the rounding of the list
// price at the rate, and the rate sets it: 9.99 at 33 % is 3.2967, shown as 3.30. A unit
// price, to the fraction of a cent.
UnitPrice unitPrice(UnitPrice listPrice, Rate rate, Money afterPrice);
// A line's subtotal: the count times unitPrice, rounded once.
Money amount(Quantity count, UnitPrice listPrice, Rate rate, Money afterPrice);
// The same at a rate in percent finer than a Rate keeps (a rate typed with the count's
// decimals, a member's rate folded into an activity's): the price is taken at it, while
// the rate shown is its rounding.
UnitPrice unitPrice(UnitPrice listPrice, double ratePercent, Money afterPrice);
Money amount(Quantity count, UnitPrice listPrice, double ratePercent, Money afterPrice);

} // namespace LinePrice
