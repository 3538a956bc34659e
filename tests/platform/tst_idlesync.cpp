// The window kept in step with the window system while idle: every paint of a kept window
// takes one pixel of its top edge along, and once the program is idle that pixel is
// painted again alone, the two pixels by turns. The passes are watched as the window
// system would see them: what each update request of the window painted, in window
// pixels. Under the offscreen platform the class is forced on; elsewhere it only works on
// X11.

#include "os/IdleSync.h"

#include "PassLog.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Until the event loop has nothing left to do: every posted event, zero timer and pass
// included (a pass posts nothing, a zero timer fires at the next round).
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A window as the till's are: a panel that covers the top-left corner (opaque, so the
// window's own pixel there is never painted), a figure that changes.
struct Form
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *bar = nullptr;
    QLabel *figure = nullptr;

    explicit Form(bool keep)
    {
        window->setObjectName(QStringLiteral("form"));
        window->setStyleSheet(QStringLiteral("#form{background:#eeeeee;}"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(240, 120);
        bar = new QWidget(window.get());
        bar->setGeometry(0, 0, 240, 30);
        bar->setAutoFillBackground(true);
        QPalette dark = bar->palette();
        dark.setColor(QPalette::Window, QColor(0x33, 0x7c, 0xc9));
        bar->setPalette(dark);
        figure = new QLabel(QStringLiteral("12.50"), window.get());
        figure->setGeometry(20, 50, 200, 40);
        if (keep)
            IdleSync::keep(window.get());
        window->show();
    }
};

} // namespace

class TestIdleSync : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { IdleSync::setForced(false); }

    void aPaintTakesAPixelAlongThatIsPaintedAloneOnceIdle();
    void aWindowThatKeepsChangingIsQuietOnceItStops();
    void anUncoveredWindowPaintsThePixelAloneOnceIdle();
    void thePixelGoesWithEveryPaintUntilPaintedAlone();
    void aMovedWidgetTakesThePixelAlongOnce();
    void aRunningAnimationHoldsThePixelUntilItStops_data();
    void aRunningAnimationHoldsThePixelUntilItStops();
    void theWindowLooksAsWithout();
    void nothingIsKeptOffX11();
};

