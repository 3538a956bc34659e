#pragma once

// Barcode-scale labels. A scale at the counter prints a label whose barcode carries the
// shop's two-character flag, a 5-character product code, the positions described by the
// shop's rule ("E" an amount digit, "N" a weight digit, anything else not read) and a
// check character. These functions read such a label and turn it into the quantity of a
// sale line; the shop's settings come in as arguments (Lines/elescale_rules.h reads them
// and writes what a label completes on a product's record).

#include "money.h"

#include <QString>

struct ScaleLabel
{
    bool isScaleProduct = false;
    QString productCode;
    Money productAmt;         // the amount printed on the label
    double productWeight = 0; // the weight printed on the label
    bool hasAmount = false;   // the rule has amount positions
    bool hasWeight = false;   // the rule has weight positions
};

namespace ScaleLabels {

// Reads `code` under the given rule. It is a label when its first two characters equal
// `scaleNo` and it is exactly as long as the flag, the 5-character product code, the rule
// and the check character together; anything else comes back with isScaleProduct false.
// An empty flag makes nothing a label. The amount is read with `amtPlace` decimals and
// kept to the fen.
ScaleLabel parse(const QString &code, const QString &scaleNo, const QString &ruleCode, int amtPlace,
                 int countPlace);

// The quantity a label puts on the bill for a product sold at `unitPrice` a unit. A label
// with a weight gives that weight. One whose rule carries only an amount (or whose weight
// reads 0 beside a printed amount) gives amount ÷ price, rounded to `countPlace` decimals
// (at most three) and never below the smallest step of that many decimals; with a price
// of 0 the quantity is 1 and the line is priced at the label's amount (scaleUnitPrice). A
// label that gives neither reads 0, which the line check refuses, so the cashier sees it.
Quantity quantity(const ScaleLabel &label, UnitPrice unitPrice, int countPlace);

// The unit price of the line a label makes: the product's own price, or the label's
// amount when the product has no price and the label gives no weight.
UnitPrice scaleUnitPrice(const ScaleLabel &label, UnitPrice unitPrice);

// What a label completes on the line of the product it names, sold at `unitPrice` a unit.
struct LabelLine
{
    Quantity quantity;   // quantity() above
    UnitPrice unitPrice; // scaleUnitPrice() above
    // The product has no price of its own and the line takes the label's amount as its
    // price: unitPrice differs from the product's.
    bool pricedByLabel = false;
    // The line charges the amount printed on the label, not quantity x price: the
    // quantity was worked out from that amount and rounded, or the scale printed its own
    // rounding of the weight times its price beside the weight (9.99 a kilo for 0.456 kg
    // printed 4.55, where 9.99 x 0.456 is 4.55544). The customer pays what the label says.
    bool chargesLabelAmount = false;
};
LabelLine lineOf(const ScaleLabel &label, UnitPrice unitPrice, int countPlace);

} // namespace ScaleLabels
