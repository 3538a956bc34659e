/*
 * Compares a key press with the shortcut table and captions its keys.
 */
#include "shortcutkeys.h"

namespace ShortcutKeys {

QList<int> matching(const ShortcutTable &table, int key, Qt::KeyboardModifiers modifiers)
{
    QList<int> actions;
    if (key == 0)
        return actions;
    // The remaining modifiers must match exactly: Ctrl+F1 does not run an action stored as plain
    // F1.
    const int held = int(modifiers & ~Qt::KeypadModifier);
    for (int n = 0; n < ActionCount; ++n) {
        if (table.key(n).key == key && table.key(n).modifier == held)
            actions.append(n);
    }
    return actions;
}

QString caption(const Shortcut &key)
{
    return key.isCleared() ? QStringLiteral("无") : key.name;
}

} // namespace ShortcutKeys