void TestIdleSync::aPaintTakesAPixelAlongThatIsPaintedAloneOnceIdle()
{
    IdleSync::setForced(true);
    Form form(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    settle();

    const QRect figure(20, 50, 200, 40);
    QList<QRect> pixels;
    for (const QString &text :
         {QStringLiteral("13.50"), QStringLiteral("14.50"), QStringLiteral("15.50")}) {
        PassLog log(form.window.get());
        form.figure->setText(text);
        settle();
        // The change with a pixel of the top edge, then that pixel alone; nothing after.
        QCOMPARE(log.passes.size(), 2);
        const QRegion change = log.passes.at(0);
        QVERIFY(change.contains(figure));
        const QRegion pixel = change - figure;
        QCOMPARE(pixel.rectCount(), 1);
        QCOMPARE(pixel.boundingRect().size(), QSize(1, 1));
        QCOMPARE(pixel.boundingRect().top(), 0);
        QCOMPARE(log.passes.at(1), pixel);
        pixels << pixel.boundingRect();
    }
    // By turns: the pixel painted alone last is not the one the next change takes along.
    const QList<QRect> edge{QRect(0, 0, 1, 1), QRect(1, 0, 1, 1)};
    QVERIFY(edge.contains(pixels.at(0)));
    QVERIFY(edge.contains(pixels.at(1)));
    QVERIFY(pixels.at(1) != pixels.at(0));
    QCOMPARE(pixels.at(2), pixels.at(0));

    // Idle, nothing changes: nothing is painted.
    PassLog quiet(form.window.get());
    settle();
    QVERIFY(quiet.passes.isEmpty());
}

void TestIdleSync::aWindowThatKeepsChangingIsQuietOnceItStops()
{
    IdleSync::setForced(true);
    Form form(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    settle();

    // A figure that changes at every round of the event loop, as an advert's frames do:
    // a paint meant for the pixel alone comes with a change. The pixel goes on with the
    // frames, a pass or so each; once they stop, it is painted alone and all is quiet.
    int frames = 0;
    QTimer frame;
    frame.setInterval(0);
    QObject::connect(&frame, &QTimer::timeout, form.figure, [&] {
        form.figure->setText(QString::number(++frames));
        if (frames == 30)
            frame.stop();
    });
    PassLog log(form.window.get());
    frame.start();
    QTRY_VERIFY(!frame.isActive());
    settle();
    QVERIFY2(log.passes.size() <= 2 * frames + 2, qPrintable(QString::number(log.passes.size())));
    QCOMPARE(log.passes.last().boundingRect().size(), QSize(1, 1));
    QCOMPARE(log.passes.last().boundingRect().top(), 0);
    const int passes = log.passes.size();
    settle();
    QCOMPARE(log.passes.size(), passes);
}

void TestIdleSync::anUncoveredWindowPaintsThePixelAloneOnceIdle()
{
    IdleSync::setForced(true);
    Form form(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    settle();

    // Uncovered (a dialog over it closed): the window system asks for the part anew, and
    // the window sends it at once, outside any update request.
    PassLog log(form.window.get());
    QExposeEvent uncovered(QRegion(0, 0, 240, 120));
    QCoreApplication::sendEvent(form.window->windowHandle(), &uncovered);
    settle();
    QVERIFY(!log.passes.isEmpty());
    const QRegion alone = log.passes.last();
    QCOMPARE(alone.rectCount(), 1);
    QCOMPARE(alone.boundingRect().size(), QSize(1, 1));
    QCOMPARE(alone.boundingRect().top(), 0);
    // Alone it waits only for what was sent with it before: the pixel went along with
    // what the window sent when uncovered, then alone.
    const auto withPixel =
        std::count_if(log.paints.cbegin(), log.paints.cend(),
                      [&](const QRegion &paint) { return paint.contains(alone.boundingRect()); });
    QVERIFY2(withPixel >= 2, qPrintable(QString::number(withPixel)));

    // The next change takes the other pixel along, and that one is painted alone after.
    PassLog next(form.window.get());
    form.figure->setText(QStringLiteral("16.50"));
    settle();
    QCOMPARE(next.passes.size(), 2);
    QVERIFY(next.passes.at(1) != alone);
    QCOMPARE(next.passes.at(1).boundingRect().size(), QSize(1, 1));
}

void TestIdleSync::thePixelGoesWithEveryPaintUntilPaintedAlone()
{
    IdleSync::setForced(true);
    Form form(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    settle();

    // Two changes painted before the program is idle: a paint that waits for the X server
    // leaves nothing sent before it, so the second takes the pixel along again, or the
    // pixel painted alone would find nothing of its own to wait for.
    PassLog log(form.window.get());
    form.figure->setText(QStringLiteral("21.00"));
    QCoreApplication::sendPostedEvents(form.window.get(), QEvent::UpdateRequest);
    form.figure->setText(QStringLiteral("22.00"));
    QCoreApplication::sendPostedEvents(form.window.get(), QEvent::UpdateRequest);
    settle();
    QCOMPARE(log.passes.size(), 3);
    const QRegion alone = log.passes.at(2);
    QCOMPARE(alone.boundingRect().size(), QSize(1, 1));
    QVERIFY(log.passes.at(0).contains(alone.boundingRect()));
    QVERIFY(log.passes.at(1).contains(alone.boundingRect()));
}

void TestIdleSync::aMovedWidgetTakesThePixelAlongOnce()
{
    IdleSync::setForced(true);
    Form form(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    settle();

    // A moved widget leaves no widget of the window marked as changed, only pixels: the
    // pixel's own mark then posted an update request of its own, which took the pixel
    // along again and posted the next, a pass more at every frame of a picture sliding in.
    for (int x : {24, 28, 32}) {
        PassLog log(form.window.get());
        form.figure->move(x, 50);
        settle();
        QCOMPARE(log.passes.size(), 2);
        QVERIFY(log.passes.at(0).contains(QRect(x, 50, 200, 40)));
        QVERIFY(!PassLog::isPixel(log.passes.at(0)));
        QVERIFY(PassLog::isPixel(log.passes.at(1)));
        QVERIFY(log.passes.at(0).contains(log.passes.at(1).boundingRect()));
    }
}

void TestIdleSync::aRunningAnimationHoldsThePixelUntilItStops_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("finished") << QStringLiteral("finished");
    QTest::newRow("stopped") << QStringLiteral("stopped");
    QTest::newRow("deleted") << QStringLiteral("deleted");
}

void TestIdleSync::aRunningAnimationHoldsThePixelUntilItStops()
{
    QFETCH(QString, end);
    IdleSync::setForced(true);
    Form form(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    settle();

    // A figure sliding across the window, a frame every few milliseconds with the
    // program idle between two: while the animation runs, the frames take the pixel along
    // and none is painted alone; once it ends, the pixel is painted alone once.
    auto *slide = new QPropertyAnimation(form.figure, "pos");
    slide->setDuration(end == QLatin1String("finished") ? 150 : 5000);
    slide->setStartValue(QPoint(20, 50));
    slide->setEndValue(QPoint(36, 50));
    int frames = 0;
    QObject::connect(slide, &QVariantAnimation::valueChanged, [&] { ++frames; });
    IdleSync::holdWhile(form.figure, slide);
    PassLog log(form.window.get());
    slide->start();
    QTRY_VERIFY(frames >= 5);
    if (end == QLatin1String("finished"))
        QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
    else if (end == QLatin1String("stopped"))
        slide->stop();
    else
        delete slide;
    settle();
    // A pass a frame (the last one set as the animation ended among them), then the pixel
    // alone, once, and nothing more.
    const int passes = log.passes.size();
    QVERIFY2(passes <= frames + 2,
             qPrintable(QStringLiteral("%1 passes, %2 frames").arg(passes).arg(frames)));
    QCOMPARE(std::count_if(log.passes.cbegin(), log.passes.cend(), PassLog::isPixel), 1);
    QVERIFY(PassLog::isPixel(log.passes.last()));
    settle();
    QCOMPARE(log.passes.size(), passes);
    if (end != QLatin1String("deleted"))
        delete slide;
}

void TestIdleSync::theWindowLooksAsWithout()
{
    IdleSync::setForced(true);
    Form kept(true);
    Form plain(false);
    QVERIFY(QTest::qWaitForWindowExposed(kept.window.get()));
    QVERIFY(QTest::qWaitForWindowExposed(plain.window.get()));
    for (const QString &text : {QStringLiteral("7.00"), QStringLiteral("128.40")}) {
        kept.figure->setText(text);
        plain.figure->setText(text);
        settle();
        // As the window system was given it, and as drawn afresh.
        const auto shown = [](QWidget *w) { return w->screen()->grabWindow(w->winId()).toImage(); };
        QCOMPARE(shown(kept.window.get()), shown(plain.window.get()));
        QCOMPARE(shown(kept.window.get()), kept.window->grab().toImage());
    }
}

void TestIdleSync::nothingIsKeptOffX11()
{
    // The offscreen platform the suites run on has no picture shared with a server.
    Form form(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    settle();
    PassLog log(form.window.get());
    form.figure->setText(QStringLiteral("99.00"));
    settle();
    QCOMPARE(log.passes.size(), 1);
    QCOMPARE(log.passes.at(0), QRegion(QRect(20, 50, 200, 40)));
}

QTEST_MAIN(TestIdleSync)
#include "tst_idlesync.moc"
