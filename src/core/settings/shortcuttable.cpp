/*
 * Supplies the default keys and guards changes to the table. Rows carry no action number: a key
 * belongs to an action purely by position, so defaults() and ShortcutAction must be reordered or
 * extended together.
 */
#include "settings/shortcuttable.h"

#include <Qt>

ShortcutTable::ShortcutTable() : m_keys(defaults()) {}

ShortcutTable &ShortcutTable::current()
{
    static ShortcutTable table;
    return table;
}

QVector<Shortcut> ShortcutTable::defaults()
{
    const int ctrl = Qt::ControlModifier;
    // Counting from 0, Space stands at position 9, ShortcutAction::Settle, and Ctrl+Q at 21,
    // CashDrawer. A row inserted in the middle would shift every later action to another key.
    return {
        {0, Qt::Key_F2, QStringLiteral("F2")},
        {ctrl, Qt::Key_H, QStringLiteral("Ctrl+H")},
        {ctrl, Qt::Key_W, QStringLiteral("Ctrl+W")},
        {ctrl, Qt::Key_S, QStringLiteral("Ctrl+S")},
        {ctrl, Qt::Key_E, QStringLiteral("Ctrl+E")},
        {0, Qt::Key_Delete, QStringLiteral("Delete")},
        {ctrl, Qt::Key_Delete, QStringLiteral("Ctrl+Delete")},
        {ctrl, Qt::Key_K, QStringLiteral("Ctrl+K")},
        {ctrl, Qt::Key_Y, QStringLiteral("Ctrl+Y")},
        {0, Qt::Key_Space, QStringLiteral("空格键")},
        {0, Qt::Key_F1, QStringLiteral("F1")},
        {0, Qt::Key_F3, QStringLiteral("F3")},
        {0, Qt::Key_F4, QStringLiteral("F4")},
        {0, Qt::Key_F5, QStringLiteral("F5")},
        {0, Qt::Key_F6, QStringLiteral("F6")},
        {0, Qt::Key_F7, QStringLiteral("F7")},
        {0, Qt::Key_F8, QStringLiteral("F8")},
        {0, Qt::Key_F9, QStringLiteral("F9")},
        {0, Qt::Key_F12, QStringLiteral("F12")},
        {0, Qt::Key_Escape, QStringLiteral("ESC")},
        {ctrl, Qt::Key_L, QStringLiteral("Ctrl+L")},
        {ctrl, Qt::Key_Q, QStringLiteral("Ctrl+Q")},
    };
}

void ShortcutTable::setKey(int action, const Shortcut &key)
{
    // The vector is never grown here, so its size stays one key per action. Duplicates are
    // accepted: two actions can end up with the same key.
    if (action >= 0 && action < m_keys.size())
        m_keys[action] = key;
}
