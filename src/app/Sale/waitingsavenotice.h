#pragma once

// The notice over the sale lines while saves an earlier run left unconfirmed wait to be
// sent again: along the bottom of the lines, where it hides no line being rung up, so
// that the cashier does not settle the same goods a second time meanwhile. It exists
// from the first notice on and is hidden while none waits.

#include <QLabel>

class WaitingSaveNotice : public QLabel
{
    Q_OBJECT

public:
    // Shows `notice` over `lines`, or hides the notice when it is empty.
    static void tell(QWidget *lines, const QString &notice);

private:
    explicit WaitingSaveNotice(QWidget *lines);
    // Along the bottom of the lines, in the middle.
    void place();
};
