#pragma once

// What the return screen needs of the sale screen and the table layout beside the core's
// return rules: the columns and the texts of a rule or ratio. A line is made by
// Returns::lineOf (returns/lineofrecord.h); a product's discount object is read by
// SalePricing::Promotion (sale/promotion.h); the arithmetic over the lines (amounts,
// counts, refund, points) is the core's (returns/returnfigures.h); the screen keeps the
// widgets, the requests and the focus.

#include "Widgets/tablemodelfactory.h"

#include "money.h"
#include "returns/lineofrecord.h"
#include "returns/returnfigures.h"
#include "returns/returnlines.h"
#include "returns/returnrecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace ReturnRules {

using Col = TableModelFactory::ReturnCol;

// The state of a return that the rules read (the return screen derives from it).
using Returns::ReturnState;

// ---- text formats of the lines
// A rule or ratio: at most six significant digits, no trailing zeros ("10", "0.5").
QString numberText(double x);

// ---- the server's records (read by the layer: api/returnrecords.h)
using Returns::ReturnableSale;
using Returns::SaleDetail;

} // namespace ReturnRules
