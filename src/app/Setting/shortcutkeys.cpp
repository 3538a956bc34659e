#include "shortcutkeys.h"

namespace ShortcutKeys {

QString content(const Shortcut &key)
{
    return QStringLiteral("name:%1/modifier:%2/key:%3")
        .arg(key.name)
        .arg(key.modifier)
        .arg(key.key);
}

bool parse(const QString &text, Shortcut *key)
{
    const QString namePrefix = QStringLiteral("name:");
    const QString modifierMark = QStringLiteral("/modifier:");
    const QString keyMark = QStringLiteral("/key:");
    if (!text.startsWith(namePrefix))
        return false;
    const int keyAt = text.lastIndexOf(keyMark);
    const int modifierAt = text.lastIndexOf(modifierMark, keyAt);
    if (keyAt < 0 || modifierAt < namePrefix.size())
        return false;
    bool modifierOk = false;
    bool keyOk = false;
    const int modifier =
        text.mid(modifierAt + modifierMark.size(), keyAt - modifierAt - modifierMark.size())
            .toInt(&modifierOk);
    const int code = text.mid(keyAt + keyMark.size()).toInt(&keyOk);
    const QString name = text.mid(namePrefix.size(), modifierAt - namePrefix.size());
    if (!modifierOk || !keyOk || name.isEmpty())
        return false;
    key->name = name;
    key->modifier = modifier;
    key->key = code;
    return true;
}

bool readTable(const QList<QPair<int, QString>> &rows, ShortcutTable *table)
{
    if (rows.size() != ActionCount)
        return false;
    QVector<Shortcut> read(ActionCount);
    QVector<bool> seen(ActionCount, false);
    for (const auto &row : rows) {
        const int n = row.first;
        if (n < 0 || n >= ActionCount || seen.at(n) || !parse(row.second, &read[n]))
            return false;
        seen[n] = true;
    }
    for (int n = 0; n < ActionCount; ++n)
        table->setKey(n, read.at(n));
    return true;
}

QList<int> matching(const ShortcutTable &table, int key, Qt::KeyboardModifiers modifiers)
{
    QList<int> actions;
    if (key == 0)
        return actions;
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
