// The customer display's life without a sale window: the display window beside a second
// screen only, the check every 5 s that opens it when the screen comes and closes it when
// the screen goes, the bill view it opens and closes as the bill moves and rests, and the
// adverts it starts again from a new source.

#include "CustomerDisplayParts.h"

#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "Sale/customerdisplay.h"

#include "AppProperty.h"
#include "Session.h"
#include "clock.h"
#include "os/ScreenInfo.h"
#include "sale/saleorder.h"
#include "settings/currentscope.h"
#include "settings/displayadvert.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using customerdisplay::billView;
using customerdisplay::displayWindow;
using customerdisplay::kFirstScreen;
using customerdisplay::kSecondScreen;
using customerdisplay::tick;

namespace {

// Deletes what was handed to deleteLater: a closed bill view goes at the next turn of the
// event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BoundMember member()
{
    BoundMember m;
    m.id = QStringLiteral("C1");
    m.code = QStringLiteral("9001");
    m.name = QStringLiteral("张三");
    return m;
}

} // namespace

class TestDisplayLife : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensBesideASecondScreenOnly_data();
    void opensBesideASecondScreenOnly();
    void theCheckFollowsTheSecondScreen();
    void noCheckInTheChain();
    void theBillViewComesAndGoes();
    void aNewSourceRestartsOnlyAPlayingAdvert();
    void theWindowGoesWithItsDriver();

private:
    std::unique_ptr<QTemporaryDir> home;
    std::optional<DisplayAdvert::Scope> advert;
    std::optional<CurrentScope<ShopSettings>> shop;
    std::unique_ptr<SaleOrder> sale;
};

void TestDisplayLife::init()
{
    home = std::make_unique<QTemporaryDir>();
    AppProperty::HomeDir = home->path();
    Session::current().login().ContactId = QStringLiteral("M1001");
    Session::current().login().ContactName = QStringLiteral("栎舟便利店");
    advert.emplace();
    DisplayAdvert::current().choosePictures(home->path() + QStringLiteral("/AD/pic"));
    shop.emplace();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    sale = std::make_unique<SaleOrder>();
}

void TestDisplayLife::cleanup()
{
    QVERIFY(!displayWindow());
    ScreenInfo::setFake({});
    AppProperty::screenCount = 0;
    sale.reset();
    shop.reset();
    advert.reset();
    home.reset();
}

void TestDisplayLife::opensBesideASecondScreenOnly_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("screens");
    QTest::addColumn<bool>("secondScreen"); // what open() answers
    QTest::addColumn<bool>("window");
    QTest::newRow("single store, two screens") << "0" << 2 << true << true;
    QTest::newRow("single store, one screen") << "0" << 1 << false << false;
    QTest::newRow("chain, two screens") << "1" << 2 << true << false;
}

void TestDisplayLife::opensBesideASecondScreenOnly()
{
    QFETCH(QString, edition);
    QFETCH(int, screens);
    QFETCH(bool, secondScreen);
    QFETCH(bool, window);
    ShopSettings::current().setEdition(edition);
    const QList<QRect> all{kFirstScreen, kSecondScreen};
    ScreenInfo::setFake(all.mid(0, screens));
    CustomerDisplay display(*sale, nullptr);
    QVERIFY(!display.isShown());

    QCOMPARE(display.open(), secondScreen);
    QCOMPARE(AppProperty::screenCount, screens);
    QCOMPARE(display.isShown(), window);
    OtherScreenForm *shown = displayWindow();
    QCOMPARE(shown != nullptr, window);
    if (!shown)
        return;
    // The whole second screen, over everything, never taking the keyboard.
    QCOMPARE(shown->geometry(), QRect(1024, 0, 800, 600));
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::WindowDoesNotAcceptFocus),
             Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    QVERIFY(!shown->parent());
    // Once there, it is not opened again, nor the screens counted.
    AppProperty::screenCount = 7;
    QVERIFY(!display.open());
    QCOMPARE(AppProperty::screenCount, 7);
    QCOMPARE(displayWindow(), shown);
}

void TestDisplayLife::theCheckFollowsTheSecondScreen()
{
    Clock::Timers timers;
    ScreenInfo::setFake({kFirstScreen});
    CustomerDisplay display(*sale, nullptr);
    QSignalSpy came(&display, &CustomerDisplay::secondScreenCame);
    QVERIFY(!display.open());
    // A display that was not there from the start waits for a bill at rest.
    QVERIFY(!display.inStep());
    display.startScreenCheck();
    auto *check = display.findChild<ClockTimer *>(QStringLiteral("otherScreenTimer"));
    QVERIFY(check);
    QCOMPARE(check->interval(), 5000);
    QVERIFY(check->isActive());
    QVERIFY(!check->isSingleShot());

    // The screen comes: nothing before the check, the display at it.
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    timers.advance(4999);
    QVERIFY(!displayWindow());
    timers.advance(1);
    QPointer<OtherScreenForm> shown = displayWindow();
    QVERIFY(shown);
    QCOMPARE(shown->geometry(), QRect(1024, 0, 800, 600));
    QCOMPARE(came.count(), 1);
    QCOMPARE(AppProperty::screenCount, 2);
    // The next checks leave it as it is.
    timers.advance(10000);
    QCOMPARE(displayWindow(), shown.data());
    QCOMPARE(came.count(), 1);

    // A bill at rest puts the display in step; the screen goes, and with it the step.
    display.tell(DisplayEvent::AmountDueChanged());
    QVERIFY(display.inStep());
    ScreenInfo::setFake({kFirstScreen});
    timers.advance(5000);
    QVERIFY(shown.isNull());
    QVERIFY(!display.isShown());
    QVERIFY(!display.inStep());
    QCOMPARE(AppProperty::screenCount, 1);
    QCOMPARE(came.count(), 1);

    // Stopped, the check no longer sees the screen come.
    display.stopScreenCheck();
    QVERIFY(!check->isActive());
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    timers.advance(15000);
    QVERIFY(!displayWindow());
    QCOMPARE(came.count(), 1);
}

