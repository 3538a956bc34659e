#pragma once

// The records the server sends for a return, read into the core's typed records with the
// default conversions of a JSON value: a missing key, or a value of another type than
// expected, reads as "", 0 or false (a bill number sent as a number is no bill number).

#include "returns/returnbill.h"
#include "returns/returnrecords.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ReturnRecords {

// One sale that can still be returned (an element of Data.SaleList of SaleApi::forReturn).
Returns::ReturnableSale returnableSale(const QJsonObject &o);

// The loaded original sale (Data.SaleDetail of SaleApi::detail).
Returns::SaleDetail saleDetail(const QJsonObject &o);
// Its lines as they came, for the return lines made of them.
QJsonArray saleLines(const QJsonObject &o);

// The bound member's purse from the member's record ("PreAmt" is the balance, below 0 a
// debt); no record, no money.
Returns::MemberPurse memberPurse(const QJsonObject &member);

} // namespace ReturnRecords
