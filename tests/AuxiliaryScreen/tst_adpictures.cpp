// The picture advert of the customer display: where a picture sits in the view, the
// three transitions driven frame by frame, and folders without pictures.

#include "AuxiliaryScreen/adpic.h"
#include "CustomerDisplayParts.h"
#include "PassLog.h"
#include "os/IdleSync.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using customerdisplay::tick;

namespace {

// A picture file of the given size, in one colour.
QString writePicture(const QString &dir, const QString &name, const QSize &size,
                     const QColor &colour = QColor(0x33, 0x7c, 0xc9))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir + QLatin1Char('/') + name;
    // save() takes the format from the suffix of the name: a .jpg is lossy, a .png or .bmp keeps
    // the colour exactly. A failure ends the whole run, as QVERIFY cannot be used in a function
    // that returns a value.
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// One tick of a timer, now.
} // namespace

// The widget tests put an adpic on an 800 by 600 display over a temporary folder, then move it on
// by hand: tick() for the timers, setCurrentTime() for the animations. Only the idle-pixel test
// lets real time pass.
class TestAdPictures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // for each row.
    void fitPicture_data();
    void fitPicture();
    void fittedLabelOnTheView_data();
    void fittedLabelOnTheView();
    void slideStartsJustOutside_data();
    void slideStartsJustOutside();
    void fadeReachesFullOpacityInTenSteps();
    void squeezeEndsAtTheFittedRectangle();
    void slideshowRunsOnItsClock();
    void onlyPicturesOfTheFolder();
    void noPicturesShowsTheBackdrop_data();
    void noPicturesShowsTheBackdrop();
    void unreadablePictureShowsTheBackdrop();
    void eachPictureIsReadAndScaledOnce();
    void squeezeDrawsTheKeptPictureNarrower();
    void marginsShowTheBackdrop_data();
    void marginsShowTheBackdrop();
    void movingTransitionsHoldTheIdlePixel_data();
    void movingTransitionsHoldTheIdlePixel();

private:
    // Each adpic stands on its test's stack with display as its parent, and has to go first, or
    // display would delete an object that is not on the heap. The reset in cleanup() comes after
    // the test function has returned, which keeps that order.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QWidget> display;
};

// Runs before each row of a table too, so rows share neither files nor widgets.
void TestAdPictures::init()
{
    dir = std::make_unique<QTemporaryDir>();
    display = std::make_unique<QWidget>();
    display->resize(800, 600);
}

void TestAdPictures::cleanup()
{
    // Put back here and not at the end of the test that sets it, because a failed check leaves the
    // test function early while cleanup() still runs.
    IdleSync::setForced(false);
    display.reset();
    dir.reset();
}

void TestAdPictures::fitPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QRect>("place");
    const QSize hd(1920, 1080);
    QTest::newRow("the view's size fills it") << QSize(1920, 1080) << hd << QRect(0, 0, 1920, 1080);
    // The width decides: 1920 / 960 doubles the height to 540, which leaves 270 above and below.
    QTest::newRow("smaller, wide: grows to the width")
        << QSize(960, 270) << hd << QRect(0, 270, 1920, 540);
    // The height decides: 1080 / 400 is 2.7, so 300 becomes 810 wide, and (1920 - 810) / 2 puts it
    // at x 555.
    QTest::newRow("smaller, tall: grows to the height")
        << QSize(300, 400) << hd << QRect(555, 0, 810, 1080);
    QTest::newRow("tall and narrow: full height, centred")
        << QSize(500, 2000) << hd << QRect(825, 0, 270, 1080);
    QTest::newRow("full width, low: unscaled, centred")
        << QSize(1920, 500) << hd << QRect(0, 290, 1920, 500);
    QTest::newRow("full height, narrow: unscaled, centred")
        << QSize(1000, 1080) << hd << QRect(460, 0, 1000, 1080);
    // Scaling to the width (0.8) would make it 1440 high, more than the view has; the height's 0.6
    // gives 1440 by 1080.
    QTest::newRow("larger, narrower in shape: inside, not over the edges")
        << QSize(2400, 1800) << hd << QRect(240, 0, 1440, 1080);
    QTest::newRow("larger, wider in shape") << QSize(3840, 1080) << hd << QRect(0, 270, 1920, 540);
    // 3 × 1.92 is 5.76, cut to 5 and not rounded to 6; the top, (1080 - 5) / 2 = 537.5, is cut to
    // 537.
    QTest::newRow("lengths cut to whole pixels") << QSize(1000, 3) << hd << QRect(0, 537, 1920, 5);
    // 1080 × 200 / 1920 is 112.5, cut to 112, which leaves 4 above and below in the 120.
    QTest::newRow("in the preview box")
        << QSize(1920, 1080) << QSize(200, 120) << QRect(0, 4, 200, 112);
    // A picture without a size must give an empty rectangle and not a division by its zero width.
    QTest::newRow("no picture") << QSize(0, 0) << hd << QRect();
}

