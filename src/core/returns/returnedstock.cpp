/*
 * Turns the lines of a return's record into stock entries, one for one.
 */
#include "returns/returnedstock.h"

#include "sale/lineunits.h"

namespace Returns {

QVector<ReturnedStock> returnedStock(const ReturnSave::Record &record)
{
    QVector<ReturnedStock> out;
    out.reserve(record.lines.size());
    for (const ReturnSave::RecordLine &line : record.lines)
        out.append({line.productId, line.count, line.unitRatio, line.mainUnitName});
    return out;
}

double ReturnedStock::mainUnits() const
{
    // Converted only on request; the entry itself keeps the line's own count and unit.
    return LineUnits::mainUnits(count.toDouble(), unitRatio, mainUnitName);
}

} // namespace Returns
