#pragma once

// The card that both payment overlays of the customer display show over a dim backdrop:
// a picture on the left, the greeting, the amount due, the item count and the saving.

#include "money.h"

#include <QString>

class QLabel;
class QWidget;

struct PayCard
{
    QWidget *BG = nullptr;
    QLabel *picture = nullptr; // "code" or "constLabel05"
    QLabel *greeting = nullptr;
    QLabel *total = nullptr;
    QLabel *count = nullptr;
    QLabel *dis = nullptr;

    // The room under the footer line, to the card's bottom edge: the card is 420 high and
    // the footer ends at 60 + 240 + 41. The amount-due overlay keeps the same room.
    static constexpr int footerMargin = 420 - (60 + 240 + 41);

    // Builds the card into `view`, sized to `view`'s parent, with the picture label named
    // `pictureName`.
    static PayCard build(QWidget *view, const char *pictureName);
    // Fills the amount the payment charges (to the fen, as the customer's phone shows it),
    // the count and the saving.
    void setFigures(Money amountDue, double count, Money discount) const;
};
