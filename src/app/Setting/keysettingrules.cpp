/*
 * Captures a key for one selected action and commits it to the shortcut table and the stored row.
 * Strokes merely fill the pending key and the shown text; the commit comes with the next click,
 * when clickKey() or clickElsewhere() calls check(). While Ctrl or Alt waits for its key,
 * m_keyComplete is false and both kinds of click are ignored. A commit changes the table first,
 * since storeEntry() writes what the table holds, and puts the old entry back when the write
 * fails.
 */
#include "Setting/keysettingrules.h"

#include "shortcutkeys.h"

#include "Common.h"

#include <QWidget>

namespace {

// A cleared key has two spellings: this one is shown on the button, while the entry in the table
// is named "NULL". check() compares the shown text with this one to recognise a clearing.
const QString kCleared = QStringLiteral("无");
const QString kNull = QStringLiteral("NULL");

Shortcut clearedKey()
{
    return {0, 0, kNull};
}

// A combination on these actions gets in the way of the cashier's usual strokes.
bool warnsOnCombination(int action)
{
    return action == 0 || action == 1 || action == 2 || action == 7 || action == 8;
}

} // namespace

// The table is held by reference and must outlive this object. All actions start at rest with the
// captions of their present keys.
KeySettingRules::KeySettingRules(ShortcutTable &table, Store store, QWidget *bannerParent)
    : m_table(table), m_store(std::move(store)), m_bannerParent(bannerParent),
      m_shown(ShortcutKeys::ActionCount), m_looks(ShortcutKeys::ActionCount, Plain)
{
    refresh();
}

QString KeySettingRules::keyName(int key)
{
    // Qt numbers the function keys in sequence, so F5 gives Key_F5 - Key_F1 + 1 = 5. For letters,
    // digits and the punctuation listed below, the key code equals the character code and can be
    // turned into text directly.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QString(QChar(key));
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral("空格键");
    case Qt::Key_Escape:
        return QStringLiteral("ESC");
    case Qt::Key_Insert:
        return QStringLiteral("Insert");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Comma:
    case Qt::Key_Period:
    case Qt::Key_Semicolon:
    case Qt::Key_Equal:
    case Qt::Key_Backslash:
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
    case Qt::Key_QuoteLeft:
        return QString(QChar(key));
    default:
        return QString();
    }
}

bool KeySettingRules::needsModifier(int key)
{
    const QString name = keyName(key);
    // One-character names are the letters, digits and punctuation. Space has a longer name, "空格键",
    // and so may be used alone, as may F1 or Home.
    return name.size() == 1 && key < 128;
}

void KeySettingRules::clickKey(int action)
{
    if (!m_keyComplete || action < 0 || action >= m_shown.size())
        return;
    m_capturing = true;
    // The previous selection is committed before the new one begins. A result of 1 or 2 leaves a
    // row selected that still needs a key, so the click does not move on to the clicked action.
    if (m_selected >= 0) {
        // Either the same action waits for another key, or the clash moved the
        // selection to the action that lost its key.
        if (check(m_selected) != 0)
            return;
    }
    // The pending key must be dropped here, or the key just stored for the old action could be
    // committed to the new one.
    resetPending();
    m_trace << QStringLiteral("slot_press NO=%1 KeyName=%2").arg(m_selected).arg(m_pendingName)
            << QString();
    selectRow(action);
}

