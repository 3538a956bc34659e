#pragma once

// The payment overlay that asks the customer to show their own payment code, with the
// amount due, the count and the saving.

#include "AuxiliaryScreen/paycard.h"

#include <QWidget>

class PayCode : public QWidget
{
    Q_OBJECT

public:
    // Covers `parent` (which must be given).
    PayCode(QWidget *parent, Money amountDue, double count, Money discount);

private:
    PayCard card;
};
