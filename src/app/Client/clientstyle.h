#pragma once

// The style sheets and edition colours the member windows share.

#include "Widgets/formparts.h"

#include <QString>
#include <QWidget>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ClientStyle {

using formparts::make;

// The member forms' inputs: "%1" is the text's opacity.
extern const QString kInputStyle;
// A line edit of the member forms, 40 pixels high, its placeholder lighter than its text.
// A field the cashier cannot change takes the read-only look of the edition's sheet.
QLineEdit *formInput(QWidget *parent, const char *name, int width);
// One row of a member form: a star for a required input, the caption, then the inputs.
QWidget *formRow(QWidget *parent, const char *name, const QString &caption, bool required,
                 std::initializer_list<QWidget *> fields, const char *captionName = "");

// The page of the member forms (new member, member editor): the grey "panel", the top bar
// "widget_2" with "btnback" and "title", and the white box "widget_3" whose rows the form
// adds before finish().
struct FormPage
{
    QWidget *panel = nullptr;
    QWidget *top = nullptr;
    QPushButton *back = nullptr;
    QWidget *box = nullptr;
    QVBoxLayout *rows = nullptr;
    QVBoxLayout *page = nullptr;

    static FormPage build(QWidget *form, const QString &title);
    // "save_btn" under the rows, and the box set in the page.
    QPushButton *finish(const QString &saveText) const;
    // The page over the whole opener of `form` (1024 x 768 without one).
    void fit(QWidget *form) const;
};

// The birthday inputs "month" and "day" and the calendar button "birthType", made in that
// order; birthdayRow lays them out with "月" and "日".
struct Birthday
{
    QLineEdit *month = nullptr;
    QLineEdit *day = nullptr;
    QPushButton *type = nullptr;

    static Birthday make(QWidget *box);
    QWidget *row(QWidget *box, const char *name) const;
};

// The "选择等级" button beside the level.
QPushButton *selectRankButton(QWidget *box);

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
