#pragma once

#include <QAbstractAnimation>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QTimer>

class QWidget;
class QWindow;

// On X11 Qt shares a window's picture with the X server. Before it paints over a part it
// has sent since it last waited, it waits for the X server to be done with it: a round
// trip at the start of a paint, 0.15 to 0.3 ms on a till's machine, twice a scan with the
// customer display showing the bill.
//
// A window kept here takes that wait once the program is idle. Every paint of the window
// also paints one pixel of its top edge; once the event loop has nothing else to do, that
// pixel is painted again, alone. That paint waits (the pixel was sent since the last
// wait), and what it leaves sent is the pixel alone: the next paint, which takes the
// other pixel of the two along, finds nothing of its own sent and does not wait. Nothing
// is drawn differently: the pixels are painted as they are.
//
// A window uncovered (a dialog closed over it, another window moved off it) is painted at
// once, without an update request, and all of it that was uncovered is sent: its next
// paint waited for that, while the X server was still busy with another window's. The
// pixel is painted alone once idle after such a paint too.
class IdleSync : public QObject
{
public:
    // `window` is a top-level window; keeping it twice keeps it once. On a platform other
    // than X11 nothing is done, unless tests force it.
    static void keep(QWidget *window);
    static void setForced(bool on);

    // Hands the X server what it was asked so far, without waiting for it. A table that
    // scrolled has the X server move its pixels; handed at once, they are moved while the
    // till paints the rest, and the paint's wait for the X server (the parts moved were
    // sent) is a round trip alone. Nothing is done off X11.
    static void sendNow();

    // Whether a window's pixels moved (a scroll) are moved by the X server. Qt then sends
    // the server all it painted of the part moved, has the server move it, and the next
    // paint there waits for the server to be done: for a far move, that costs more than
    // painting the part kept anew. True on X11, or where tests force it.
    static bool movesOnServer();

    // A widget whose pixels the X server may move (the viewport of a view that scrolls)
    // tells what it painted, in its own pixels. Qt sends the X server what it painted of
    // the part it moves only when it moves it, and the paint right after the move then
    // waits for the server to be done with it: a round trip in the middle of the scan that
    // scrolled. Handed over once idle instead, before the pixel's paint (whose wait takes
    // it along), the move finds nothing left to send. Nothing is done where pixels are not
    // moved on a server.
    static void painted(QWidget *widget, const QRegion &region);

    // An animation brings a frame every few milliseconds, and the program idles between
    // two: the pixel painted alone there cost a pass of its own at every frame (a fifth
    // of what a picture sliding in costs the processor), though the next frame comes
    // before the till has anything else to paint. While `animation` runs, the pixel of
    // the window that shows `widget` waits; once it has stopped (or is gone), the pixel
    // is painted alone at the next idle, as after any paint.
    static void holdWhile(QWidget *widget, QAbstractAnimation *animation);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit IdleSync(QWidget *window);
    static IdleSync *keeperOf(const QWidget *window);
    void handOver();
    void onIdle();
    void takePixel();
    void markPixel();
    QRect pixel() const;
    void watchPaints(bool on);
    void watchExposes();
    bool held();

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_shown;
    QTimer m_idle;
    // The pixel (0 or 1 from the left) the last paint of the window took along.
    int m_pixel = 0;
    // A paint took the pixel along, and it was not painted alone since.
    bool m_taken = false;
    // The next paint of the window is to paint the pixel alone.
    bool m_aloneNext = false;
    // That paint is under way, and whether it painted more than the pixel.
    bool m_aloneUnderWay = false;
    bool m_paintedMore = false;
    // What views that scroll painted since it was last handed over, in window pixels.
    QRegion m_toHandOver;
    // Animations that hold the pixel while they run.
    QList<QPointer<QAbstractAnimation>> m_holds;
};
