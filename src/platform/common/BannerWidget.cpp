/*
 * Draws a short message strip, places it over its window and removes it after a fixed time. popup
 * is the entry for callers: it clears older strips of the same window, may keep the latest one,
 * and shows the new strip below it. layoutStrip computes size, text box and position together, and
 * is run again whenever one of its inputs may have changed. The first show starts the timer that
 * leads to fadeOut, whose end deletes the widget.
 */
#include "BannerWidget.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>

namespace {

constexpr int FadeMs = 300;
constexpr int IconSize = 20;
constexpr int PadLeft = 16;
constexpr int PadRight = 20;
constexpr int Gap = 10;
constexpr int PadVertical = 11;
constexpr int MinHeight = 42;
constexpr int StackGap = 8; // between a banner and the one that came right after it

} // namespace

// A severity outside 1 to 3 becomes 2, so 0 or 7 is painted as the orange mark.
BannerWidget::BannerWidget(int severity, const QString &text, QWidget *parent)
    : QWidget(parent), m_severity(severity >= 1 && severity <= 3 ? severity : 2), m_text(text)
{
    setObjectName(QStringLiteral("BannerWidget"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Without a parent the strip is a window of its own, which needs the translucent background so
    // that the corners outside the rounded rectangle are not painted.
    if (!parent) {
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(14);
    setFont(f);
    // The counter orders banners even when two are made within the same clock tick, where
    // m_shownAt could not tell them apart.
    static quint64 made = 0;
    m_order = ++made;
    m_shownAt = Clock::ticks();
    layoutStrip();
}

QColor BannerWidget::severityColour(int severity)
{
    switch (severity) {
    case 1:
        return QColor(0x3b, 0xb5, 0x4a);
    case 3:
        return QColor(0xe2, 0x46, 0x3c);
    default:
        return QColor(0xf3, 0x98, 0x00);
    }
}

BannerWidget *BannerWidget::popup(int severity, const QString &text, QWidget *anchor)
{
    QWidget *host = anchor ? anchor->window() : QApplication::activeWindow();
    BannerWidget *kept = nullptr;
    if (host) {
        // A newer message replaces the older ones rather than piling on top of them, but
        // not one shown a moment ago, which could not have been read yet: it stays on top.
        const auto old = host->findChildren<BannerWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Picks the newest strip that is not hidden and is younger than PairMs. With strips shown
        // 1500, 600 and 200 ms ago, the one of 200 ms is kept and the other two go.
        for (BannerWidget *b : old) {
            if (!b->isHidden() && b->shownForMs() < PairMs && (!kept || b->m_order > kept->m_order))
                kept = b;
        }
        for (BannerWidget *b : old) {
            if (b == kept)
                continue;
            // deleteLater acts only once control is back in the event loop. Hiding the strip takes
            // it off the screen now and makes a popup that comes before then pass over it.
            b->hide();
            b->deleteLater();
        }
        if (kept) {
            // The strip it lay under has just been dismissed but still exists, so the link is
            // cleared by hand; layoutStrip then moves the kept strip up to the top position.
            kept->m_above.clear();
            kept->layoutStrip();
        }
    }
    auto *banner = new BannerWidget(severity, text, host);
    // The constructor laid the strip out at the top position, so it is laid out again now that it
    // has a strip above it.
    banner->m_above = kept;
    banner->layoutStrip();
    banner->show();
    banner->raise();
    return banner;
}

void BannerWidget::layoutStrip()
{
    const QWidget *host = parentWidget();
    int maxWidth = 600;
    if (host)
        maxWidth = qMax(160, host->width() - 40);
    // In a host 800 wide, maxWidth is 760 and the text may take 760 - 16 - 20 - 10 - 20 = 694.
    // Text measuring 100 by 19 gives a strip of 166 by 42, since 19 + 22 = 41 is below MinHeight,
    // placed at x = (800 - 166) / 2 = 317.
    const int maxText = maxWidth - PadLeft - IconSize - Gap - PadRight;
    const QFontMetrics fm(font());
    QRect textBox = fm.boundingRect(QRect(0, 0, maxText, 10000),
                                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
    const int w = PadLeft + IconSize + Gap + qMax(textBox.width(), 40) + PadRight;
    const int h = qMax(MinHeight, textBox.height() + 2 * PadVertical);
    resize(w, h);
    m_textRect = QRect(PadLeft + IconSize + Gap, (h - textBox.height()) / 2,
                       w - PadLeft - IconSize - Gap - PadRight, textBox.height());

    // popup sets m_above only when there is a host, so host is not null here. bottom() is the last
    // row inside the rectangle, hence the + 1: a strip at y 75 and 42 high puts this one at 116 +
    // 1 + 8 = 125.
    if (m_above) {
        move((host->width() - w) / 2, m_above->geometry().bottom() + 1 + StackGap);
    } else if (host) {
        // An eighth of the host's height, held between 10 and 80: a height of 600 gives 75.
        move((host->width() - w) / 2, qBound(10, host->height() / 8, 80));
    } else if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center().x() - w / 2, area.top() + 80);
    }
}

void BannerWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is drawn sharp and
    // not cut off at the widget's edge.
    const QRectF strip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(0xd7, 0xd7, 0xd7));
    p.setBrush(Qt::white);
    p.drawRoundedRect(strip, 6, 6);

    const QColor colour = severityColour(m_severity);
    const QRectF icon(PadLeft, (height() - IconSize) / 2.0, IconSize, IconSize);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(icon);

    QPen mark(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mark);
    p.setBrush(Qt::NoBrush);
    const QPointF c = icon.center();
    switch (m_severity) {
    case 1: {
        QPainterPath tick;
        tick.moveTo(c + QPointF(-5, 0));
        tick.lineTo(c + QPointF(-1.5, 3.5));
        tick.lineTo(c + QPointF(5, -3.5));
        p.drawPath(tick);
        break;
    }
    case 3:
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
        break;
    default:
        p.drawLine(c + QPointF(0, -5), c + QPointF(0, 1.5));
        p.drawPoint(c + QPointF(0, 5));
        break;
    }

    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(m_textRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void BannerWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can get several show events, for example after its window was minimised; a second
    // timer would start a second fade.
    if (m_started)
        return;
    m_started = true;
    layoutStrip();
    // The fade is part of the lifetime: it starts at 2200 ms and ends at 2500 ms.
    Clock::singleShot(LifetimeMs - FadeMs, this, [this] { fadeOut(); });
}

void BannerWidget::fadeOut()
{
    QPropertyAnimation *anim = nullptr;
    // windowOpacity has an effect on top-level windows only, so a strip inside a host fades
    // through a graphics effect.
    if (isWindow()) {
        anim = new QPropertyAnimation(this, "windowOpacity", this);
    } else {
        auto *effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
        anim = new QPropertyAnimation(effect, "opacity", this);
    }
    anim->setDuration(FadeMs);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    connect(anim, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    anim->start();
}
