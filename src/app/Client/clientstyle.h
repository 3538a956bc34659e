#pragma once

// The style sheets and edition colours the member windows share.

#include <QString>
#include <QWidget>

namespace ClientStyle {

// A new child widget of `parent` with the object name the sheets and the tests use.
template <class T> T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

bool isChain();
// The edition colour of the member card's and the level picker's bars.
QString barColour();

enum class Sheet
{
    Popup,    // the pop-up sheet of the pickers
    AddClient // the sheet of the new-member form and the member editor
};

// The edition's sheet of that kind. One that cannot be read is logged and gives "": a
// bill may be open under the window, which goes on unstyled rather than end the till.
QString read(Sheet sheet);

// Tests: a path read instead of every edition sheet.
extern QString sheetOverride;

} // namespace ClientStyle