void TestAdPictures::fitPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    QFETCH(QRect, place);
    // The leading :: is needed, as the test slot of the same name hides the free function here.
    QCOMPARE(::fitPicture(picture, view), place);
}

void TestAdPictures::fittedLabelOnTheView_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("place");
    // On the 800 by 600 display.
    QTest::newRow("small and tall grows to the height")
        << "tall.png" << QSize(100, 300) << QRect(300, 0, 200, 600);
    // The width decides: 800 / 3200 is a quarter, so 1200 becomes 300 high, with 150 left above
    // and below.
    QTest::newRow("a large photo shrinks to the width")
        << "photo.jpg" << QSize(3200, 1200) << QRect(0, 150, 800, 300);
    // The height decides: 600 / 1500 is 0.4, so 1000 becomes 400 wide, from x 200.
    QTest::newRow("a large bitmap shrinks to the height")
        << "scan.bmp" << QSize(1000, 1500) << QRect(200, 0, 400, 600);
    QTest::newRow("the display's size stays as it is")
        << "full.png" << QSize(800, 600) << QRect(0, 0, 800, 600);
}

void TestAdPictures::fittedLabelOnTheView()
{
    QFETCH(QString, name);
    QFETCH(QSize, picture);
    QFETCH(QRect, place);
    const QString path = writePicture(dir->path(), name, picture);
    adpic ad(display.get(), dir->path());
    // The view has the display's size straight from its constructor; the expected places rest on
    // that.
    QCOMPARE(ad.size(), QSize(800, 600));
    // The constructor has already put the picture up with a transition of its own choice; this
    // call replaces it with a known one. The slide moves the label's parent and not the label, so
    // the label has its final place from the first frame.
    ad.animation01(path, 0);
    auto *label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    QVERIFY(label);
    QCOMPARE(label->geometry(), place);
    // The picture is held at the size it is shown, whatever its own size.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), place.size());
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    const QColor middle = shown.pixelColor(place.width() / 2, place.height() / 2);
    // The photo went through JPEG: its colour may move by a step or two.
    QVERIFY2(qAbs(middle.red() - 0x33) <= 3 && qAbs(middle.green() - 0x7c) <= 3 &&
                 qAbs(middle.blue() - 0xc9) <= 3,
             qPrintable(middle.name()));
}

void TestAdPictures::slideStartsJustOutside_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QRect>("halfway");
    // The start is the view moved by exactly its own height or width, so no row or column of the
    // picture shows yet. At 1000 of 2000 ms half the way is left: 600 becomes 300, 800 becomes
    // 400.
    QTest::newRow("from above") << 0 << QRect(0, -600, 800, 600) << QRect(0, -300, 800, 600);
    QTest::newRow("from below") << 1 << QRect(0, 600, 800, 600) << QRect(0, 300, 800, 600);
    QTest::newRow("from the left") << 2 << QRect(-800, 0, 800, 600) << QRect(-400, 0, 800, 600);
    QTest::newRow("from the right") << 3 << QRect(800, 0, 800, 600) << QRect(400, 0, 800, 600);
}

