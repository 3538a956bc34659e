#pragma once

// The shift slip as the receipt templates read it, written from the slip the shift rules
// made (ShiftFigures::slip): its keys and how each figure is written.

#include "shift/shiftfigures.h"

#include <QJsonObject>

namespace ShiftRecords {

// The slip's body, BillType 5: amounts with two decimals, a figure left out empty.
QJsonObject slip(const ShiftFigures::Slip &slip);
// The slip as a print job: the body with the print settings.
QJsonObject slipJob(const ShiftFigures::Slip &slip, const QJsonObject &printSet);

} // namespace ShiftRecords
