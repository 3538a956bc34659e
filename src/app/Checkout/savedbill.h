#pragma once

// What the sale screen and the return screen share about a bill the server stored: the
// steps that follow it. The save-once id lives with the core (checkout/billid.h).

#include "checkout/billid.h"

#include <QString>

#include <functional>

class QWidget;

namespace SavedBill {

// A step after the bill was stored (messages, printing, clearing). What fails in it is
// reported as what it is, "<saved>，<what>失败：<reason>", and never as a failed save.
void afterSave(const QString &saved, const QString &what, QWidget *bannerParent,
               const std::function<void()> &step);

} // namespace SavedBill
