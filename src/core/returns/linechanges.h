#pragma once

// The return's lines as the return's verbs write them, and the line editor's answer as the
// return reads it.

#include "money.h"
#include "returns/returnlines.h"

namespace Returns {

// The values the line editor confirmed for line `row`. The editor sends every value, so
// each is a change the cashier made, in the editor's order: count, price, rate, then the
// after-discount price with the amount.
struct LineEdit
{
    bool rowRead = false; // false: the answer named no row
    int row = -1;
    Quantity count;
    UnitPrice price; // the list price, as exact as the line holds it
    Rate rate;
    Money afterPrice;
    Money amount;
};

} // namespace Returns
