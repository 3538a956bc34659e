#pragma once

#include <QString>

class QWidget;

namespace OpenerInput {

// Gives the keyboard focus to the input named `name` of the window that opened `overlay`
// (its parent). An input of that name inside the overlay itself is never the one: the
// product browser's own search box is also called "scanBarcode".
void focus(QWidget *overlay, const QString &name);

} // namespace OpenerInput
