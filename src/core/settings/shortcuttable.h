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

// What a shortcut of the sale screen does; its number is the position of its key in the
// table (and of its row in the stored keys and the shortcut list).
enum class ShortcutAction
{
    ScanInput,          // the focus to the barcode input
    MemberInput,        // the focus to the member's card number
    NoCodeInput,        // the focus to the no-code amount
    LineQuantity,       // the line editor on the current line, its quantity first
    LineDiscount,       // the same, its discount first
    DeleteLine,         // the current line off the bill
    ClearBill,          // every line off the bill
    BillDiscountRate,   // the bill discount as a rate
    BillDiscountAmount, // the bill discount as an amount
    Settle,
    ShortcutList,
    AddMember,
    QueryProduct,
    QuerySale,
    GoodsNotices,
    SaleReturn,
    HoldBill,
    RetrieveBill,
    PrintLast,
    HandOver,
    Lock,
    CashDrawer
};

class ShortcutTable
{
public:
    // The number of actions; the table always holds one key for each.
    static constexpr int ActionCount = int(ShortcutAction::CashDrawer) + 1;
    // The actions other windows name: settling the bill (the checkout takes its key too),
    // locking the screen and opening the cash drawer.
    static constexpr int SettleAction = int(ShortcutAction::Settle);
    static constexpr int LockAction = int(ShortcutAction::Lock);
    static constexpr int CashDrawerAction = int(ShortcutAction::CashDrawer);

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
