#pragma once

// The shift figures' app side: what they read of the shop's settings and the login, and
// the totals request, handed to the rules in shift/shiftfigures.h.

#include "shift/shiftfigures.h"

#include <QJsonObject>
#include <QString>

namespace ShiftFigures {

// Whether the shop keeps stored value ("IsMemberStore" is 1); read anew at every call.
bool isMemberStore();

// The Alipay and WeChat Pay switches, read from the shop's codes ("IsAlipay", "IsWXpay")
// at the call; the two are the same read.
PaySwitches refreshPaySwitches();
PaySwitches currentPaySwitches();

// The body of the hand-over (ShiftApi::handOver) for the logged-in user on this till.
QJsonObject handOverRequest(const Totals &t);

} // namespace ShiftFigures
