#pragma once

// The sale screen's shortcut table: one key per action, the position in the table being
// the action's number. The till has one, ShortcutTable::current(), read from the local
// system database when the sale screen starts and changed by the shortcut-key page.

#include "settings/currentscope.h"

#include <QString>
#include <QVector>

// One shortcut: the modifier flags that must be held, the Qt key, and the text shown
// ("Ctrl+L"; "NULL" once cleared).
struct Shortcut
{
    int modifier = 0;
    int key = 0;
    QString name;

    // The name a cleared shortcut keeps.
    static QString clearedName() { return QStringLiteral("NULL"); }
    bool isCleared() const { return name == clearedName(); }

    bool operator==(const Shortcut &o) const
    {
        return modifier == o.modifier && key == o.key && name == o.name;
    }
    bool operator!=(const Shortcut &o) const { return !(*this == o); }
};

class ShortcutTable
{
public:
    // The number of actions; the table always holds one key for each.
    static constexpr int ActionCount = 22;
    // The actions other windows name: settling the bill (the checkout takes its key too),
    // locking the screen and opening the cash drawer.
    static constexpr int SettleAction = 9;
    static constexpr int LockAction = 20;
    static constexpr int CashDrawerAction = 21;

    // A table of the default keys.
    ShortcutTable();

    // The table the till works with: the process's own, or the one a Scope set up.
    static ShortcutTable &current();
    using Scope = CurrentScope<ShortcutTable>;

    // The keys a new till starts with, one per action.
    static QVector<Shortcut> defaults();

    const QVector<Shortcut> &keys() const { return m_keys; }
    // The key of `action`; an empty one (no key, no name) for a number that is no action.
    Shortcut key(int action) const { return m_keys.value(action); }
    // Changes the key of `action`; a number that is no action changes nothing.
    void setKey(int action, const Shortcut &key);
    // Every action takes its default key again.
    void reset() { m_keys = defaults(); }

private:
    QVector<Shortcut> m_keys;
};