void KeySettingRules::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_capturing)
        return;
    if (modifiers == Qt::AltModifier && key == Qt::Key_ScrollLock)
        m_traceShown = true;
    // A key code of 0 (a key the system could not name) takes no part.
    if (m_selected < 0 || key == 0)
        return;
    QString &shown = m_shown[m_selected];
    if (key == Qt::Key_Backspace) {
        // Just the text changes; the row is cleared when check() finds this text at the next
        // click.
        shown = kCleared;
        return;
    }
    // A modifier opens a combination: the button shows "Ctrl+" or "Alt+" and clicks are held back
    // until a key follows or the modifier is released. Pressing the other modifier meanwhile
    // replaces the first.
    if (key == Qt::Key_Alt || key == Qt::Key_Control) {
        const bool alt = key == Qt::Key_Alt;
        m_modifierKind = alt ? 1 : 2;
        m_pendingModifier = alt ? Qt::AltModifier : Qt::ControlModifier;
        m_pendingName = alt ? QStringLiteral("Alt+") : QStringLiteral("Ctrl+");
        shown = m_pendingName;
        m_keyComplete = false;
        return;
    }
    const QString name = keyName(key);
    if (name.isEmpty())
        return;
    // Ctrl or Alt still held after a combination: the next key goes with it.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    // With Ctrl held after Ctrl+A, pressing B gives Ctrl+B without a new press of Ctrl. When both
    // modifiers are held, the one pressed last decides, and a combination never has two.
    if (m_keyComplete && held) {
        const bool alt =
            held == Qt::AltModifier || (held != Qt::ControlModifier && m_modifierKind == 1);
        m_modifierKind = alt ? 1 : 2;
        m_pendingModifier = alt ? Qt::AltModifier : Qt::ControlModifier;
        m_pendingName = (alt ? QStringLiteral("Alt+") : QStringLiteral("Ctrl+")) + name;
        m_pendingKey = key;
        shown = m_pendingName;
        return;
    }
    if (m_keyComplete) {
        if (needsModifier(key)) {
            Common::banner(2, QStringLiteral("字母、数字和符号键请与Ctrl或Alt组合使用"),
                           m_bannerParent);
            return;
        }
        shown = name;
        m_pendingName = name;
        m_pendingModifier = 0;
        m_pendingKey = key;
        return;
    }
    // Keeps the text up to the plus sign and adds the key: in "Ctrl+" the sign is at index 4, so
    // five characters stay and A makes "Ctrl+A". The combination is then complete and clicks count
    // again.
    shown = shown.left(shown.indexOf(QLatin1Char('+')) + 1) + name;
    m_pendingName += name;
    m_pendingKey = key;
    m_keyComplete = true;
}

void KeySettingRules::keyRelease(int key)
{
    // Letting go of Ctrl or Alt after a completed combination changes nothing, as m_keyComplete is
    // already true.
    if (m_selected < 0 || m_keyComplete || m_modifierKind == 0)
        return;
    if (key != Qt::Key_Alt && key != Qt::Key_Control)
        return;
    // A modifier let go without a key: the combination is given up.
    m_shown[m_selected] = ShortcutKeys::caption(m_table.key(m_selected));
    resetPending();
}

void KeySettingRules::clickElsewhere()
{
    if (!m_keyComplete)
        return;
    // Reset before check(), which sets it again when the cashier chooses to enter another key
    // after a clash. The look is set to Plain first for the same reason.
    m_capturing = false;
    if (m_selected < 0)
        return;
    m_trace << QStringLiteral("out pushbutton NO=%1 KeyName=%2").arg(m_selected).arg(m_pendingName)
            << QString();
    m_looks[m_selected] = Plain;
    check(m_selected);
}

