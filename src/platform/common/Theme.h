#pragma once

// The edition's look that the windows draw themselves: one colour per role, chosen by
// the edition (single store blue, chain slate and green), the close button of a pop-up's
// title bar, and the reading of a style sheet. The style sheet files carry the rest of
// the look.

#include <QColor>
#include <QString>

class QWidget;

struct Theme
{
    // Title bars, pop-up heads, the alert and the loading ring: #337cc9, chain #3e4852.
    QString primary;
    // A pop-up's title band and its chosen tab: #337cc9, chain #23c499.
    QString band;
    // The member, payment and notice pop-ups' bars: #0087ef, chain #23c499.
    QString bar;
    // The sales query's top bar when its sheet is missing: #0087ef, chain #3e4852.
    QString head;
    // The close button's cross and its lit form (pictures under :/images/resource/images/).
    QString closePicture;
    QString closeHoverPicture;

    QColor primaryColour() const { return QColor(primary); }

    static Theme forEdition(bool chain);
    // The look of the edition the till runs as.
    static Theme current();

    // The close button of a pop-up's title bar on `background` (a colour, "transparent",
    // or none to leave the button's ground to the window's sheet): the edition's white
    // cross, lit under the pointer. Set on the button itself.
    QString closeButtonSheet(const QString &background = QString()) const;

    // The soft grey shadow a pop-up's panel casts on the dark layer under it.
    static void castPanelShadow(QWidget *panel);

    // A style sheet read from `path`; a missing sheet is logged ("style sheet missing:")
    // and reads as "" with `ok` false, and the caller decides whether the window can go
    // on unstyled.
    static QString readStyleSheet(const QString &path, bool *ok = nullptr);
};
