// The customer display window on the second screen: its size and welcome panel, the shop
// logo as a circle or the default picture, the advert after the welcome, and the advert
// kinds replaced and removed whatever the settings say now.

#include "AuxiliaryScreen/admov.h"
#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/code2d.h"
#include "AuxiliaryScreen/goodbye.h"
#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/paycode.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "AuxiliaryScreen/settlement.h"
#include "AuxiliaryScreen/topup.h"
#include "AuxiliaryScreen/topupfailed.h"
#include "CustomerDisplayParts.h"

#include "AppProperty.h"
#include "Common.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "os/ScreenInfo.h"
#include "settings/displayadvert.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using customerdisplay::tick;

namespace {

// The display as the customer sees it, saved under `name` when pictures are asked.
QImage shoot(QWidget *display, const QString &name)
{
    // grab() paints the widget and its children into a picture of their own, so other windows on
    // the desktop do not matter.
    const QImage seen = display->grab().toImage();
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    // Pictures are written when CASHIER_SHOTS names a folder; "fade_start" becomes
    // displaywindow_fade_start.png there. Unset or empty, the test still gets its image and
    // nothing goes to disk.
    if (!shots.isEmpty())
        seen.save(shots + QStringLiteral("/displaywindow_%1.png").arg(name));
    return seen;
}

// The pixels of `area` in `seen` that are none of `allowed`.
int strayPixels(const QImage &seen, const QRect &area, const QList<QColor> &allowed)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. The comparison is exact: a pixel blended even slightly between two allowed
    // colours counts as stray. The area has to lie inside the image.
    int stray = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!allowed.contains(seen.pixelColor(x, y)))
                ++stray;
    return stray;
}

// The backdrop of a face (its own style sheet's ground and everything on it) as drawn.
QImage faceOf(QWidget *face)
{
    // Only a direct child counts, since one face can lie inside another (a settlement in a
    // SaleInfo) and a deeper search could return the backdrop of the wrong one. Without such a
    // child the result is a null image.
    auto *ground = face->findChild<QWidget *>(QStringLiteral("BG"), Qt::FindDirectChildrenOnly);
    return ground ? ground->grab().toImage() : QImage();
}

// A message as the sale screen's feed makes it from an event.
DisplayMessage::Message msg(const DisplayEvent::Event &event)
{
    return customerdisplay::messageOf(event);
}

} // namespace

// Each test builds an OtherScreenForm of its own after init has set up an empty home folder, a
// logged-in shop and two fake screens. The advert is moved on by ticking adTimer or by calling
// startAD and stopAD directly, and the result is read from the child widgets that exist
// afterwards.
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
    void advertHidesTheWelcomeCompletely();
    void eachFaceLooksAsOnItsOwn();

private:
    // The folder lives for one test: replacing or resetting the pointer deletes it with all files
    // in it.
    std::unique_ptr<QTemporaryDir> home;
    // The advert a test chooses goes back after it.
    std::optional<DisplayAdvert::Scope> advert;
};

void TestDisplayWindow::init()
{
    // A new folder for each test and data row, so the logo written by shopLogoAsACircle is not
    // there when defaultPictureWithoutALogo looks for none.
    home = std::make_unique<QTemporaryDir>();
    AppProperty::HomeDir = home->path();
    // The shop's logo file is named after this id: shopLogoAsACircle saves M1001_logo.png.
    Session::current().login().ContactId = QStringLiteral("M1001");
    Session::current().login().ContactName = QStringLiteral("栎舟便利店");
    // The scope has to exist before the next line changes the advert, otherwise there would be no
    // earlier choice to go back to.
    advert.emplace();
    DisplayAdvert::current().choosePictures(home->path() + QStringLiteral("/AD/pic"));
    // The second screen starts at x 1280, where the first one ends. The display must take its size
    // from this second rectangle.
    ScreenInfo::setFake({QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)});
}

void TestDisplayWindow::cleanup()
{
    ScreenInfo::setFake({});
    // The advert choice is put back while the picture folder it names still exists; the folder
    // goes last.
    advert.reset();
    home.reset();
}

