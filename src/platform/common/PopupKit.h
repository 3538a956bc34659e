#pragma once

// The parts every pop-up of the till is built of: the layer over its opener that keeps
// the opener's clicks (darkened, or clear), the panel centred on it, the title band in
// the pop-up's colour with its white title and the close button with the theme's cross.
// The panel's shadow is Theme::castPanelShadow. Each pop-up keeps its own sizes, names
// and body; here only what every one of them builds the same way.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace Popup {

// The shade of the dark layer.
QString darkShade();

// The layer that covers the opener, a child of `popup` named `name`. `shade` is its
// ground ("transparent" for a clear one); without a shade the layer draws nothing of
// its own.
QWidget *layer(QWidget *popup, const char *name, const QString &shade = darkShade());

// The area the pop-up covers: its opener's size, or `fallback` without an opener.
QSize coveredArea(const QWidget *popup, const QSize &fallback);

// The top-left corner of a panel of `panel` size centred in `area`.
QPoint centred(const QSize &area, const QSize &panel);

// The pop-up's title band across the top of its panel: `colour` with the top corners
// rounded by `radius`; `border` (a style sheet declaration such as
// "border:1px solid #d7d7d7;") draws its edge. A null `place` leaves the band to a layout.
QWidget *titleBand(QWidget *panel, const char *name, const QRect &place, const QString &colour,
                   int radius, const QString &border = QString());

// The band's title: white, 16 pixels, "微软雅黑", on the band's ground.
QLabel *title(QWidget *band, const char *name, const QString &text);

// Whether a close button may take the focus. Most may not, so that the keys stay where
// the cashier types; a pop-up that keeps the keys itself (the goods-notice tip) lets its
// button take them like any other.
enum class CloseFocus
{
    Never,
    Takes
};

// The close button of a title band at `place`: the theme's cross on `ground` (see
// Theme::closeButtonSheet), lit under the pointer, a pointing hand, and no focus unless
// `focus` says so.
QPushButton *closeButton(QWidget *band, const char *name, const QRect &place,
                         const QString &ground = QString(), CloseFocus focus = CloseFocus::Never);

// Gives `popup` and its `layer` the area the pop-up covers (coveredArea) and centres
// `panel` on it. Every part the kit makes is a child of the pop-up and the kit keeps
// nothing of them, so a pop-up that deletes itself when it is done (the payment windows)
// takes them all along.
void cover(QWidget *popup, QWidget *layer, QWidget *panel, const QSize &fallback);

} // namespace Popup
