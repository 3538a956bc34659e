#pragma once

// What the shortcut-key page does with clicks and key strokes, without the page: the
// capture of a key or a Ctrl/Alt combination for the chosen action, the check that
// commits it (unchanged, cleared, a clash with another action, a new key), and the
// restore of the defaults. It works on the sale screen's table in place, so a change
// takes effect at once, and writes each change through `Store` into the action's
// stored row; a row that was not written puts the entry back.

#include "settings/shortcuttable.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

class KeySettingRules
{
public:
    // How a key button looks: waiting for a key, or at rest.
    enum Look
    {
        Plain,
        Marked
    };
    // Writes the content of an action's stored row; true only when the row was written.
    using Store = std::function<bool(int action, const QString &content)>;

    KeySettingRules(ShortcutTable &table, Store store, QWidget *bannerParent = nullptr);

    // The name a key is shown and stored with ("F1", "A", "空格键"), empty for a key that
    // cannot be taken (Shift, Enter, Page Up, "-").
    static QString keyName(int key);
    // Keys a barcode scanner types (letters, digits, punctuation): taken only with Ctrl
    // or Alt, so that no action fires in the middle of a scan.
    static bool needsModifier(int key);

    // A click on the key button of `action`.
    void clickKey(int action);
    // A key pressed or released while the page has the focus.
    void keyPress(int key, Qt::KeyboardModifiers modifiers);
    void keyRelease(int key);
    // A click on the page beside the key buttons.
    void clickElsewhere();
    // Commits or discards what the button of `action` shows: 0 left, cleared or stored;
    // 1 a clash replaced (the other action is then selected); 2 to be entered again.
    int check(int action);
    // Asks, then puts the default of every changed action back.
    void restoreDefaults();
    // Every button shows its action's key again; nothing is being captured.
    void refresh();

    int selected() const { return m_selected; }
    bool capturing() const { return m_capturing; }
    // Ctrl or Alt is down and no key has followed: clicks wait for it.
    bool modifierPending() const { return !m_keyComplete; }
    QString shown(int action) const { return m_shown.value(action); }
    Look look(int action) const { return m_looks.value(action, Plain); }
    // The trace of clicks and checks, shown on Alt+Scroll Lock.
    const QStringList &trace() const { return m_trace; }
    bool traceShown() const { return m_traceShown; }

private:
    void selectRow(int action);
    void resetPending();
    bool storeEntry(int action);
    void saveFailed();

    ShortcutTable &m_table;
    Store m_store;
    QPointer<QWidget> m_bannerParent;
    QVector<QString> m_shown;
    QVector<Look> m_looks;
    QStringList m_trace;
    bool m_traceShown = false;
    int m_selected = -1;
    bool m_capturing = false;
    int m_modifierKind = 0; // 0 none, 1 Alt, 2 Ctrl
    bool m_keyComplete = true;
    QString m_pendingName;
    int m_pendingKey = 0;
    int m_pendingModifier = 0;
};
