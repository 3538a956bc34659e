#pragma once

// What the customer display writes, worked out without a window: the bill table's column
// widths, the masked member name and card, the item count, the amount due under the
// shop's rounding rule and the amount a payment charges. The shop's settings come in as
// arguments; the display reads them (AuxiliaryScreen/displaysettings.h).

#include "money.h"

#include <QString>
#include <QVector>

namespace DisplayText {

// The guest's name on the sale screen and on the display.
QString guest();

// The five bill columns for a view `viewWidth` wide: half of the width inside the margins
// is shared as name 6/8, unit and count 2/8 each, price and subtotal 3/8 each, every
// division cut toward zero.
QVector<int> columnWidths(int viewWidth);

// The member on the bill view: the guest as it is, a member as "***" and the name's last
// character ("***" for an empty name).
QString billMemberName(const QString &clientName);

// The member on the top-up band: a star for every character but the last; a name of one
// character or none shows as it is.
QString topUpMemberName(const QString &name);

// The card on the top-up band: a star for every character before the last four; four
// characters or fewer show whole.
QString topUpCardNumber(const QString &card);

// An item count: every digit at `countPlaces` decimals (the till's quantity decimals),
// no trailing zeros ("3", "2.5", "0").
QString countText(double count, int countPlaces);

// The amount due on the amount-due overlay: "￥" and the money the checkout asks for it,
// the amount due (at the shop's price digits) rounded once by the shop's rule
// `fractionMode` (UnitPrice::roundedBy), with two decimals ("￥8.00", 11.115 "￥11.12").
QString settlementAmount(UnitPrice amountDue, int fractionMode);

// The amount on the payment overlays: "￥" and what the customer's phone is charged, to
// the fen ("￥100.50", "￥3.45"). It is money already (the online part of a payment, a
// top-up), so the shop's rounding rule has nothing left to do to it.
QString payAmount(Money charged);

} // namespace DisplayText
