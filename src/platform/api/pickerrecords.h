#pragma once

// The products of a product query as the product picker lists them and hands the one
// chosen to its opener. Each value is read by the program's readers (JsonRead.h).

#include "money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

namespace PickerRecords {

struct Hit
{
    QString productId;
    QString barCode;
    QString productName;
    QString unitId;
    QString unitName;
    QString mainUnitId;   // the product's main unit when it is sold by another
    QString mainUnitName; // empty when the hit is sold by its main unit
    double unitRatio = 0; // main units in the unit sold
    double stock = 0;     // in main units
    Money price;          // the list price to the fen
    // The price as the server sent it: one that is no number is handed on as it came, so
    // that the sale screen refuses the line rather than sell it at 0.
    QJsonValue priceAsSent;
    bool canPoint = false;
};

// The hits of a product query (ProductApi::Products), in their order.
QVector<Hit> hits(const QJsonArray &products);

// The product record the picker hands its opener for `hit`: 14 keys, the price and the
// stock exactly as the server gave them, and whether the unit earns points.
QJsonObject chosen(const Hit &hit, bool canPoint);

} // namespace PickerRecords
