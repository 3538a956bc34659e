#pragma once

// Where the settings pages put their messages and dialogs: a page lies in the page
// area, inside the panel, on the window's dark cover, over the sale screen.

#include <QWidget>

// The `levels`-th ancestor of `w` (1 its parent); its window when the chain is shorter.
inline QWidget *settingsAncestor(QWidget *w, int levels)
{
    QWidget *at = w;
    for (int i = 0; i < levels && at; ++i)
        at = at->parentWidget();
    return at ? at : w->window();
}
