#pragma once

// What a stored return put back in stock, as the sale screen hears of it: a bill rung up
// meanwhile shows the stock of its products with the returned goods in it again.

#include "money.h"
#include "returns/returnsave.h"

#include <QMetaType>
#include <QString>
#include <QVector>

namespace Returns {

struct ReturnedStock
{
    ReturnedStock() = default;
    ReturnedStock(const QString &productId, Quantity count, double unitRatio = 0,
                  const QString &mainUnitName = QString())
        : productId(productId), count(count), unitRatio(unitRatio), mainUnitName(mainUnitName)
    {
    }

    QString productId;
    Quantity count; // as the return counted it, in the line's unit
    double unitRatio = 0;
    QString mainUnitName; // named for a second unit (a box of 24 bottles)

    // What it puts back in stock, which is kept in main units: a box comes back as its
    // bottles.
    double mainUnits() const;
};

// One entry per line of the return's record, in its order: a product on two lines comes
// twice.
QVector<ReturnedStock> returnedStock(const ReturnSave::Record &record);

} // namespace Returns

Q_DECLARE_METATYPE(Returns::ReturnedStock)