void TestAdPictures::slideStartsJustOutside()
{
    QFETCH(int, side);
    QFETCH(QRect, start);
    QFETCH(QRect, halfway);
    // The function is checked alone first; the start value below then shows that the animation
    // uses the same rectangle.
    QCOMPARE(slideStart(side, QSize(800, 600)), start);

    const QString picture = writePicture(dir->path(), QStringLiteral("a.png"), QSize(800, 600));
    adpic ad(display.get(), dir->path());
    ad.animation01(picture, side);
    // The parts are found by object name, so renaming one in adpic makes these lookups return
    // null.
    auto *slide = ad.findChild<QPropertyAnimation *>(QStringLiteral("slideAnimation"));
    QVERIFY(slide);
    QCOMPARE(slide->duration(), 2000);
    QCOMPARE(slide->startValue().toRect(), start);
    QCOMPARE(slide->endValue().toRect(), QRect(0, 0, 800, 600));
    // The moving part is the label's parent, which holds the picture and its margins as one sheet
    // the size of the view.
    QWidget *stage = ad.findChild<QLabel *>(QStringLiteral("picLabel"))->parentWidget();
    // A paused animation does not follow the real clock, so setCurrentTime() alone decides which
    // frame is shown.
    slide->pause();
    // Half way through, half the picture is in the view, whichever side it comes from.
    slide->setCurrentTime(1000);
    QCOMPARE(stage->geometry(), halfway);
    slide->setCurrentTime(2000);
    QCOMPARE(stage->geometry(), QRect(0, 0, 800, 600));
}

void TestAdPictures::fadeReachesFullOpacityInTenSteps()
{
    const QString picture = writePicture(dir->path(), QStringLiteral("a.png"), QSize(400, 300));
    adpic ad(display.get(), dir->path());
    ad.animation02(picture);
    auto *label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(label->graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.0);
    auto *clock = ad.findChild<ClockTimer *>(QStringLiteral("opacityTimer"));
    QVERIFY(clock);
    // Ten steps of 200 ms make 2000 ms, as long as the slide and the squeeze.
    QCOMPARE(clock->interval(), 200);
    QVERIFY(clock->isActive());
    for (int step = 1; step <= 9; ++step) {
        tick(clock);
        // Tenths have no exact binary form, so the steps on the way are compared with a small
        // tolerance.
        QVERIFY(qAbs(effect->opacity() - step / 10.0) < 1e-9);
        QVERIFY(clock->isActive());
    }
    tick(clock);
    // QCOMPARE takes doubles that are nearly equal for equal. Adding 0.1 ten times ends at
    // 0.9999999999999999, which it would let pass and the plain == does not.
    QVERIFY(effect->opacity() == 1.0); // exactly, not a hair short
    QVERIFY(!clock->isActive());
    // A tick that comes after the end must neither raise the opacity further nor start the fade
    // again.
    tick(clock);
    QVERIFY(effect->opacity() == 1.0);
}

void TestAdPictures::squeezeEndsAtTheFittedRectangle()
{
    const QString picture = writePicture(dir->path(), QStringLiteral("a.png"), QSize(400, 400));
    adpic ad(display.get(), dir->path());
    ad.animation03(picture);
    auto *label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    // 400 by 400 grows to the height of 600 and is centred in the 800: x (800 - 600) / 2 = 100.
    const QRect fitted(100, 0, 600, 600);
    QCOMPARE(label->geometry(), fitted);
    auto *squeeze = ad.findChild<QPropertyAnimation *>(QStringLiteral("squeezeAnimation"));
    QVERIFY(squeeze);
    QCOMPARE(squeeze->duration(), 2000);
    squeeze->pause();
    squeeze->setCurrentTime(1000);
    // Half way through, the picture has shrunk to its middle line; the width stops at 1 pixel and
    // does not reach 0.
    QCOMPARE(label->geometry(), QRect(400, 0, 1, 600));
    // Frames 30 a second: one that comes sooner leaves the picture as it is.
    squeeze->setCurrentTime(1016);
    QCOMPARE(label->geometry(), QRect(400, 0, 1, 600));
    // 1033 ms: 33 ms past the middle, 6 of the 300 pixels each side comes back.
    squeeze->setCurrentTime(1033);
    // Of the full 600 pixels, 33 / 1000 are back: 19.8, shown as 20 about the middle at 400, so
    // from x 390.
    QCOMPARE(label->geometry(), QRect(390, 0, 20, 600));
    // The frame at 1990 ms is drawn and leaves the picture at about 594 of 600 pixels. The last
    // one comes only 10 ms later, sooner than the frame rate allows, and must be drawn all the
    // same, or the picture would stay too narrow.
    squeeze->setCurrentTime(1990);
    squeeze->setCurrentTime(2000);
    QCOMPARE(label->geometry(), fitted);
}

