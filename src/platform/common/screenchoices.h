#pragma once

// The sale screen's choices a merchant keeps in the local system database, in its
// z_ProductState rows: what the customer display advertises (one "adpath" row: value 1 a
// picture folder, 2 a video file; content the path) and the shortcut keys (one
// "CustomKey" row per action: value the action's number, content
// "name:<name>/modifier:<flags>/key:<Qt key>"). The one owner of these rows: the sale
// screen reads them once when it starts, the settings pages write what the cashier chose.

#include "settings/displayadvert.h"
#include "settings/shortcuttable.h"

#include <QList>
#include <QPair>
#include <QString>

namespace ShortcutKeys {

// The stored content of a key: "name:F2/modifier:0/key:16777265".
QString content(const Shortcut &key);
// The key of a stored content; false when the text is not of that form. A name may
// itself hold "/" ("Ctrl+/"): the modifier and the key are read from the end.
bool parse(const QString &content, Shortcut *key);

// The table of stored rows (action number, content): complete only when every action
// 0..21 has exactly one readable row. False leaves `table` unchanged.
bool readTable(const QList<QPair<int, QString>> &rows, ShortcutTable *table);

} // namespace ShortcutKeys

namespace ScreenChoices {

// What the sale screen starts with.
struct Choices
{
    DisplayAdvert advert;
    ShortcutTable shortcuts;
};

// The merchant `contactId`'s choices as stored. A merchant without an advert row shows the
// pictures of `presetPictures`, and the row is made for it. A key set that is not one
// readable row per action (a first start, a damaged set) is replaced as a whole by the
// default keys, written back.
Choices load(const QString &contactId, const QString &presetPictures);

// Stores the advert of the merchant `contactId`: `type` 1 a picture folder, 2 a video file.
// The row the sale screen made is updated; one that is missing is made. False when the
// database refused it.
bool storeAdvert(const QString &contactId, int type, const QString &path);

// Stores the key of one action as `content` (ShortcutKeys::content) in the merchant's row
// of that action. False when the database refused it or there is no such row.
bool storeShortcut(const QString &contactId, int action, const QString &content);

// Whether any merchant of the system database at `file` chose a video: which one logs in
// is not known yet when this is asked. The file is let go of afterwards.
bool anyVideoAdvert(const QString &file);

} // namespace ScreenChoices
