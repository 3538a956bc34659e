#pragma once

// The shift figures' app side: what they read of the shop's settings and the login, and
// the hand-over, handed to the rules in shift/shiftfigures.h.

#include "api/PrintApi.h"
#include "api/ShiftApi.h"
#include "shift/shiftfigures.h"

#include <QString>

namespace ShiftFigures {

// Whether the shop keeps stored value ("IsMemberStore" is 1); read anew at every call.
bool isMemberStore();

// The Alipay and WeChat Pay switches, read from the shop's codes ("IsAlipay", "IsWXpay")
// at the call; the two are the same read.
PaySwitches refreshPaySwitches();
PaySwitches currentPaySwitches();

// The hand-over (ShiftApi::handOver) of the shift's totals.
ShiftApi::HandOver handOver(const Totals &t);

// Whether these print settings tick "交班后打印".
bool printsAfterHandOver(const PrintApi::Settings &printSet);

} // namespace ShiftFigures
