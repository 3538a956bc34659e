#include "keptbackground.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// The style's drawing of the background of `panel` on a picture of its size filled with
// `ground`, as the widget's own paint would draw it.
QImage drawnOn(QWidget *panel, const QStyleOption &option, QRgb ground)
{
    QImage picture(panel->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(ground);
    QPainter p(&picture);
    panel->style()->drawPrimitive(QStyle::PE_Widget, &option, &p, panel);
    return picture;
}

} // namespace

KeptBackground *KeptBackground::keep(QWidget *panel)
{
    return new KeptBackground(panel);
}

KeptBackground::KeptBackground(QWidget *panel) : QObject(panel), m_panel(panel)
{
    // The widget no longer has its background drawn before its paint: it is drawn here,
    // as the paint begins. A panel filled by its palette would be filled first; none is.
    Q_ASSERT(!panel->autoFillBackground());
    panel->setAttribute(Qt::WA_NoSystemBackground);
    panel->installEventFilter(this);
}

bool KeptBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panel)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        paint(static_cast<QPaintEvent *>(event)->region());
        break;
    case QEvent::StyleChange:
    case QEvent::Resize:
        m_picture = QImage();
        m_steady = QRegion();
        break;
    default:
        break;
    }
    return false;
}

void KeptBackground::paint(const QRegion &region)
{
    // Drawn as the widget drew it: its style's background, within what is painted.
    if (!m_panel->testAttribute(Qt::WA_StyledBackground))
        return;
    QStyleOption option;
    option.initFrom(m_panel);
    QPainter p(m_panel);
    if (m_picture.isNull() || m_state != int(option.state) ||
        m_palette != option.palette.cacheKey())
        takePicture(option);
    if (p.device()->devicePixelRatioF() == 1.0 && region.subtracted(m_steady).isEmpty()) {
        for (const QRect &piece : region)
            p.drawImage(piece.topLeft(), m_picture, piece);
        ++m_copied;
        return;
    }
    p.setClipRegion(region);
    m_panel->style()->drawPrimitive(QStyle::PE_Widget, &option, &p, m_panel);
    ++m_byStyle;
}

void KeptBackground::takePicture(const QStyleOption &option)
{
    m_state = int(option.state);
    m_palette = option.palette.cacheKey();
    m_steady = QRegion();
    // Drawn on a ground that shows through and on two grounds of their own: where the
    // three agree and cover all, the style's pixel does not depend on what lies beneath.
    const QImage clear = drawnOn(m_panel, option, qRgba(0, 0, 0, 0));
    const QImage dark = drawnOn(m_panel, option, qRgb(1, 2, 3));
    const QImage light = drawnOn(m_panel, option, qRgb(254, 253, 252));
    for (int y = 0; y < clear.height(); ++y) {
        const auto *c = reinterpret_cast<const QRgb *>(clear.constScanLine(y));
        const auto *d = reinterpret_cast<const QRgb *>(dark.constScanLine(y));
        const auto *l = reinterpret_cast<const QRgb *>(light.constScanLine(y));
        for (int x = 0; x < clear.width();) {
            const auto steady = [&](int at) {
                return qAlpha(c[at]) == 255 && c[at] == d[at] && c[at] == l[at];
            };
            if (!steady(x)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < clear.width() && steady(x))
                ++x;
            m_steady += QRect(from, y, x - from, 1);
        }
    }
    // Copied whole pixels at a time, opaque where it is used.
    m_picture = clear.convertToFormat(QImage::Format_RGB32);
}