void TestAdPictures::slideshowRunsOnItsClock()
{
    const QStringList names{QStringLiteral("a.png"), QStringLiteral("b.jpg"),
                            QStringLiteral("c.bmp")};
    for (const QString &n : names)
        writePicture(dir->path(), n, QSize(640, 480));
    adpic ad(display.get(), dir->path());
    // The first picture is there at once.
    QCOMPARE(ad.findChildren<QLabel *>(QStringLiteral("picLabel")).size(), 1);
    auto *clock = ad.findChild<ClockTimer *>(QStringLiteral("showTimer"));
    QVERIFY(clock);
    // Longer than a transition of 2000 ms, so each picture stands still for 3 seconds before the
    // next.
    QCOMPARE(clock->interval(), 5000);
    QVERIFY(clock->isActive());
    QSet<QString> kinds;
    for (int i = 0; i < 40; ++i) {
        // A QPointer turns null when its object is deleted. No event loop runs between the tick
        // and the check, so the old label must be deleted within the tick; a deleteLater() would
        // still be pending and fail here.
        QPointer<QLabel> before = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
        tick(clock);
        QVERIFY(before.isNull());
        const auto labels = ad.findChildren<QLabel *>(QStringLiteral("picLabel"));
        QCOMPARE(labels.size(), 1);
        QCOMPARE(ad.findChildren<QWidget *>(QStringLiteral("stage")).size(), 1);
        QVERIFY(!labels.first()->pixmap(Qt::ReturnByValue).isNull());
        // The transition is drawn at random, and the object it leaves under the view tells which
        // one came up.
        for (const char *name : {"slideAnimation", "opacityTimer", "squeezeAnimation"}) {
            if (ad.findChild<QObject *>(QLatin1String(name)))
                kinds.insert(QLatin1String(name));
        }
        // The slide of an earlier tick must be gone by now, otherwise animations would pile up for
        // as long as the show runs.
        QVERIFY(ad.findChildren<QObject *>(QStringLiteral("slideAnimation")).size() <= 1);
    }
    // All three transitions come up (a miss in 40 draws is about one in 30 million).
    QCOMPARE(kinds.size(), 3);
}

void TestAdPictures::onlyPicturesOfTheFolder()
{
    writePicture(dir->path(), QStringLiteral("b.PNG"), QSize(10, 10));
    writePicture(dir->path(), QStringLiteral("a.jpg"), QSize(10, 10));
    writePicture(dir->path(), QStringLiteral("C.Bmp"), QSize(10, 10));
    // The copy holds a valid JPEG, so it is the suffix and not the content that keeps it out of
    // the list.
    QVERIFY(QFile::copy(dir->path() + QStringLiteral("/a.jpg"),
                        dir->path() + QStringLiteral("/d.gif")));
    QFile text(dir->path() + QStringLiteral("/readme.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // A folder with a picture's suffix: only files may be listed.
    QDir(dir->path()).mkdir(QStringLiteral("sub.png"));
    adpic ad(display.get(), dir->path());
    QStringList names;
    for (const QFileInfo &f : ad.pictures())
        names << f.fileName();
    // Suffixes match in either case and the order ignores case. Sorted by character code, C.Bmp
    // would come first, since capitals stand before small letters.
    QCOMPARE(names, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.PNG"),
                                 QStringLiteral("C.Bmp")}));
}

void TestAdPictures::noPicturesShowsTheBackdrop_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing folder") << false;
    QTest::newRow("folder without pictures") << true;
}

