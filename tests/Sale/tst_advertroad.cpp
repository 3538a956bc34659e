// The shop owner's road through the customer display's adverts, single-store edition
// with two screens: the preset pictures after the welcome, a video chosen on the
// settings page and previewed on the display at once, then the shop's own pictures,
// still chosen after the till starts again.

#include "CustomerDisplayParts.h"
#include "salewindow.h"

#include "AuxiliaryScreen/admov.h"
#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/advert.h"
#include "Setting/auxiliaryscreen.h"
#include "AuxiliaryScreen/otherscreenform.h"
#include "Setting/setupform.h"

#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "settings/displayadvert.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QtTest>

using namespace salewindow;

using customerdisplay::displayWindow;
using customerdisplay::kFirstScreen;
using customerdisplay::kSecondScreen;
using customerdisplay::tick;

namespace {

QStringList names(const QFileInfoList &files)
{
    QStringList n;
    for (const QFileInfo &f : files)
        n << f.fileName();
    return n;
}

// Saves `w` as CASHIER_SHOTS/<name>.png when that folder is given.
void shoot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(w->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Whether the picture of `slideshow` has come in whole: no transition under way.
bool settled(adpic *slideshow)
{
    const auto animations = slideshow->findChildren<QPropertyAnimation *>();
    for (QPropertyAnimation *a : animations) {
        if (a->state() != QAbstractAnimation::Stopped)
            return false;
    }
    auto *fade = slideshow->findChild<ClockTimer *>(QStringLiteral("opacityTimer"));
    return !fade || !fade->isActive();
}

// Saves the page's window once its preview shows a whole picture.
void shootPage(QWidget *window, QWidget *page, const QString &name)
{
    if (qEnvironmentVariable("CASHIER_SHOTS").isEmpty())
        return;
    if (auto *preview = page->findChild<adpic *>())
        QTRY_VERIFY_WITH_TIMEOUT(settled(preview), 10000);
    shoot(window, name);
}

// Each transition of `slideshow` stopped half way, grabbed over the whole `display`.
void shootTransitions(adpic *slideshow, QWidget *display)
{
    if (qEnvironmentVariable("CASHIER_SHOTS").isEmpty())
        return;
    const QString picture = slideshow->pictures().first().filePath();
    for (int side = 0; side < 4; ++side) {
        slideshow->animation01(picture, side);
        auto *slide = slideshow->findChild<QPropertyAnimation *>(QStringLiteral("slideAnimation"));
        slide->pause();
        slide->setCurrentTime(1000);
        shoot(display, QStringLiteral("advert_slide%1").arg(side));
    }
    slideshow->animation02(picture);
    for (int i = 0; i < 5; ++i)
        slideshow->slot_Opacity();
    shoot(display, QStringLiteral("advert_fade"));
    slideshow->animation03(picture);
    auto *squeeze = slideshow->findChild<QPropertyAnimation *>(QStringLiteral("squeezeAnimation"));
    squeeze->pause();
    squeeze->setCurrentTime(700);
    shoot(display, QStringLiteral("advert_squeeze"));
    squeeze->setCurrentTime(2000);
    shoot(display, QStringLiteral("advert_picture"));
}

QStringList presetNames()
{
    return QDir(QStringLiteral(AD_PRESETS_DIR)).entryList(QDir::Files);
}

} // namespace

class TestAdvertRoad : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void presetsGoBesideTheHome();
    void presetsLeftOutAreCopiedLater();
    void picturesVideoAndBackAcrossARestart();

private:
    // The display's welcome ends now instead of in its own time.
    adpic *advertAfterWelcome(OtherScreenForm *display);
};

void TestAdvertRoad::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
    QVERIFY(presetNames().size() >= 3);
}

void TestAdvertRoad::init()
{
    setUp();
}

void TestAdvertRoad::cleanup()
{
    tearDown();
    customerdisplay::resetDisplaySettings();
}

adpic *TestAdvertRoad::advertAfterWelcome(OtherScreenForm *display)
{
    if (!display)
        return nullptr;
    if (!display->isPlayingAD)
        tick(display->adTimer);
    return display->findChild<adpic *>();
}

void TestAdvertRoad::presetsGoBesideTheHome()
{
    const QString folder = fx->home() + QStringLiteral("/AD/pic");
    Advert::installPresets(QStringLiteral(AD_PRESETS_DIR));
    QCOMPARE(QDir(folder).entryList(QDir::Files), presetNames());
    QCOMPARE(Advert::presetFolder(), folder);
    // What the shop did with the folder stays: nothing comes back.
    QVERIFY(QFile::remove(folder + QLatin1Char('/') + presetNames().first()));
    Advert::installPresets(QStringLiteral(AD_PRESETS_DIR));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), presetNames().size() - 1);
}

void TestAdvertRoad::presetsLeftOutAreCopiedLater()
{
    // An earlier start made the folder and copied the first preset only: the disk was
    // full. The next start copies the rest, each as it is beside the program.
    const QString folder = fx->home() + QStringLiteral("/AD/pic");
    const QStringList presets = presetNames();
    QVERIFY(QDir().mkpath(folder));
    const QString source = QStringLiteral(AD_PRESETS_DIR "/");
    QVERIFY(QFile::copy(source + presets.first(), folder + QLatin1Char('/') + presets.first()));
    Advert::installPresets(QStringLiteral(AD_PRESETS_DIR));
    QCOMPARE(QDir(folder).entryList(QDir::Files), presets);
    for (const QString &name : presets) {
        QFile copy(folder + QLatin1Char('/') + name);
        QFile original(source + name);
        QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }
    // Once there, a picture the shop removes stays removed.
    QVERIFY(QFile::remove(folder + QLatin1Char('/') + presets.last()));
    Advert::installPresets(QStringLiteral(AD_PRESETS_DIR));
    QCOMPARE(QDir(folder).entryList(QDir::Files), presets.mid(0, presets.size() - 1));
}

