#pragma once

// The sale screen's shortcut table at work: the matching of a key press against it and
// the caption of a key. How the local system database keeps it (one "CustomKey" row per
// action, and ShortcutKeys::content, parse and readTable of its stored form) is the
// store's: screenchoices.h.

#include "screenchoices.h"
#include "settings/shortcuttable.h"

#include <QList>
#include <QString>

namespace ShortcutKeys {

constexpr int ActionCount = ShortcutTable::ActionCount;
// The actions whose shortcut the settings page shows next to the window's menu.
constexpr int SettleAction = ShortcutTable::SettleAction;
constexpr int LockAction = ShortcutTable::LockAction;
constexpr int CashDrawerAction = ShortcutTable::CashDrawerAction;

// The actions a key press runs, in table order; a key of 0 runs none. The keypad flag
// does not count: the Delete of the number block is Delete.
QList<int> matching(const ShortcutTable &table, int key, Qt::KeyboardModifiers modifiers);

// The caption of a shortcut in a label: its name, or "无" once it was cleared.
QString caption(const Shortcut &key);

} // namespace ShortcutKeys