int KeySettingRules::check(int action)
{
    m_trace << QStringLiteral("CheckClash NO=%1 KeyName=%2").arg(action).arg(m_pendingName)
            << QString();
    const Shortcut stored = m_table.key(action);
    QString &shown = m_shown[action];
    // Nothing to store: the text is the stored key's, or no key was taken. A cleared text is
    // excluded from the second case, because Backspace leaves the pending key at 0 and still has
    // to be committed.
    if (shown == stored.name || (shown != kCleared && m_pendingKey == 0)) {
        shown = ShortcutKeys::caption(stored);
        m_looks[action] = Plain;
        return 0;
    }
    if (shown == kCleared) {
        m_looks[action] = Plain;
        m_table.setKey(action, clearedKey());
        if (!storeEntry(action)) {
            m_table.setKey(action, stored);
            shown = ShortcutKeys::caption(stored);
            saveFailed();
        }
        return 0;
    }

    const Shortcut pending{m_pendingModifier, m_pendingKey, m_pendingName};
    int clash = -1;
    for (int n = 0; n < ShortcutKeys::ActionCount && clash < 0; ++n) {
        // Keys are compared by name. Cleared entries all share the name "NULL" and must not count
        // as clashing with each other.
        if (n != action && m_table.key(n).name == m_pendingName && m_pendingName != kNull)
            clash = n;
    }
    if (clash >= 0) {
        // Any answer but the first button, "替换", leaves table and rows as they are and keeps this
        // action selected for another try.
        if (Common::confirm(QStringLiteral("当前快捷键与已有快捷键重复，是否重新输入？"),
                            QStringLiteral("替换"), QStringLiteral("重新输入"),
                            m_bannerParent) != 1) {
            shown = ShortcutKeys::caption(stored);
            m_looks[action] = Marked;
            m_capturing = true;
            return 2;
        }
        const Shortcut other = m_table.key(clash);
        m_table.setKey(clash, clearedKey());
        m_table.setKey(action, pending);
        const bool otherStored = storeEntry(clash);
        // Two rows change together. If the first write fails the second is not tried; if the
        // second fails, the first row is written again with its old key, so both actions keep what
        // they had.
        if (!otherStored || !storeEntry(action)) {
            m_table.setKey(clash, other);
            m_table.setKey(action, stored);
            if (otherStored)
                storeEntry(clash);
            shown = ShortcutKeys::caption(stored);
            m_looks[action] = Plain;
            saveFailed();
            return 0;
        }
        m_shown[clash] = kCleared;
        shown = ShortcutKeys::caption(pending);
        m_looks[action] = Plain;
        Common::banner(1, QStringLiteral("修改成功"), m_bannerParent);
        // The taken key is forgotten before the selection moves. If action 3 takes F5 from action
        // 9, action 9 shows "无" and waits for a new key, and F5 must not be pending for it.
        resetPending();
        m_trace << QStringLiteral("slot_press NO=%1 KeyName=%2").arg(action).arg(m_pendingName)
                << QString();
        selectRow(clash);
        return 1;
    }

    m_table.setKey(action, pending);
    // The alert only informs; the new key is stored whatever the cashier thinks of it.
    if (m_pendingModifier != 0 && warnsOnCombination(action))
        Common::alert(QStringLiteral("友情提示：修改该组合快捷键可能会导致操作体验性降低"),
                      m_bannerParent);
    m_looks[action] = Plain;
    if (!storeEntry(action)) {
        m_table.setKey(action, stored);
        shown = ShortcutKeys::caption(stored);
        saveFailed();
        return 0;
    }
    shown = ShortcutKeys::caption(pending);
    Common::banner(1, QStringLiteral("修改成功"), m_bannerParent);
    return 0;
}

void KeySettingRules::restoreDefaults()
{
    if (Common::confirm(QStringLiteral("您是否要将所有快捷键恢复成系统默认值？"),
                        QStringLiteral("是"), QStringLiteral("否"), m_bannerParent) != 1)
        return;
    const QVector<Shortcut> defaults = ShortcutTable::defaults();
    bool failed = false;
    for (int n = 0; n < ShortcutKeys::ActionCount; ++n) {
        // Actions already on their default are skipped, which saves a write. A failed write
        // restores that one action and the loop goes on, so some defaults may be back even when
        // the failure banner appears.
        if (m_table.key(n).name == defaults.at(n).name)
            continue;
        const Shortcut old = m_table.key(n);
        m_table.setKey(n, defaults.at(n));
        if (!storeEntry(n)) {
            m_table.setKey(n, old);
            failed = true;
        }
    }
    refresh();
    if (failed)
        saveFailed();
    else
        Common::banner(1, QStringLiteral("快捷键已还原为系统默认值"), m_bannerParent);
}

void KeySettingRules::refresh()
{
    m_capturing = false;
    resetPending();
    for (int n = 0; n < m_shown.size(); ++n) {
        m_shown[n] = ShortcutKeys::caption(m_table.key(n));
        m_looks[n] = Plain;
    }
}

void KeySettingRules::selectRow(int action)
{
    m_selected = action;
    m_capturing = true;
    // Clearing all looks first keeps at most one button marked.
    m_looks.fill(Plain);
    m_looks[action] = Marked;
}

void KeySettingRules::resetPending()
{
    m_pendingName = kNull;
    m_pendingKey = 0;
    m_pendingModifier = 0;
    m_modifierKind = 0;
    // True here means that no modifier is waiting, not that a key was taken; a pending key of 0
    // tells that none was.
    m_keyComplete = true;
}

bool KeySettingRules::storeEntry(int action)
{
    // Without a store callback this counts as a failed write, so the callers put the table back.
    return m_store && m_store(action, ShortcutKeys::content(m_table.key(action)));
}

void KeySettingRules::saveFailed()
{
    Common::banner(3, QStringLiteral("快捷键保存失败，本次修改未生效"), m_bannerParent);
}
