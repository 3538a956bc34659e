// The customer display window on the second screen: its size and welcome panel, the shop
// logo as a circle or the default picture, the advert after the welcome, and the advert
// kinds replaced and removed whatever the settings say now.

#include "AuxiliaryScreen/admov.h"
#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/otherscreenform.h"
#include "CustomerDisplayParts.h"

#include "AppProperty.h"
#include "AppResources.h"
#include "os/ScreenInfo.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using customerdisplay::tick;

namespace {

} // namespace

// Each case builds its window itself instead of leaving that to init(), because size, shop name
// and logo are checked straight after construction. Whatever they depend on, such as the fake
// screens, the login data and the logo file, has to be in place before that.
class TestDisplayWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelCentredOnTheSecondScreen_data();
    void panelCentredOnTheSecondScreen();
    void shopLogoAsACircle();
    void defaultPictureWithoutALogo();
    void oneAdvertPerIdlePeriod();
    void advertKindReplaced();
    void stopRemovesTheAdvertThatPlays();

private:
    std::unique_ptr<QTemporaryDir> home;
};

void TestDisplayWindow::init()
{
    // A new, empty directory for each case and each data row, so a logo saved by one cannot turn
    // up in the case that expects none.
    home = std::make_unique<QTemporaryDir>();
    AppProperty::HomeDir = home->path();
    // This id is the first part of the logo's file name, M1001_logo.png.
    AppProperty::userLoginInfo.ContactId = QStringLiteral("M1001");
    AppProperty::userLoginInfo.ContactName = QStringLiteral("栎舟便利店");
    // In these cases 1 brings up the picture advert and 2 the video.
    AppProperty::ADtype = 1;
    // The folder is only named, not created here; the picture cases check that the advert widget
    // appears, not what it shows.
    AppProperty::QStr_picURL = home->path() + QStringLiteral("/AD/pic");
    ScreenInfo::setFake({QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)});
}

void TestDisplayWindow::cleanup()
{
    // These globals outlive the case and are put back by hand. HomeDir and the login data can
    // stay, as init() writes them again.
    ScreenInfo::setFake({});
    AppProperty::ADtype = 1;
    AppProperty::QStr_picURL.clear();
    AppProperty::QStr_movURL.clear();
    home.reset();
}

void TestDisplayWindow::panelCentredOnTheSecondScreen_data()
{
    QTest::addColumn<QRect>("second");
    QTest::addColumn<QPoint>("panel");
    // The panel is 600 × 400 and centred: (1024 - 600) / 2 = 212 and (768 - 400) / 2 = 184.
    QTest::newRow("1024 × 768") << QRect(1280, 0, 1024, 768) << QPoint(212, 184);
    QTest::newRow("1920 × 1040") << QRect(1280, 0, 1920, 1040) << QPoint(660, 320);
    // Odd sizes round down: (801 - 600) / 2 is 100.5 and gives 100.
    QTest::newRow("odd 801 × 601") << QRect(1280, 0, 801, 601) << QPoint(100, 100);
    // Smaller than the panel: the panel is cut at the edges.
    QTest::newRow("500 × 300") << QRect(1280, 0, 500, 300) << QPoint(-50, -50);
}

void TestDisplayWindow::panelCentredOnTheSecondScreen()
{
    QFETCH(QRect, second);
    QFETCH(QPoint, panel);
    // Replaces the pair set in init(), and must come before the window is built.
    ScreenInfo::setFake({QRect(0, 0, 1280, 1024), second});
    OtherScreenForm display;
    QCOMPARE(display.size(), second.size());
    // Minimum and maximum both equal the size, so the window cannot be resized.
    QCOMPARE(display.minimumSize(), second.size());
    QCOMPARE(display.maximumSize(), second.size());
    auto *p = display.findChild<QWidget *>(QStringLiteral("panel"));
    QVERIFY(p);
    // Geometry is relative to the parent widget, so the screen's offset of 1280 does not appear in
    // it.
    QCOMPARE(p->geometry(), QRect(panel, QSize(600, 400)));
    QCOMPARE(display.findChild<QLabel *>(QStringLiteral("shopName"))->text(),
             QStringLiteral("栎舟便利店"));
    QVERIFY(display.findChild<QLabel *>(QStringLiteral("constLabel02"))
                ->text()
                .contains(QStringLiteral("欢迎您的光临!")));
    QVERIFY(display.findChild<QLabel *>(QStringLiteral("constLabel01"))
                ->text()
                .contains(QStringLiteral("技术支持 栎舟收银台")));
    // The window must not take the keyboard from the till, neither by focus nor by becoming active
    // when shown.
    QCOMPARE(display.focusPolicy(), Qt::NoFocus);
    QVERIFY(display.testAttribute(Qt::WA_ShowWithoutActivating));
}

