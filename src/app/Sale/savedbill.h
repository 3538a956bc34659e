#pragma once

// What the sale screen and the return screen share about a bill the server stores: the
// id that makes a save happen once, and the steps that follow a stored bill.

#include <QString>

#include <functional>

class QWidget;

namespace SavedBill {

// The TillBillId of the bill about to be saved. The same goods settled again keep the id
// (the server answers a repeat with the first result and stores nothing more); changed
// goods are another bill and get a new one. `id` and `goodsKey` are the screen's memory
// of the last attempt; the screen clears `id` once the server has stored the bill.
QString tillBillIdFor(QString &id, QString &goodsKey, const QString &goods);

// A step after the bill was stored (messages, printing, clearing). What fails in it is
// reported as what it is, "<saved>，<what>失败：<reason>", and never as a failed save.
void afterSave(const QString &saved, const QString &what, QWidget *bannerParent,
               const std::function<void()> &step);

// Why a bill (or a top-up) whose last save has no known outcome cannot change yet.
QString unsureLockText();

} // namespace SavedBill