void TestAdvertRoad::picturesVideoAndBackAcrossARestart()
{
    Advert::installPresets(QStringLiteral(AD_PRESETS_DIR));
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    logIn();
    Sale *w = open();

    // The welcome, then the preset pictures, a new one at each tick of their clock.
    OtherScreenForm *display = displayWindow();
    QVERIFY(display);
    // The welcome's clock runs, unless a slow start has already seen it out.
    QVERIFY(display->adTimer->isActive() || display->isPlayingAD);
    adpic *slideshow = advertAfterWelcome(display);
    QVERIFY(slideshow);
    QCOMPARE(slideshow->size(), display->size());
    QCOMPARE(names(slideshow->pictures()), presetNames());
    QPointer<QLabel> shown = slideshow->findChild<QLabel *>(QStringLiteral("picLabel"));
    QVERIFY(shown && !shown->pixmap(Qt::ReturnByValue).isNull());
    auto *clock = slideshow->findChild<ClockTimer *>(QStringLiteral("showTimer"));
    QCOMPARE(clock->interval(), 5000);
    tick(clock);
    QVERIFY(shown.isNull());
    QVERIFY(slideshow->findChild<QLabel *>(QStringLiteral("picLabel")));
    shootTransitions(slideshow, display);

    // The settings window, through the sale screen's menu, and its display tab.
    chooseMenuItem(w, QStringLiteral("设置"));
    if (QTest::currentTestFailed())
        return;
    auto *settings = w->findChild<SetUpForm *>();
    QVERIFY(settings);
    QTest::mouseClick(child<QPushButton>(settings, "pbScreen"), Qt::LeftButton);
    auto *page = settings->findChild<auxiliaryscreen *>();
    QVERIFY(page);
    QCOMPARE(textOf(page, "path"), fx->home() + QStringLiteral("/AD/pic"));
    tick(child<ClockTimer>(page, "screenTimer"));
    QCOMPARE(textOf(page, "connectText"), QStringLiteral("副屏已连接"));
    shootPage(w, page, QStringLiteral("settings_display_pictures"));

    // A video: its path and the still picture; on the display at once with the preview.
    const QString film = fx->home() + QStringLiteral("/promo.mp4");
    prompter->answerText(film);
    QTest::mouseClick(child<QPushButton>(page, "movchose"), Qt::LeftButton);
    QCOMPARE(textOf(page, "path"), film);
    QVERIFY(child<QWidget>(page, "previewWidget")
                ->styleSheet()
                .contains(QStringLiteral("images/movPreview.png")));
    QPointer<adpic> pictures = display->findChild<adpic *>();
    QVERIFY(pictures); // the display keeps its pictures until asked
    QTest::mouseClick(child<QPushButton>(page, "B_preview"), Qt::LeftButton);
    QVERIFY(pictures.isNull());
    auto *video = display->findChild<admov *>();
    QVERIFY(video);
    QCOMPARE(video->path(), film);
    QCOMPARE(video->size(), display->size());
    QVERIFY(video->findChild<ClockTimer *>(QStringLiteral("pollTimer"))->isActive());
    // The player reached the video: the module that holds it was found and made its
    // picture and its media player inside the advert.
    QVERIFY(video->findChild<QWidget *>(QStringLiteral("player")));
    QVERIFY(video->findChild<QObject *>(QStringLiteral("mediaPlayer")));
    shootPage(w, page, QStringLiteral("settings_display_video"));

    // Back to pictures, the shop's own: the preview box runs them.
    const QString shop = fx->home() + QStringLiteral("/店铺图片");
    QDir().mkpath(shop);
    for (int i = 0; i < 2; ++i) {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(i ? Qt::darkGreen : Qt::darkRed);
        QVERIFY(image.save(shop + QStringLiteral("/shop%1.jpg").arg(i)));
    }
    prompter->answerText(shop);
    QTest::mouseClick(child<QPushButton>(page, "picchose"), Qt::LeftButton);
    QCOMPARE(textOf(page, "path"), shop);
    auto *preview = child<QWidget>(page, "previewWidget")->findChild<adpic *>();
    QVERIFY(preview);
    QCOMPARE(names(preview->pictures()),
             (QStringList{QStringLiteral("shop0.jpg"), QStringLiteral("shop1.jpg")}));
    shootPage(w, page, QStringLiteral("settings_display_shop_pictures"));

    // The till starts again: the shop's pictures are still the choice.
    sale.reset();
    QVERIFY(!displayWindow());
    DisplayAdvert::current().chooseVideo(film);
    open();
    QCOMPARE(DisplayAdvert::current().kind, DisplayAdvert::Pictures);
    QCOMPARE(DisplayAdvert::current().pictureFolder, shop);
    adpic *again = advertAfterWelcome(displayWindow());
    QVERIFY(again);
    QCOMPARE(names(again->pictures()),
             (QStringList{QStringLiteral("shop0.jpg"), QStringLiteral("shop1.jpg")}));
}

QTEST_MAIN(TestAdvertRoad)
#include "tst_advertroad.moc"
