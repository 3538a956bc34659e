#include "returns/returnedstock.h"

namespace Returns {

QVector<ReturnedStock> returnedStock(const ReturnSave::Record &record)
{
    QVector<ReturnedStock> out;
    out.reserve(record.lines.size());
    for (const ReturnSave::RecordLine &line : record.lines)
        out.append({line.productId, line.count});
    return out;
}

} // namespace Returns
