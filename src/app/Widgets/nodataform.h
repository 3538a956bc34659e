#pragma once

// What the no-data placeholders have in common: a white panel with a picture and one
// grey line of text under it, laid out the same way in each of them.

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace nodataform {

struct Look
{
    QSize size;              // the panel's own size when the main window is not maximised
    QRect layoutGeometry;    // where the content sits inside that panel
    QString pictureStyle;    // style sheet of the picture label
    QString message;         // the text under the picture
    bool tight = false;      // no spacing between the rows
    int topMinimumWidth = 0; // keeps the empty top row from narrowing the column
};

// Builds the panel's children on `form`. While the main window is maximised the panel
// takes its grandparent's size and lays its content over its whole area, so that the
// picture and the message stay centred there.
void build(QWidget *form, const Look &look);

} // namespace nodataform