void TestDisplayWindow::panelCentredOnTheSecondScreen_data()
{
    QTest::addColumn<QRect>("second");
    QTest::addColumn<QPoint>("panel");
    // The 600 × 400 panel leaves (1024 - 600) / 2 = 212 at the left and (768 - 400) / 2 = 184 at
    // the top.
    QTest::newRow("1024 × 768") << QRect(1280, 0, 1024, 768) << QPoint(212, 184);
    QTest::newRow("1920 × 1040") << QRect(1280, 0, 1920, 1040) << QPoint(660, 320);
    // An odd remainder rounds down: 801 - 600 = 201 gives 100, and so does 601 - 400. In the row
    // after it the remainder is negative: 500 - 600 = -100 gives -50.
    QTest::newRow("odd 801 × 601") << QRect(1280, 0, 801, 601) << QPoint(100, 100);
    // Smaller than the panel: the panel is cut at the edges.
    QTest::newRow("500 × 300") << QRect(1280, 0, 500, 300) << QPoint(-50, -50);
}

void TestDisplayWindow::panelCentredOnTheSecondScreen()
{
    QFETCH(QRect, second);
    QFETCH(QPoint, panel);
    // Replaces the screens from init and has to come before the display is built, because its size
    // is compared straight after construction.
    ScreenInfo::setFake({QRect(0, 0, 1280, 1024), second});
    OtherScreenForm display;
    QCOMPARE(display.size(), second.size());
    // Minimum and maximum both equal to the screen's size mean that the window cannot be resized.
    QCOMPARE(display.minimumSize(), second.size());
    QCOMPARE(display.maximumSize(), second.size());
    auto *p = display.findChild<QWidget *>(QStringLiteral("panel"));
    QVERIFY(p);
    // The panel keeps its 600 × 400 on every screen, even one smaller than itself; only its
    // position changes.
    QCOMPARE(p->geometry(), QRect(panel, QSize(600, 400)));
    QCOMPARE(display.findChild<QLabel *>(QStringLiteral("shopName"))->text(),
             QStringLiteral("栎舟便利店"));
    QVERIFY(display.findChild<QLabel *>(QStringLiteral("constLabel02"))
                ->text()
                .contains(QStringLiteral("欢迎您的光临!")));
    QVERIFY(display.findChild<QLabel *>(QStringLiteral("constLabel01"))
                ->text()
                .contains(QStringLiteral("技术支持 栎舟收银台")));
    // Together these two keep the keyboard at the till: the display takes no focus itself, and
    // showing it does not make it the active window.
    QCOMPARE(display.focusPolicy(), Qt::NoFocus);
    QVERIFY(display.testAttribute(Qt::WA_ShowWithoutActivating));
}

