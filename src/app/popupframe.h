#pragma once

// The frame of the small pop-ups that stand in for windows not built yet (the member
// picker and card, the member top-up, the product picker): a dimmed cover over the
// opener with a white box centred on it, whose title bar in the edition colour holds the
// title and the close button "pb_close". The pop-up fills the layout below the bar.

#include <QSize>
#include <QString>

class QPushButton;
class QVBoxLayout;
class QWidget;

struct PopupFrame
{
    QWidget *box = nullptr;
    QVBoxLayout *layout = nullptr; // the box's layout; the title bar is its first row
    QPushButton *close = nullptr;

    // `cover` is the pop-up itself, already named: it covers its parent in `dim`. The
    // box and its title get the object names given; `boxStyle` adds the pop-up's own
    // style rules, with "%1" standing for the edition colour.
    static PopupFrame build(QWidget *cover, const QString &boxName, const QString &titleName,
                            const QString &title, const QSize &size, const QString &boxStyle,
                            const QString &dim = QStringLiteral("rgba(0,0,0,0.6)"),
                            int bottomMargin = 16);
};
