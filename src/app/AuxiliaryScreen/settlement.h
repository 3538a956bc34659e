#pragma once

// The amount-due overlay of the customer display while the checkout is open: a white card
// on a dark backdrop with the amount to pay, the item count and the bill's saving.

#include "money.h"

#include <QWidget>

class QGridLayout;
class QLabel;

class settlement : public QWidget
{
    Q_OBJECT

public:
    // Covers `parent` (which must be given) from its corner with the figures filled in.
    // `total` is the amount due at the shop's price digits.
    settlement(QWidget *parent, UnitPrice total, double count, Money discount);

    // New figures: the total rounded by the shop's rule, the count, the saving unrounded.
    void setAmounts(UnitPrice total, double count, Money discount);

private:
    QGridLayout *bglayout = nullptr;
    QWidget *BG = nullptr;
    QLabel *totalLabel = nullptr;
    QLabel *countLabel = nullptr;
    QLabel *discountLabel = nullptr;
};
