/*
 * Fills the shared card once, at construction; build comes first because the labels are null until
 * then.
 */
#include "AuxiliaryScreen/paycode.h"

#include <QLabel>

PayCode::PayCode(QWidget *parent, Money amountDue, double count, Money discount) : QWidget(parent)
{
    setObjectName(QStringLiteral("PayCode"));
    card = PayCard::build(this, "constLabel05");
    card.greeting->setText(QStringLiteral("您好，请出示付款码"));
    card.setFigures(amountDue, count, discount);
}
