/*
 * Converts between z_ProductState rows and the advert and shortcut keys of the sale screen.
 * Loading repairs as it goes: a missing advert row is inserted, and an unusable key set is
 * replaced by the defaults. ShortcutKeys holds the text form of a key and the test of a whole set,
 * and ScreenChoices puts the queries around them. Later changes update the rows that loading left
 * behind; only the advert is inserted when its row is missing.
 */
#include "screenchoices.h"

#include "Sqlite.h"
#include "SysDataDBHelper.h"

#include <QVector>
#include <QtDebug>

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
    // Both marks are searched from the end. In "name:Ctrl+//modifier:67108864/key:47" the modifier
    // mark is found at 11, so the name is the six characters from 5, "Ctrl+/".
    const int keyAt = text.lastIndexOf(keyMark);
    const int modifierAt = text.lastIndexOf(modifierMark, keyAt);
    // A mark that is not found gives -1, so both positions are tested before the text is cut by
    // them.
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
    // The key is written only after every part has been read, so a false return leaves it as it
    // was.
    key->name = name;
    key->modifier = modifier;
    key->key = code;
    return true;
}

bool readTable(const QList<QPair<int, QString>> &rows, ShortcutTable *table)
{
    // The right number of rows, each in range and none seen twice, proves that no action is
    // missing.
    if (rows.size() != ShortcutTable::ActionCount)
        return false;
    // Gathered aside first, so that a bad row late in the list cannot leave the table half
    // changed.
    QVector<Shortcut> read(ShortcutTable::ActionCount);
    QVector<bool> seen(ShortcutTable::ActionCount, false);
    for (const auto &row : rows) {
        const int n = row.first;
        if (n < 0 || n >= ShortcutTable::ActionCount || seen.at(n) || !parse(row.second, &read[n]))
            return false;
        seen[n] = true;
    }
    for (int n = 0; n < ShortcutTable::ActionCount; ++n)
        table->setKey(n, read.at(n));
    return true;
}

} // namespace ShortcutKeys

namespace ScreenChoices {

namespace {

// These are values of the name column in rows already stored, so changing one would hide the saved
// choices. anyVideoAdvert spells "adpath" out in its own query and must keep in step.
const QString kAdvert = QStringLiteral("adpath");
const QString kShortcut = QStringLiteral("CustomKey");

DisplayAdvert loadAdvert(SysDataDBHelper &db, const QString &contactId,
                         const QString &presetPictures)
{
    DisplayAdvert advert;
    const auto rows = db.query(
        QStringLiteral("select value, content from z_ProductState where ID = ? and name = ?"),
        {contactId, kAdvert});
    if (rows.isEmpty()) {
        db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                 "values (?, ?, 1, ?)"),
                  {contactId, kAdvert, presetPictures});
        advert.choosePictures(presetPictures);
    } else if (DisplayAdvert::storedKind(rows.first().value(QStringLiteral("value"))) ==
               DisplayAdvert::Pictures) {
        advert.choosePictures(rows.first().value(QStringLiteral("content")));
    } else {
        // Any stored kind other than Pictures is taken as a video here.
        advert.chooseVideo(rows.first().value(QStringLiteral("content")));
    }
    return advert;
}

// The default keys, stored in place of whatever rows the merchant had.
void storeDefaultShortcuts(SysDataDBHelper &db, const QString &contactId, ShortcutTable *table)
{
    // The old rows must go first: left beside the defaults they would make too many rows, and
    // readTable would refuse the set again at the next load.
    db.exeSQL(QStringLiteral("delete from z_ProductState where ID = ? and name = ?"),
              {contactId, kShortcut});
    table->reset();
    for (int n = 0; n < ShortcutTable::ActionCount; ++n)
        db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                 "values (?, ?, ?, ?)"),
                  {contactId, kShortcut, n, ShortcutKeys::content(table->key(n))});
}

ShortcutTable loadShortcuts(SysDataDBHelper &db, const QString &contactId)
{
    const auto keys = db.query(
        QStringLiteral("select value, content from z_ProductState where ID = ? and name = ? "
                       "order by rowid"),
        {contactId, kShortcut});
    QList<QPair<int, QString>> rows;
    for (const auto &row : keys) {
        bool ok = false;
        const int n = row.value(QStringLiteral("value")).toInt(&ok);
        // An unreadable action number becomes -1, which readTable refuses. Without the test toInt
        // would yield 0, and the row would pass for action 0.
        rows.append({ok ? n : -1, row.value(QStringLiteral("content"))});
    }
    ShortcutTable table;
    // One bad row is enough to replace the whole set, the merchant's readable keys included.
    if (!ShortcutKeys::readTable(rows, &table))
        storeDefaultShortcuts(db, contactId, &table);
    return table;
}

} // namespace

Choices load(const QString &contactId, const QString &presetPictures)
{
    SysDataDBHelper db;
    Choices choices;
    choices.advert = loadAdvert(db, contactId, presetPictures);
    choices.shortcuts = loadShortcuts(db, contactId);
    return choices;
}

bool storeAdvert(const QString &contactId, int type, const QString &path)
{
    SysDataDBHelper db;
    const QString update = QStringLiteral(
        "update z_ProductState set value = ?, content = ? where ID = ? and name = ?");
    qDebug().noquote() << "设置界面sql" << update << type << path;
    // An update that matches no row is no error to the database, so the count of changed rows is
    // what shows that the row is missing.
    int changed = 0;
    if (!db.exeSQL(update, {type, path, contactId, kAdvert}, &changed))
        return false;
    if (changed > 0)
        return true;
    // The page opened before the sale screen made the row: made here, so the choice stays.
    return db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                    "values (?, ?, ?, ?)"),
                     {contactId, kAdvert, type, path});
}

bool storeShortcut(const QString &contactId, int action, const QString &content)
{
    SysDataDBHelper db;
    int changed = 0;
    const bool ok =
        db.exeSQL(QStringLiteral("update z_ProductState set content = ? where ID = ? and name = ? "
                                 "and value = ?"),
                  {content, contactId, kShortcut, action}, &changed);
    // A missing row is reported and not inserted, unlike in storeAdvert: a single row would not
    // make the complete set that readTable asks for.
    return ok && changed > 0;
}

bool anyVideoAdvert(const QString &file)
{
    // The value is read as the sale screen reads it.
    const auto rows = Sqlite::query(
        file, QStringLiteral("select value from z_ProductState where name = 'adpath'"));
    // The rows are already in hand, so the file is closed before they are looked at, and both
    // returns below leave it closed.
    Sqlite::close(file);
    for (const auto &row : rows) {
        if (DisplayAdvert::storedKind(row.value(QStringLiteral("value"))) == DisplayAdvert::Video)
            return true;
    }
    return false;
}

} // namespace ScreenChoices
