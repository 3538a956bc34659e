#pragma once

// The sale's record as the server takes it ("Sale/AddSale", "Sale/AddSaleHangUp"), written
// from the record the sale rules made (SaleBill::build): every key, its number format and
// which keys are left out. Amounts go as numbers of yuan, the amount off in amount mode
// as its text ("5.00"); the save journal, the receipt and the held bill keep what was
// written.

#include "sale/salebill.h"

#include <QJsonObject>

namespace SaleRecords {

// The whole record, with how it was paid once it was settled.
QJsonObject request(const SaleBill::Record &record);
// The record as a held bill ("Sale/AddSaleHangUp"): request() with, on each line that
// charges its scale labels' amount, that amount as "ScaleAmt", the key a product record
// gives a label's amount by; the bill taken back reads its lines as product records.
QJsonObject heldRequest(const SaleBill::Record &record);
// One of its lines (an element of ProductList).
QJsonObject line(const SaleBill::Line &line);

} // namespace SaleRecords
