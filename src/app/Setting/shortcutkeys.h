#pragma once

// The sale screen's shortcut table as the local system database keeps it: one
// "CustomKey" row of z_ProductState per action, whose content reads
// "name:<name>/modifier:<flags>/key:<Qt key>", and the matching of a key press against
// the table.

#include "settings/shortcuttable.h"

#include <QList>
#include <QString>

namespace ShortcutKeys {

constexpr int ActionCount = ShortcutTable::ActionCount;
// The actions whose shortcut the settings page shows next to the window's menu.
constexpr int SettleAction = ShortcutTable::SettleAction;
constexpr int LockAction = ShortcutTable::LockAction;
constexpr int CashDrawerAction = ShortcutTable::CashDrawerAction;

// "name:F2/modifier:0/key:16777265".
QString content(const Shortcut &key);
// The key of a stored content; false when the text is not of that form. A name may
// itself hold "/" ("Ctrl+/"): the modifier and the key are read from the end.
bool parse(const QString &content, Shortcut *key);

// The table of stored rows (action number, content): complete only when every action
// 0..21 has exactly one readable row. False leaves `table` unchanged.
bool readTable(const QList<QPair<int, QString>> &rows, ShortcutTable *table);

// The actions a key press runs, in table order; a key of 0 runs none. The keypad flag
// does not count: the Delete of the number block is Delete.
QList<int> matching(const ShortcutTable &table, int key, Qt::KeyboardModifiers modifiers);

// The caption of a shortcut in a label: its name, or "无" once it was cleared.
QString caption(const Shortcut &key);

} // namespace ShortcutKeys