void TestDisplayWindow::shopLogoAsACircle()
{
    // QImage::save does not create folders, so this one must exist first.
    QDir(home->path()).mkpath(QStringLiteral("assets"));
    QImage logo(240, 240, QImage::Format_RGB32);
    logo.fill(QColor(0x33, 0x7c, 0xc9));
    // The file has to be in place before the display is built, as the label is read right after
    // that.
    QVERIFY(logo.save(home->path() + QStringLiteral("/assets/M1001_logo.png")));
    OtherScreenForm display;
    auto *label = display.findChild<QLabel *>(QStringLiteral("LOGO"));
    QCOMPARE(label->geometry(), QRect(250, 20, 100, 100));
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    // The 240 × 240 file arrives scaled down to the label's size.
    QCOMPARE(shown.size(), QSize(100, 100));
    // Inside the circle the logo, in its corners nothing.
    QCOMPARE(shown.pixelColor(50, 50), QColor(0x33, 0x7c, 0xc9));
    // The circle has its centre near (50, 50) and a radius of 50. The point (2, 2) is about 68
    // pixels away from it and (97, 97) about 66, so both lie outside and must be fully
    // transparent.
    QCOMPARE(shown.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(shown.pixelColor(97, 97).alpha(), 0);
}

void TestDisplayWindow::defaultPictureWithoutALogo()
{
    OtherScreenForm display;
    auto *label = display.findChild<QLabel *>(QStringLiteral("LOGO"));
    // No pixmap is set in this case. The default picture is drawn by the label's style sheet, so a
    // pixmap here would mean that a logo was found.
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(label->styleSheet(),
             QStringLiteral("border-image: url(:/images/resource/images/default.png)"));
    // The style sheet is only text and would compare equal even if its picture were absent, so the
    // resource is loaded here as well.
    QVERIFY(!QPixmap(QStringLiteral(":/images/resource/images/default.png")).isNull());
}

void TestDisplayWindow::oneAdvertPerIdlePeriod()
{
    OtherScreenForm display;
    QCOMPARE(display.adTimer->interval(), 10000);
    QVERIFY(display.adTimer->isActive());
    // The timer repeats by itself, so the display must stop it once an advert plays; the check
    // after the tick relies on that.
    QVERIFY(!display.adTimer->isSingleShot());
    QVERIFY(!display.isPlayingAD);
    QVERIFY(!display.isSaleInfoShown);
    QVERIFY(!display.findChild<adpic *>());

    // The advert is expected right after the tick, with no ten-second wait.
    tick(display.adTimer);
    QVERIFY(display.isPlayingAD);
    QVERIFY(!display.adTimer->isActive());
    auto *advert = display.findChild<adpic *>();
    QVERIFY(advert);
    QCOMPARE(advert->geometry(), QRect(QPoint(0, 0), display.size()));
    QCOMPARE(display.findChildren<adpic *>().size(), 1);
}

void TestDisplayWindow::advertKindReplaced()
{
    OtherScreenForm display;
    DisplayAdvert::current().kind = DisplayAdvert::Video;
    // No such file is written. The test looks at which widget is made, not at what it plays.
    DisplayAdvert::current().videoFile = home->path() + QStringLiteral("/spring.mp4");
    tick(display.adTimer);
    // A QPointer turns null when its widget is destroyed. Checked directly after startAD, with no
    // event loop in between, it shows that the old advert is deleted within the call and not
    // later.
    QPointer<admov> video = display.findChild<admov *>();
    QVERIFY(video);

    DisplayAdvert::current().kind = DisplayAdvert::Pictures;
    // Called directly, because the first advert has stopped the timer.
    display.startAD();
    QVERIFY(video.isNull());
    QPointer<adpic> pictures = display.findChild<adpic *>();
    QVERIFY(pictures);

    DisplayAdvert::current().kind = DisplayAdvert::Video;
    display.startAD();
    QVERIFY(pictures.isNull());
    // After the change back there is exactly one video and no slideshow, so repeated changes do
    // not pile up widgets.
    QCOMPARE(display.findChildren<admov *>().size(), 1);
    QCOMPARE(display.findChildren<adpic *>().size(), 0);
}

void TestDisplayWindow::stopRemovesTheAdvertThatPlays()
{
    OtherScreenForm display;
    tick(display.adTimer);
    QPointer<adpic> pictures = display.findChild<adpic *>();
    QVERIFY(pictures);
    // The settings page turned to video since: the slideshow still goes.
    DisplayAdvert::current().kind = DisplayAdvert::Video;
    // The slideshow must go although the settings now say video, so stopAD cannot choose what to
    // remove by the current kind.
    display.stopAD();
    QVERIFY(pictures.isNull());
    QVERIFY(!display.findChild<admov *>());
    display.stopAD(); // nothing left: nothing happens
}

void TestDisplayWindow::advertHidesTheWelcomeCompletely()
{
    // A wide picture on a 1024 × 768 display: 1024 × 256 in the middle, margins above and
    // below it that cross the welcome panel.
    QDir(home->path()).mkpath(QStringLiteral("AD/pic"));
    // The 400 × 100 picture grows by 1024 / 400 = 2.56 to 1024 × 256 and fills rows 256 to 511.
    // The panel covers rows 184 to 583, so it would show in both margins if the advert let it
    // through.
    const QString path = DisplayAdvert::current().pictureFolder + QStringLiteral("/wide.png");
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(QColor(255, 0, 0));
    QVERIFY(wide.save(path));
    OtherScreenForm display;
    display.show();
    auto *panel = display.findChild<QWidget *>(QStringLiteral("panel"));
    tick(display.adTimer);
    auto *advert = display.findChild<adpic *>();
    QVERIFY(advert);
    QCOMPARE(advert->geometry(), display.rect());
    // Of two sibling widgets the later one in children() is painted on top, so the advert has to
    // come after the panel.
    QVERIFY(display.children().indexOf(advert) > display.children().indexOf(panel));

    // The fade starts from nothing: only the backdrop, wherever the welcome lies.
    advert->animation02(path);
    QImage seen = shoot(&display, QStringLiteral("fade_start"));
    // This corner pixel lies outside both the picture and the panel and serves as the reference
    // for the backdrop. It must be opaque, or the welcome could shine through.
    const QColor backdrop = seen.pixelColor(1, 1);
    QCOMPARE(backdrop.alpha(), 255);
    QCOMPARE(strayPixels(seen, panel->geometry(), {backdrop}), 0);

    // Faded in: the picture, and the backdrop in the margins.
    auto *clock = advert->findChild<ClockTimer *>(QStringLiteral("opacityTimer"));
    // Ten steps complete the fade. With fewer the red would still be mixed with the backdrop and
    // the exact comparisons below would fail.
    for (int step = 0; step < 10; ++step)
        tick(clock);
    seen = shoot(&display, QStringLiteral("fade_end"));
    QCOMPARE(seen.pixelColor(512, 384), QColor(255, 0, 0));
    // Row 200 lies inside the panel's area but above the picture, which starts at row 256.
    QCOMPARE(seen.pixelColor(512, 200), backdrop);
    QCOMPARE(strayPixels(seen, panel->geometry(), {backdrop, QColor(255, 0, 0)}), 0);
}

void TestDisplayWindow::eachFaceLooksAsOnItsOwn()
{
    // Every face of the bill view drawn on the display, where the style sheets of the
    // window, the bill view and the face it lies in are all above it, against the same
    // face made alone on a bare widget: the sheets of the others change nothing.
    Common::setSysConfigValue(QStringLiteral("Fraction"), QStringLiteral("1"));
    // The display and the lone face both load this one file, so the code itself cannot cause a
    // difference between them.
    const QString code = home->path() + QStringLiteral("/qr.png");
    QImage square(150, 150, QImage::Format_RGB32);
    square.fill(Qt::black);
    QVERIFY(square.save(code));
    // 2 × 7.50 at 6.75, 13.50 due, 1.50 saved.
    DisplayMessage::Message bill;
    bill.type = DisplayMessage::Kind::LineAdded;
    DisplayMessage::Summary &summary = bill.bill.emplace();
    summary.rows = 1;
    summary.clientName = QStringLiteral("来宾");
    summary.totalAmt = UnitPrice::fromYuan(13.5);
    summary.totalCount = Quantity::fromDouble(2);
    DisplayMessage::Line chips;
    chips.productName = QStringLiteral("乐事薯片原味70g");
    chips.unitName = QStringLiteral("袋");
    chips.count = Quantity::fromDouble(2);
    chips.price = UnitPrice::of(Money::fromFen(750));
    chips.afterPrice = Money::fromFen(675);
    // Two at 675 fen make 1350. Against two at 750, which is 1500, that saves the 150 fen handed
    // to the lone settlement and Code2D below; the figures must agree or the two pictures differ.
    chips.amount = Money::fromFen(1350);
    summary.lines.push_back(chips);
    // A top-up of 100 with a gift of 10, the same sums as the 10000 and 1000 fen given to the lone
    // faces.
    const DisplayMessage::Message band = msg(customerdisplay::topUp(100, 10));
    const DisplayMessage::Message picture = msg(DisplayEvent::PayPicture{code});
    // Only the payway varies: 1 brings up Code2D and 2 brings up PayCode.
    auto topUpPaid = [](int payway) {
        return msg(customerdisplay::payStarted(payway, 2, 100, 100, 10));
    };
    const DisplayMessage::Message salePaid = msg(customerdisplay::payStarted(1, 2, 13.5));

    // One face to compare. The messages are loaded in order to bring it up on the display, find
    // fetches it from the bill view (null when it did not appear), and alone builds the same face
    // on a bare host. The name serves in failure messages and as the picture's file name.
    struct Face
    {
        const char *name;
        QList<DisplayMessage::Message> messages;
        std::function<QWidget *(SaleInfo *)> find;
        std::function<QWidget *(QWidget *)> alone;
    };
    const QList<Face> faces{
        {"bill",
         {bill},
         [](SaleInfo *v) { return v; },
         [&bill](QWidget *host) {
             // This face is the bill view itself, so the lone one is filled from the same message.
             auto *v = new SaleInfo(host);
             v->loadData(bill);
             return v;
         }},
        {"amount due",
         {bill, msg(DisplayEvent::CheckoutOpened())},
         [](SaleInfo *v) { return v->findChild<settlement *>(); },
         [](QWidget *host) {
             return new settlement(host, UnitPrice::of(Money::fromFen(1350)), 2,
                                   Money::fromFen(150));
         }},
        {"QR code of a top-up",
         {band, picture, topUpPaid(1)},
         [](SaleInfo *v) { return v->findChild<Code2D *>(); },
         [&code](QWidget *host) {
             return new Code2D(host, code, 2, 1, Money::fromFen(10000), Money::fromFen(1000));
         }},
        {"pay code of a top-up",
         {band, topUpPaid(2)},
         [](SaleInfo *v) { return v->findChild<PayCode *>(); },
         [](QWidget *host) {
             return new PayCode(host, Money::fromFen(10000), 1, Money::fromFen(1000));
         }},
        {"QR code of a sale",
         {bill, msg(DisplayEvent::CheckoutOpened()), picture, salePaid},
         [](SaleInfo *v) { return v->findChild<Code2D *>(); },
         [&code](QWidget *host) {
             return new Code2D(host, code, 2, 2, Money::fromFen(1350), Money::fromFen(150));
         }},
        {"top-up band",
         {band},
         [](SaleInfo *v) { return v->findChild<topup *>(); },
         [](QWidget *host) {
             return new topup(host, Money::fromFen(10000), Money::fromFen(1000), QString(),
                              QString());
         }},
        {"top-up done",
         {band, msg(customerdisplay::topUp(0, 0, true))},
         [](SaleInfo *v) { return v->findChild<goodbye *>(); },
         [](QWidget *host) { return new goodbye(host, QStringLiteral("topup")); }},
        {"top-up failed",
         {band, msg(customerdisplay::topUp(0, 0, false))},
         [](SaleInfo *v) { return v->findChild<topupfailed *>(); },
         [](QWidget *host) { return new topupfailed(host); }},
        {"sale paid",
         {bill, msg(DisplayEvent::SaleSaved())},
         [](SaleInfo *v) { return v->findChild<goodbye *>(); },
         [](QWidget *host) { return new goodbye(host); }},
    };
    QStringList changed;
    for (const Face &face : faces) {
        const QString name = QString::fromUtf8(face.name);
        // A new window for each face, so nothing left by the previous messages can show in the
        // next picture. The view is its child and is deleted with it.
        OtherScreenForm display;
        display.show();
        auto *view = new SaleInfo(&display);
        view->setFixedSize(display.size());
        view->show();
        for (const DisplayMessage::Message &m : face.messages)
            view->loadData(m);
        QWidget *shown = face.find(view);
        QVERIFY2(shown, qPrintable(name));

        QWidget host;
        host.resize(display.size());
        host.show();
        QWidget *alone = face.alone(&host);
        // Images of different sizes never compare equal, so the lone face takes the size it has on
        // the display.
        alone->setFixedSize(shown->size());
        alone->show();

        const QImage onDisplay = faceOf(shown);
        QVERIFY2(!onDisplay.isNull(), qPrintable(name));
        shoot(&display, name);
        // Collects the name instead of failing at once, so one run reports every face that
        // differs.
        if (onDisplay != faceOf(alone))
            changed << name;
    }
    // Has to come before the last check, because QVERIFY2 leaves the function when it fails.
    Common::setSysConfigValue(QStringLiteral("Fraction"), QString());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(", "))));
}

void TestDisplayWindow::initTestCase()
{
    initAppResources();
    installFontSubstitutions();
}

QTEST_MAIN(TestDisplayWindow)
#include "tst_displaywindow.moc"
