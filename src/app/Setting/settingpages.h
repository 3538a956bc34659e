#pragma once

// Where the settings pages put their messages and dialogs: a page lies in the page
// area, inside the panel, on the window's dark cover, over the sale screen.

#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

// The `levels`-th ancestor of `w` (1 its parent); its window when the chain is shorter.
inline QWidget *settingsAncestor(QWidget *w, int levels)
{
    QWidget *at = w;
    for (int i = 0; i < levels && at; ++i)
        at = at->parentWidget();
    return at ? at : w->window();
}

// The white ground of an information page ("aboutWidget", 675 x 350) in `page`, with its
// picture "lbllogo" at `logo` and its centred grey title "lbl1" at `titleAt`, `titlePx`
// pixels high.
QWidget *settingsInfoGround(QWidget *page, const QRect &logo, const QString &picture,
                            const QString &title, const QRect &titleAt, int titlePx);
