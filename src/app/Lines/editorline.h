#pragma once

// What the line editor opens with and what it answers, typed at its edge: the sale and
// the return hand it one line of their own bills, and read back what the cashier
// confirmed. No widget here: the controllers build the line without a window.

#include "money.h"

#include <QMetaType>
#include <QString>

// One line of the sale or of the return as its table shows it, with what the checks of
// a confirm need beside it. Each screen fills what its own checks read: the stock fields
// only the sale's, the return fields only the return's; the rest keeps its default.
struct EditorLine
{
    int row = -1;       // the line's row in its table
    int billType = 1;   // 1 a sale, 2 a return
    int firstField = 0; // selected first: 1 the count, 2 the rate, else the after-discount price

    QString productName;
    QString unit;         // the line's unit, named in the caption when the product has units
    double unitRatio = 0; // of the line's unit to the main unit; 0: the product has no units
    QString mainUnitName; // named for a sub unit, whose count is whole

    Quantity count;      // as the table shows it
    UnitPrice listPrice; // exactly as the line holds it (a scale label's, three price digits)
    Rate rate;
    Money afterPrice;
    Money amount;

    // A sale line's stock check.
    double stock = 0;  // the product's stock in main units; -1: not tracked
    double billed = 0; // the bill's quantity of the product in main units, every line of it
    bool negativeStockAllowed = false;
    bool noCodeProduct = false; // the shop's no-code product: no stock to check

    // A return line.
    bool againstSale = false;                   // the return is made against a loaded sale
    Money originalSalePrice;                    // the unit price the line was sold at
    Quantity notReturned = Quantity::units(-1); // what is left to return; -1: no limit
};

// What the cashier confirmed for a line: the editor's fields read once, at the editor.
struct EditedLine
{
    bool rowRead = false; // false: the line named no row
    int row = -1;
    Quantity count; // at the shop's count decimals
    // The list price: the line's own, as exact as it holds it, while the field shows it.
    UnitPrice salePrice;
    Rate rate;
    Money afterPrice;
    Money amount;
};
Q_DECLARE_METATYPE(EditedLine)
