/*
 * Draws a busy box with a spinner and a text, either as an overlay on a parent or as a window of
 * its own. The constructor picks the form, and the painting and placing code follow it. Showing
 * the widget places it and starts the timer, each tick moves m_step on and asks for a repaint, and
 * hiding it stops the timer.
 */
#include "LoadingForm.h"

#include "AppProperty.h"
#include "Theme.h"
#include "clock.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtMath>

namespace {

constexpr int BoxWidth = 240;
constexpr int BoxHeight = 130;
constexpr int Spokes = 12;
constexpr int StepMs = 80;

QColor spinnerColour()
{
    return Theme::current().primaryColour();
}

} // namespace

LoadingForm::LoadingForm(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("LoadingForm"));
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(14);
    setFont(f);

    m_timer = new ClockTimer(this);
    m_timer->setInterval(StepMs);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        // Wraps from 11 back to 0, so the step stays a valid spoke index.
        m_step = (m_step + 1) % Spokes;
        update();
    });

    if (parent) {
        // Clicks on the dimmed window must not reach the parent while it is busy.
        setAttribute(Qt::WA_NoMousePropagation);
        setGeometry(parent->rect());
        // The parent's size changes reach eventFilter() this way, and the overlay follows them.
        parent->installEventFilter(this);
    } else {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(BoxWidth, BoxHeight);
    }
}

void LoadingForm::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

QRect LoadingForm::boxRect() const
{
    if (isWindow())
        return rect();
    // A parent smaller than 240 by 130 shrinks the box, so that it stays inside the overlay.
    QRect box(0, 0, qMin(BoxWidth, width()), qMin(BoxHeight, height()));
    box.moveCenter(rect().center());
    return box;
}

void LoadingForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the overlay dims what lies beneath; the separate window is no larger than its box.
    if (!isWindow())
        p.fillRect(rect(), QColor(0, 0, 0, 90));

    // The half-pixel inset puts the one-pixel border on pixel centres and keeps it inside the
    // widget.
    const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(0xd7, 0xd7, 0xd7));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 8, 8);

    // Spokes fade behind the leading one, which moves one place each tick.
    const QPointF centre(box.center().x(), box.top() + 44);
    QColor c = spinnerColour();
    for (int i = 0; i < Spokes; ++i) {
        // How many places the spoke lies behind the leading one; adding Spokes keeps the remainder
        // from going negative. At step 2, spoke 11 has age 3 and an opacity of 1 - 0.8 * 3 / 11,
        // about 0.78. The oldest, age 11, ends at 0.2.
        const int age = (m_step - i + Spokes) % Spokes;
        c.setAlphaF(1.0 - 0.8 * age / (Spokes - 1));
        QPen pen(c, 3.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Taking off 90 degrees puts spoke 0 at the top. As y grows downwards, rising indexes run
        // clockwise.
        const qreal a = qDegreesToRadians(360.0 * i / Spokes - 90.0);
        const QPointF dir(qCos(a), qSin(a));
        p.drawLine(centre + dir * 9.0, centre + dir * 17.0);
    }

    p.setPen(QColor(0x33, 0x33, 0x33));
    const QRectF textRect(box.left() + 10, box.top() + 70, box.width() - 20, box.height() - 76);
    // Cut to the width of two lines, because the text wraps in the space below the spinner.
    const QString shown =
        fontMetrics().elidedText(m_text, Qt::ElideRight, int(textRect.width()) * 2);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
}

void LoadingForm::showEvent(QShowEvent *event)
{
    // The parent may have changed size since construction, and siblings created later would lie
    // above the overlay without raise().
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
        raise();
    } else {
        // Without an active window the box is centred on the primary screen instead.
        const QWidget *over = QApplication::activeWindow();
        QRect area;
        if (over && over != this)
            area = over->frameGeometry();
        else if (QScreen *s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        if (area.isValid())
            move(area.center() - rect().center());
    }
    m_timer->start();
    QWidget::showEvent(event);
}

void LoadingForm::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

bool LoadingForm::eventFilter(QObject *watched, QEvent *event)
{
    // The parent's rect() is used, not its geometry, because a child is placed in its parent's own
    // coordinates.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed: the base class does not filter it out, so the parent still
    // handles its own resize.
    return QWidget::eventFilter(watched, event);
}
