#include "IdleSync.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#ifdef HAVE_XCB
#include <QX11Info>
#include <xcb/xcb.h>
#endif

namespace {
bool forced = false;
const char kKeptProperty[] = "idleSyncKept";

bool onX11()
{
    static const bool on = QGuiApplication::platformName() == QLatin1String("xcb");
    return on;
}
} // namespace

void IdleSync::keep(QWidget *window)
{
    if (!window || !window->isWindow() || keeperOf(window))
        return;
    if (!forced && !onX11())
        return;
    auto *keeper = new IdleSync(window);
    window->setProperty(kKeptProperty, QVariant::fromValue(static_cast<QObject *>(keeper)));
}

IdleSync *IdleSync::keeperOf(const QWidget *window)
{
    // Set by keep() alone, to the IdleSync it made: a child of the window, gone with it.
    return static_cast<IdleSync *>(window->property(kKeptProperty).value<QObject *>());
}

void IdleSync::painted(QWidget *widget, const QRegion &region)
{
    if (!widget || !movesOnServer())
        return;
    QWidget *window = widget->window();
    if (IdleSync *keeper = keeperOf(window))
        keeper->m_toHandOver += region.translated(widget->mapTo(window, QPoint()));
}

void IdleSync::holdWhile(QWidget *widget, QAbstractAnimation *animation)
{
    IdleSync *keeper = widget && animation ? keeperOf(widget->window()) : nullptr;
    if (!keeper || keeper->m_holds.contains(animation))
        return;
    keeper->m_holds << animation;
    // Stopped, finished or deleted (a deleted animation stops first): the pixel follows
    // once nothing else holds it.
    connect(animation, &QAbstractAnimation::stateChanged, keeper, [keeper] {
        if (!keeper->held())
            keeper->m_idle.start();
    });
}

bool IdleSync::held()
{
    m_holds.removeAll(nullptr);
    return std::any_of(m_holds.cbegin(), m_holds.cend(), [](const auto &animation) {
        return animation->state() == QAbstractAnimation::Running;
    });
}

void IdleSync::setForced(bool on)
{
    forced = on;
}

void IdleSync::sendNow()
{
#ifdef HAVE_XCB
    if (!onX11())
        return;
    if (xcb_connection_t *connection = QX11Info::connection())
        xcb_flush(connection);
#endif
}

bool IdleSync::movesOnServer()
{
    return onX11() || forced;
}

IdleSync::IdleSync(QWidget *window) : QObject(window), m_window(window)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &IdleSync::onIdle);
    window->installEventFilter(this);
    watchExposes();
}

void IdleSync::watchExposes()
{
    // The window system's window comes when the window is first shown, and may be made
    // anew.
    QWindow *shown = m_window ? m_window->windowHandle() : nullptr;
    if (shown == m_shown)
        return;
    if (m_shown)
        m_shown->removeEventFilter(this);
    m_shown = shown;
    if (shown)
        shown->installEventFilter(this);
}

bool IdleSync::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window &&
        (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
        watchExposes();
        return false;
    }
    if (event->type() == QEvent::Expose && watched == m_shown) {
        // Painted at once, past the update requests: it takes the pixel along too.
        if (m_aloneUnderWay)
            m_paintedMore = true;
        else
            takePixel();
        m_idle.start();
        return false;
    }
    if (event->type() == QEvent::Paint) {
        // A paint while the pixel was to be painted alone: anything more than the pixel
        // was sent with it.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (m_aloneUnderWay && widget && m_window && widget->window() == m_window) {
            const QRegion painted = static_cast<QPaintEvent *>(event)->region().translated(
                widget->mapTo(m_window, QPoint()));
            if (!(painted - pixel()).isEmpty())
                m_paintedMore = true;
        }
        return false;
    }
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    // The window is about to paint what changed.
    if (m_aloneNext) {
        m_aloneNext = false;
        m_aloneUnderWay = true;
        m_paintedMore = false;
        watchPaints(true);
    } else {
        takePixel();
        // Where nothing else of the window was marked widget by widget (a widget moved,
        // as a picture sliding in), the pixel's mark posted an update request of its own.
        // The paint about to run paints all that is marked: that request would only take
        // the pixel along again, and post the next, until the pixel is painted alone.
        QCoreApplication::removePostedEvents(m_window, QEvent::UpdateRequest);
    }
    m_idle.start();
    return false;
}

void IdleSync::takePixel()
{
    if (!m_taken) {
        // The other pixel of the two: the one painted alone last is left as it was sent.
        m_pixel = 1 - m_pixel;
        m_taken = true;
    }
    // Taken along by every paint until it is painted alone: a paint that waited for the
    // X server left nothing sent before it, and the pixel is to be among what it sent.
    markPixel();
}

void IdleSync::onIdle()
{
    if (m_aloneUnderWay) {
        m_aloneUnderWay = false;
        watchPaints(false);
        // Painted with other changes: what they sent is still to wait for, with the pixel.
        // (A window that changes all the time goes on taking the pixel along: the tries
        // come with its changes, never of themselves.)
        if (m_paintedMore)
            m_taken = true;
    }
    if (!m_taken || !m_window || !m_window->isVisible() || !m_window->updatesEnabled())
        return;
    // Taken along by the frames until the animation stops.
    if (held())
        return;
    m_taken = false;
    m_aloneNext = true;
    handOver();
    markPixel();
}

void IdleSync::handOver()
{
    // A move of nothing: Qt sends the X server all it painted there and has not sent to
    // its copy of the window, and has the server copy it in place. The pixel goes along:
    // painted alone next, it waits for the server to be done with all of it. (It goes
    // along with nothing to hand over too: after a paint meant for the pixel alone that
    // painted more, the pixel was not among what that paint sent, and alone it would not
    // wait for the rest.)
    if (QBackingStore *store = m_window->backingStore())
        store->scroll(m_toHandOver + pixel(), 0, 0);
    m_toHandOver = QRegion();
}

QRect IdleSync::pixel() const
{
    return QRect(m_pixel, 0, 1, 1);
}

void IdleSync::markPixel()
{
    // Marked on the widget that shows it: an opaque child over the window's own pixel
    // would leave it unpainted.
    const QPoint at = pixel().topLeft();
    QWidget *shows = m_window->childAt(at);
    if (!shows)
        shows = m_window;
    shows->update(QRect(shows->mapFrom(m_window, at), QSize(1, 1)));
}

void IdleSync::watchPaints(bool on)
{
    // The window's widgets are painted inside its update request: only for that paint.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}
