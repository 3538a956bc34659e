/*
 * Builds the common parts of a pop-up as named child widgets and fits them over the opener. A
 * pop-up makes its layer and panel, puts the title and close button on a band in the panel, and
 * calls `cover` once the panel has its final size.
 */
#include "PopupKit.h"

#include "Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace Popup {

QString darkShade()
{
    return QStringLiteral("rgba(0,0,0,0.6)");
}

QWidget *layer(QWidget *popup, const char *name, const QString &shade)
{
    auto *w = new QWidget(popup);
    w->setObjectName(QLatin1String(name));
    if (!shade.isEmpty()) {
        // The "#name" selector keeps the shade on the layer itself, so child widgets do not
        // inherit it. The attribute asks Qt to draw the background from the style sheet.
        w->setAttribute(Qt::WA_StyledBackground);
        w->setStyleSheet(QStringLiteral("#%1{background:%2;}").arg(QLatin1String(name), shade));
    }
    return w;
}

QSize coveredArea(const QWidget *popup, const QSize &fallback)
{
    const QWidget *opener = popup->parentWidget();
    return opener ? opener->size() : fallback;
}

// An area of 1000x600 and a panel of 400x300 give (300, 150). A panel 1200 wide gives x = -100, so
// it overhangs both sides equally.
QPoint centred(const QSize &area, const QSize &panel)
{
    return QPoint((area.width() - panel.width()) / 2, (area.height() - panel.height()) / 2);
}

QWidget *titleBand(QWidget *panel, const char *name, const QRect &place, const QString &colour,
                   int radius, const QString &border)
{
    auto *band = new QWidget(panel);
    band->setObjectName(QLatin1String(name));
    band->setAttribute(Qt::WA_StyledBackground);
    if (!place.isNull())
        band->setGeometry(place);
    // `border` is pasted in with nothing after it, so a non-empty one must end with its own
    // semicolon or it swallows the corner rule that follows.
    band->setStyleSheet(QStringLiteral("#%1{background:%2;%3border-top-left-radius:%4px;"
                                       "border-top-right-radius:%4px;}")
                            .arg(QLatin1String(name), colour, border, QString::number(radius)));
    return band;
}

QLabel *title(QWidget *band, const char *name, const QString &text)
{
    auto *l = new QLabel(text, band);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral(
        "color:#ffffff;font-size:16px;font-family:'微软雅黑';background:transparent;"));
    return l;
}

QPushButton *closeButton(QWidget *band, const char *name, const QRect &place, const QString &ground,
                         CloseFocus focus)
{
    auto *b = new QPushButton(band);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    if (focus == CloseFocus::Never)
        b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(Theme::current().closeButtonSheet(ground));
    return b;
}

// The panel's size is read here, not set, so a later resize leaves it off centre until this runs
// again. The move is relative to the panel's parent, which must therefore start at the pop-up's
// top-left corner.
void cover(QWidget *popup, QWidget *layer, QWidget *panel, const QSize &fallback)
{
    const QSize area = coveredArea(popup, fallback);
    popup->resize(area);
    layer->setGeometry(0, 0, area.width(), area.height());
    panel->move(centred(area, panel->size()));
}

} // namespace Popup