void TestDisplayLife::noCheckInTheChain()
{
    ShopSettings::current().setEdition(QStringLiteral("1"));
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    CustomerDisplay display(*sale, nullptr);
    display.startScreenCheck();
    QVERIFY(!display.findChild<ClockTimer *>(QStringLiteral("otherScreenTimer")));
    display.tell(DisplayEvent::LineAdded());
    QVERIFY(!displayWindow());
}

void TestDisplayLife::theBillViewComesAndGoes()
{
    Clock::Timers timers;
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    CustomerDisplay display(*sale, nullptr);
    // Before the display window is there, nothing is told.
    sale->member = member();
    display.tell(DisplayEvent::MemberBound{sale->member.name, sale->member.code, Rate::full()});
    QVERIFY(!displayWindow());
    QVERIFY(display.open());
    OtherScreenForm *shown = displayWindow();
    QVERIFY(shown->adTimer->isActive());

    // A member bound opens the bill view over the welcome, whose clock stops.
    display.tell(DisplayEvent::MemberBound{sale->member.name, sale->member.code, Rate::full()});
    QPointer<SaleInfo> view = billView();
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), shown);
    QCOMPARE(view->size(), QSize(800, 600));
    QVERIFY(shown->isSaleInfoShown);
    QVERIFY(!shown->adTimer->isActive());
    QCOMPARE(view->messages().size(), 1);
    QCOMPARE(view->messages().first().bill->clientName, QStringLiteral("张三"));

    // The member let go: the view finds the bill at rest and goes; the welcome's clock
    // runs again towards the advert.
    sale->member = BoundMember();
    display.tell(DisplayEvent::MemberCleared());
    QVERIFY(!shown->isSaleInfoShown);
    QCOMPARE(shown->adTimer->interval(), 10000);
    QVERIFY(shown->adTimer->isActive());
    QPointer<SaleInfo> leaving = view;
    QVERIFY(!billView());

    // The welcome's 10 s pass: the advert. A member bound again takes the advert off and
    // opens a new view, told the whole bill.
    timers.advance(10000);
    QVERIFY(shown->isPlayingAD);
    QVERIFY(shown->findChild<adpic *>());
    sale->member = member();
    display.tell(DisplayEvent::MemberBound{sale->member.name, sale->member.code, Rate::full()});
    view = billView();
    QVERIFY(view);
    QVERIFY(view != leaving);
    QVERIFY(!shown->isPlayingAD);
    QVERIFY(!shown->findChild<adpic *>());
    QCOMPARE(view->messages().size(), 1);
    QVERIFY(!view->messages().first().bill->changesOnly);

    // The closed view, not yet gone, asks again: it only goes, the open one stays.
    QVERIFY(leaving);
    emit leaving->signal_return();
    QVERIFY(shown->isSaleInfoShown);
    QVERIFY(!shown->adTimer->isActive());
    flushDeletes();
    QVERIFY(leaving.isNull());
    QCOMPARE(billView(), view.data());

    // The screen goes with the view open: both go.
    ScreenInfo::setFake({kFirstScreen});
    display.startScreenCheck();
    timers.advance(5000);
    QVERIFY(view.isNull());
    QVERIFY(!displayWindow());
}

void TestDisplayLife::aNewSourceRestartsOnlyAPlayingAdvert()
{
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    CustomerDisplay display(*sale, nullptr);
    QVERIFY(display.open());
    OtherScreenForm *shown = displayWindow();

    // On the welcome, a new source starts nothing.
    display.tell(DisplayEvent::AdvertChanged());
    QVERIFY(!shown->findChild<adpic *>());
    QVERIFY(!shown->isPlayingAD);

    // Playing, the advert is made again from the source.
    tick(shown->adTimer);
    QPointer<adpic> playing = shown->findChild<adpic *>();
    QVERIFY(playing);
    display.tell(DisplayEvent::AdvertChanged());
    QVERIFY(playing.isNull());
    QCOMPARE(shown->findChildren<adpic *>().size(), 1);
    QVERIFY(shown->isPlayingAD);
    QVERIFY(!billView());
}

void TestDisplayLife::theWindowGoesWithItsDriver()
{
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    QObject driver;
    auto *display = new CustomerDisplay(*sale, &driver);
    QVERIFY(display->open());
    QPointer<OtherScreenForm> shown = displayWindow();
    QVERIFY(shown);
    delete display;
    QVERIFY(shown.isNull());
}

QTEST_MAIN(TestDisplayLife)
#include "tst_displaylife.moc"