void TestAdPictures::noPicturesShowsTheBackdrop()
{
    QFETCH(bool, exists);
    QString folder = dir->path() + QStringLiteral("/none");
    if (exists) {
        folder = dir->path();
        // Opening for writing creates the file, so the folder is there and not empty, yet holds no
        // picture.
        QFile text(folder + QStringLiteral("/a.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
    }
    adpic ad(display.get(), folder);
    QVERIFY(ad.pictures().isEmpty());
    QVERIFY(!ad.findChild<QLabel *>(QStringLiteral("picLabel")));
    QVERIFY(ad.findChild<QWidget *>(QStringLiteral("BG")));
    auto *clock = ad.findChild<ClockTimer *>(QStringLiteral("showTimer"));
    // With an empty list there is nothing to draw from: a tick has to leave the view alone and not
    // pick an index out of range.
    for (int i = 0; i < 3; ++i)
        tick(clock);
    // The clock keeps running even though there is nothing to show.
    QVERIFY(clock->isActive());
    QVERIFY(!ad.findChild<QLabel *>(QStringLiteral("picLabel")));
}

void TestAdPictures::unreadablePictureShowsTheBackdrop()
{
    QFile fake(dir->path() + QStringLiteral("/broken.png"));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture");
    fake.close();
    adpic ad(display.get(), dir->path());
    // The list goes by file name, so a broken file counts as a picture; that it cannot be read
    // shows only on loading.
    QCOMPARE(ad.pictures().size(), 1);
    auto *label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    QVERIFY(label);
    // The label is there but holds no pixmap, so there is nothing in it to cover the backdrop.
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
    // The broken file is the only one, so the tick comes back to it and must get through it again.
    tick(ad.findChild<ClockTimer *>(QStringLiteral("showTimer")));
    QVERIFY(ad.findChild<QLabel *>(QStringLiteral("picLabel")));
}

void TestAdPictures::eachPictureIsReadAndScaledOnce()
{
    const QString path =
        writePicture(dir->path(), QStringLiteral("a.png"), QSize(1600, 1200), Qt::red);
    adpic ad(display.get(), dir->path());
    ad.animation01(path, 0);
    auto *label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    QCOMPARE(label->geometry(), QRect(0, 0, 800, 600));
    // The cache key names a pixmap's content: copies share it, while a pixmap loaded or scaled
    // anew gets another. An equal key therefore proves that no second reading or scaling took
    // place.
    const qint64 first = label->pixmap(Qt::ReturnByValue).cacheKey();

    // The same picture again, with each transition: the picture kept the first time.
    ad.animation03(path);
    // Looked up again after each call, because a transition makes a new label and the old pointer
    // no longer holds.
    label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    QCOMPARE(label->geometry(), QRect(0, 0, 800, 600));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).cacheKey(), first);
    ad.animation02(path);
    label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).cacheKey(), first);

    // Another picture under the same name is read afresh: 400 × 200 fills the width.
    writePicture(dir->path(), QStringLiteral("a.png"), QSize(400, 200), Qt::green);
    // The path is the same but the file is not: a store that went by the path alone would show the
    // red picture at its old 800 by 600. The new one doubles to 800 by 400, from y 100.
    ad.animation01(path, 1);
    label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    QCOMPARE(label->geometry(), QRect(0, 100, 800, 400));
    const QPixmap second = label->pixmap(Qt::ReturnByValue);
    QVERIFY(second.cacheKey() != first);
    QCOMPARE(second.size(), QSize(800, 400));
    QCOMPARE(second.toImage().pixelColor(400, 200), QColor(Qt::green));
}

void TestAdPictures::squeezeDrawsTheKeptPictureNarrower()
{
    const QString path =
        writePicture(dir->path(), QStringLiteral("a.png"), QSize(800, 600), Qt::blue);
    adpic ad(display.get(), dir->path());
    ad.animation03(path);
    auto *label = ad.findChild<QLabel *>(QStringLiteral("picLabel"));
    const qint64 kept = label->pixmap(Qt::ReturnByValue).cacheKey();
    auto *squeeze = ad.findChild<QPropertyAnimation *>(QStringLiteral("squeezeAnimation"));
    squeeze->pause();
    // A quarter of the way the label is half as wide: 400 wide, from x 200.
    squeeze->setCurrentTime(500);
    QCOMPARE(label->geometry(), QRect(200, 0, 400, 600));
    // The label gets narrower while its pixmap stays the same one, so no frame pays for a new
    // scaled copy.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).cacheKey(), kept);
    const QImage shown = label->grab().toImage();
    QCOMPARE(shown.size(), QSize(400, 600));
    // Two opposite corners and the middle: the picture fills the narrowed label, with no gap at
    // its edges.
    for (const QPoint &at : {QPoint(0, 0), QPoint(200, 300), QPoint(399, 599)})
        QCOMPARE(shown.pixelColor(at), QColor(Qt::blue));
}

void TestAdPictures::marginsShowTheBackdrop_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("margin");
    QTest::addColumn<QPoint>("inside");
    // 800 × 300 on 800 × 600: 150 above and below; 300 × 600: 250 on either side.
    QTest::newRow("wide") << QSize(800, 300) << QPoint(400, 70) << QPoint(400, 300);
    // x 120 lies within the left margin of 250, x 400 in the middle of the picture.
    QTest::newRow("tall") << QSize(300, 600) << QPoint(120, 300) << QPoint(400, 300);
}

