#pragma once

// The shift's actions. The server keeps them under Sale/, beside the sales they count;
// here they go with the shift.

#include "api/ApiCall.h"
#include "money.h"
#include "shift/shiftfigures.h"

#include <QJsonObject>
#include <QJsonValue>

namespace ShiftApi {

// The shift of this user on this till begins (posted from a worker at the sale screen's
// start).
ApiCall start();
// The sales totals of a period as the windows show them: the figures and the day's top-ups
// read from the reply's Data.
struct TotalsReply : ServerReply
{
    bool readable = false; // the reply succeeded and its Data is a record
    ShiftFigures::Totals figures;
    QList<ShiftFigures::TopUp> topUps;
    double saleCount = 0; // "SaleCount" as the server gave it, fraction and all
};
// The sales totals of `type` (the shift, or today), as the caller names it: the shift
// window sends the type as text, the sales statistics as a number.
TotalsReply totals(const QJsonValue &type);
// The figures of a totals reply's Data; a missing or unreadable figure reads as 0.
ShiftFigures::Totals totalsOf(const QJsonObject &data);
// The day's top-ups of a totals reply's Data ("PreDetail"); none when it is not a list.
QList<ShiftFigures::TopUp> topUpsOf(const QJsonObject &data);
// The hand-over of this user on this till, with the shift's figures.
struct HandOver
{
    Money totalCash; // "TotalCashAmt": cash of the shift, sales and top-ups together
    Money recharge;  // "RechargeAmt": the members' top-ups
};
ServerReply handOver(const HandOver &h);

} // namespace ShiftApi
