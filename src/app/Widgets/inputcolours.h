#pragma once

// The colours of an input the cashier types into: the typed text in its own colour and the
// placeholder in the palette's placeholder colour, lighter, so that an empty input never
// reads as one already filled in. They go by the palette, not by a style sheet: a colour in
// a sheet paints the placeholder as dark as the text.

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QPalette>

namespace InputColours {

inline void apply(QLineEdit *edit, const QColor &text)
{
    if (!edit)
        return;
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::PlaceholderText,
                     QApplication::palette().color(QPalette::PlaceholderText));
    edit->setPalette(colours);
}

} // namespace InputColours
