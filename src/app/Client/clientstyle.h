#pragma once

// The style sheets and edition colours the member windows share.

#include <QString>
#include <QWidget>

#include <initializer_list>

class QLabel;
class QLineEdit;

namespace ClientStyle {

// A new child widget of `parent` with the object name the sheets and the tests use.
template <class T> T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The member forms' inputs: "%1" is the text's opacity.
extern const QString kInputStyle;
QLabel *label(QWidget *parent, const char *name, const QString &shown);
// A line edit of the member forms, 40 pixels high.
QLineEdit *formInput(QWidget *parent, const char *name, int width);
// One row of a member form: a star for a required input, the caption, then the inputs.
QWidget *formRow(QWidget *parent, const char *name, const QString &caption, bool required,
                 std::initializer_list<QWidget *> fields, const char *captionName = "");

bool isChain();
// The calendar button's look for a solar (0) or lunar (1) birthday.
QString birthTypeLook(int birthType);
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
