/*
 * Moves the keyboard focus from an overlay back to a named input of its parent window; without a
 * parent or a match the focus stays where it is.
 */
#include "Product/openerinput.h"

#include <QLineEdit>
#include <QWidget>

namespace OpenerInput {

void focus(QWidget *overlay, const QString &name)
{
    QWidget *opener = overlay ? overlay->parentWidget() : nullptr;
    if (!opener)
        return;
    // The search is recursive and so also finds inputs inside the overlay, which is itself a child
    // of the opener.
    for (QLineEdit *edit : opener->findChildren<QLineEdit *>(name)) {
        if (!overlay->isAncestorOf(edit)) {
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace OpenerInput
