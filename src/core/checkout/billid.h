#pragma once

// What every save of a bill or a top-up shares: the id that makes a save happen once, and
// what the cashier is told while the outcome of the last save is unknown.

#include <QString>

namespace SavedBill {

// The TillBillId of the bill about to be saved. The same goods settled again keep the id
// (the server answers a repeat with the first result and stores nothing more); changed
// goods are another bill and get a new one. `id` and `goodsKey` are the screen's memory
// of the last attempt; the screen clears `id` once the server has stored the bill.
QString tillBillIdFor(QString &id, QString &goodsKey, const QString &goods);
// Whether `id` has the form tillBillIdFor() gives (a UUID in lower case, without braces).
bool isTillBillId(const QString &id);

// Why a bill (or a top-up) whose last save has no known outcome cannot change yet.
QString unsureLockText();

} // namespace SavedBill