void TestDisplayWindow::shopLogoAsACircle()
{
    // QImage::save() does not create directories, so this one has to exist first.
    QDir(home->path()).mkpath(QStringLiteral("assets"));
    // This format has no alpha channel, so the transparent corners checked below can only come
    // from the circular cut.
    QImage logo(240, 240, QImage::Format_RGB32);
    logo.fill(QColor(0x33, 0x7c, 0xc9));
    QVERIFY(logo.save(home->path() + QStringLiteral("/assets/M1001_logo.png")));
    OtherScreenForm display;
    auto *label = display.findChild<QLabel *>(QStringLiteral("LOGO"));
    QCOMPARE(label->geometry(), QRect(250, 20, 100, 100));
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), QSize(100, 100));
    // Inside the circle the logo, in its corners nothing.
    QCOMPARE(shown.pixelColor(50, 50), QColor(0x33, 0x7c, 0xc9));
    // The circle has radius 50 around the middle. (2, 2) lies about 68 pixels from it and (97, 97)
    // about 66, both outside.
    QCOMPARE(shown.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(shown.pixelColor(97, 97).alpha(), 0);
}

void TestDisplayWindow::defaultPictureWithoutALogo()
{
    OtherScreenForm display;
    auto *label = display.findChild<QLabel *>(QStringLiteral("LOGO"));
    // The default picture comes from the style sheet, so the label holds no pixmap of its own.
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(label->styleSheet(),
             QStringLiteral("border-image: url(:/images/resource/images/default.png)"));
    // A style sheet with a wrong path would still compare equal above, so the picture is loaded to
    // prove it exists.
    QVERIFY(!QPixmap(QStringLiteral(":/images/resource/images/default.png")).isNull());
}

void TestDisplayWindow::oneAdvertPerIdlePeriod()
{
    OtherScreenForm display;
    QCOMPARE(display.adTimer->interval(), 10000);
    QVERIFY(display.adTimer->isActive());
    QVERIFY(!display.adTimer->isSingleShot());
    QVERIFY(!display.isPlayingAD);
    QVERIFY(!display.isSaleInfoShown);
    QVERIFY(!display.findChild<adpic *>());

    tick(display.adTimer);
    QVERIFY(display.isPlayingAD);
    // The timer repeats, so it has to be stopped explicitly once the advert starts, or further
    // ticks would follow.
    QVERIFY(!display.adTimer->isActive());
    auto *advert = display.findChild<adpic *>();
    QVERIFY(advert);
    QCOMPARE(advert->geometry(), QRect(QPoint(0, 0), display.size()));
    QCOMPARE(display.findChildren<adpic *>().size(), 1);
}

void TestDisplayWindow::advertKindReplaced()
{
    OtherScreenForm display;
    // Set after the window was built: the kind is read when the advert starts, not at
    // construction.
    AppProperty::ADtype = 2;
    AppProperty::QStr_movURL = home->path() + QStringLiteral("/spring.mp4");
    tick(display.adTimer);
    QPointer<admov> video = display.findChild<admov *>();
    QVERIFY(video);

    AppProperty::ADtype = 1;
    // Called with the video still there and no stopAD() before it: startAD() itself has to remove
    // the old advert.
    display.startAD();
    // A QPointer turns null when its object is destroyed, so this also shows that the old advert
    // is gone by the time startAD() returns.
    QVERIFY(video.isNull());
    QPointer<adpic> pictures = display.findChild<adpic *>();
    QVERIFY(pictures);

    AppProperty::ADtype = 2;
    display.startAD();
    QVERIFY(pictures.isNull());
    QCOMPARE(display.findChildren<admov *>().size(), 1);
    QCOMPARE(display.findChildren<adpic *>().size(), 0);
}

void TestDisplayWindow::stopRemovesTheAdvertThatPlays()
{
    OtherScreenForm display;
    // init() chose pictures, so this starts a slideshow.
    tick(display.adTimer);
    QPointer<adpic> pictures = display.findChild<adpic *>();
    QVERIFY(pictures);
    // The settings page turned to video since: the slideshow still goes.
    AppProperty::ADtype = 2;
    display.stopAD();
    QVERIFY(pictures.isNull());
    // Stopping must not bring up the kind that is now set.
    QVERIFY(!display.findChild<admov *>());
    display.stopAD(); // nothing left: nothing happens
}

void TestDisplayWindow::initTestCase()
{
    // Runs once, after QTEST_MAIN has made the application and before the first init().
    initAppResources();
    installFontSubstitutions();
}

QTEST_MAIN(TestDisplayWindow)
#include "tst_displaywindow.moc"