void TestAdPictures::marginsShowTheBackdrop()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, margin);
    QFETCH(QPoint, inside);
    const QString path =
        writePicture(dir->path(), QStringLiteral("a.png"), picture, QColor(0x33, 0x7c, 0xc9));
    display->show();
    adpic ad(display.get(), dir->path());
    // A child made after its parent was shown stays hidden until it is shown itself.
    ad.show();
    const QColor backdrop(0x30, 0x30, 0x30);
    // Half way through a slide from the left the right half of the view is still the
    // backdrop; at the end the picture sits in its place.
    ad.animation01(path, 2);
    auto *slide = ad.findChild<QPropertyAnimation *>(QStringLiteral("slideAnimation"));
    slide->pause();
    slide->setCurrentTime(1000);
    QImage shown = ad.grab().toImage();
    // The sheet now covers x -400 to 399, so x 600 lies beyond its right edge.
    QCOMPARE(shown.pixelColor(600, 300), backdrop);
    slide->setCurrentTime(2000);
    shown = ad.grab().toImage();
    QCOMPARE(shown.pixelColor(margin), backdrop);
    QCOMPARE(shown.pixelColor(inside), QColor(0x33, 0x7c, 0xc9));
    // A quarter into the squeeze the picture is half as wide, about the middle: the
    // backdrop shows at x 100.
    ad.animation03(path);
    auto *squeeze = ad.findChild<QPropertyAnimation *>(QStringLiteral("squeezeAnimation"));
    squeeze->pause();
    squeeze->setCurrentTime(500);
    shown = ad.grab().toImage();
    // Both rows hold here: the wide picture is 400 across from x 200, the tall one 150 across from
    // x 325. So x 100 is outside and x 400 inside in either case.
    QCOMPARE(shown.pixelColor(100, 300), backdrop);
    QCOMPARE(shown.pixelColor(400, 300), QColor(0x33, 0x7c, 0xc9));
    squeeze->setCurrentTime(2000);
    shown = ad.grab().toImage();
    QCOMPARE(shown.pixelColor(margin), backdrop);
    QCOMPARE(shown.pixelColor(inside), QColor(0x33, 0x7c, 0xc9));
}

void TestAdPictures::movingTransitionsHoldTheIdlePixel_data()
{
    QTest::addColumn<QString>("animation");
    // The fade has no row: its steps come 200 ms apart, not every few milliseconds.
    QTest::newRow("slide") << QStringLiteral("slideAnimation");
    QTest::newRow("squeeze") << QStringLiteral("squeezeAnimation");
}

void TestAdPictures::movingTransitionsHoldTheIdlePixel()
{
    // On the display's window, kept in step with the X server while idle: a frame comes
    // every few milliseconds while a picture slides or squeezes in, and the pixel painted
    // alone between two frames would be a pass more at every frame.
    QFETCH(QString, animation);
    IdleSync::setForced(true);
    IdleSync::keep(display.get());
    const QString picture = writePicture(dir->path(), QStringLiteral("a.png"), QSize(800, 600));
    adpic ad(display.get(), dir->path());
    ad.setGeometry(0, 0, 800, 600);
    display->show();
    // The passes counted below need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    PassLog log(display.get());
    if (animation == QLatin1String("slideAnimation"))
        ad.animation01(picture, 3);
    else
        ad.animation03(picture);
    auto *running = ad.findChild<QPropertyAnimation *>(animation);
    QVERIFY(running);
    // This wait runs the event loop, so the animation moves in real time. At some 30 frames a
    // second eight passes of the squeeze take about 270 ms, well within its 2000.
    QTRY_VERIFY(log.passes.size() >= 8);
    // Still running means that the passes checked next all came before the transition ended, when
    // a lone pixel would be allowed.
    QCOMPARE(running->state(), QAbstractAnimation::Running);
    QVERIFY(std::none_of(log.passes.cbegin(), log.passes.cend(), PassLog::isPixel));
    // Stopped, the pixel is painted alone once idle.
    running->stop();
    // The pixel comes only after some idle time, so the last pass is asked for repeatedly until it
    // is one.
    QTRY_VERIFY(PassLog::isPixel(log.passes.last()));
}

// Supplies main() with a QApplication, which widgets and pixmaps need. The .moc file is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestAdPictures)
#include "tst_adpictures.moc"
