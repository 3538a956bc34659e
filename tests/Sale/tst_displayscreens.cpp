// The customer display on a till whose second monitor is a second X screen. Each X screen
// is a desktop of its own whose corner is 0,0, so the second screen's rectangle alone
// names a place on the till's own screen: the display window has to be put on the second
// screen itself, fill it, and that screen has to show it.
//
// The suite starts its own X server with two screens (Xvfb, the till on the first)
// before its application, since Qt reads the screens when it starts; without Xvfb it is
// skipped (and fails in CI, which installs it).

#include "CustomerDisplayParts.h"
#include "ImageDifference.h"
#include "XServer.h"
#include "salewindow.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "Setting/auxiliaryscreen.h"
#include "Setting/setupform.h"

#include "os/Restart.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace salewindow;

using customerdisplay::displayWindow;

namespace {

// The screens the suite's server has, in Xvfb's notation, and what they measure.
const QStringList kServerScreens{QStringLiteral("1280x800x24"), QStringLiteral("1024x768x24")};
const QRect kTillScreen(0, 0, 1280, 800);
const QRect kCustomerScreen(0, 0, 1024, 768); // its own desktop: from 0,0 as well

// Why there is no server, when there is none.
QString noServer;

// What X screen `index` shows, all of it.
QImage shownOn(int index)
{
    return QGuiApplication::screens().at(index)->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// Both X screens side by side, saved under `name` when pictures are asked.
void shootScreens(const QString &name)
{
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (shots.isEmpty())
        return;
    const QImage till = shownOn(0);
    const QImage customer = shownOn(1);
    QImage both(till.width() + 16 + customer.width(), qMax(till.height(), customer.height()),
                QImage::Format_RGB32);
    both.fill(Qt::darkMagenta); // between and below the screens
    QPainter painter(&both);
    painter.drawImage(0, 0, till);
    painter.drawImage(till.width() + 16, 0, customer);
    painter.end();
    QVERIFY(both.save(shots + QStringLiteral("/%1.png").arg(name)));
}

QString textOf(QWidget *parent, const char *name)
{
    return child<QLabel>(parent, name)->text();
}

} // namespace

class TestDisplayScreens : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theDisplayFillsTheSecondXScreen();
};

void TestDisplayScreens::initTestCase()
{
    // As the suites that need a print server: skipped without it, failed in CI.
    if (noServer == QLatin1String("Xvfb is not installed")) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("Xvfb is not installed: no X server with two screens to open the display on");
        QSKIP("Xvfb is not installed: no X server with two screens to open the display on");
    }
    if (!noServer.isEmpty())
        QFAIL(qPrintable(noServer));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(0)->geometry(), kTillScreen);
    QCOMPARE(screens.at(1)->geometry(), kCustomerScreen);
    // Two desktops, not one: neither screen is beside the other.
    QVERIFY(!screens.at(0)->virtualSiblings().contains(screens.at(1)));
    Restart::setHandler([](const QStringList &) {});
}

void TestDisplayScreens::init()
{
    setUp();
}

void TestDisplayScreens::cleanup()
{
    tearDown();
}

void TestDisplayScreens::theDisplayFillsTheSecondXScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The customer's screen is black until something shows there.
    QCOMPARE(shownOn(1).pixel(512, 384), qRgb(0, 0, 0));

    logIn();
    Sale *w = open();
    QCOMPARE(screens.indexOf(w->windowHandle()->screen()), 0);
    OtherScreenForm *display = displayWindow();
    QVERIFY(display);
    QVERIFY(SaleProbe::isOtherScreenShown(w));
    QVERIFY(display->windowHandle());
    QCOMPARE(screens.indexOf(display->windowHandle()->screen()), 1);
    QCOMPARE(display->geometry(), kCustomerScreen);
    QVERIFY(QTest::qWaitForWindowExposed(display));

    // The second screen shows the display as it draws itself, every pixel: the welcome
    // on the display's grey (#eeeeee) from corner to corner.
    const QImage drawn = display->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), kCustomerScreen.size());
    QCOMPARE(drawn.pixel(0, 0), qRgb(0xee, 0xee, 0xee));
    QCOMPARE(drawn.pixel(1023, 767), qRgb(0xee, 0xee, 0xee));
    QTRY_COMPARE_WITH_TIMEOUT(firstDifference(shownOn(1), drawn), QPoint(-1, -1), 20000);
    shootScreens(QStringLiteral("display_two_x_screens"));

    // And the settings window, on the till's screen, says so.
    chooseMenuItem(w, QStringLiteral("设置"));
    if (QTest::currentTestFailed())
        return;
    auto *settings = w->findChild<SetUpForm *>();
    QVERIFY(settings);
    QTest::mouseClick(child<QPushButton>(settings, "pbScreen"), Qt::LeftButton);
    auto *page = settings->findChild<auxiliaryscreen *>();
    QVERIFY(page);
    customerdisplay::tick(child<ClockTimer>(page, "screenTimer"));
    QCOMPARE(textOf(page, "connectText"), QStringLiteral("副屏已连接"));
    QCOMPARE(screens.indexOf(settings->window()->windowHandle()->screen()), 0);
}

int main(int argc, char **argv)
{
    // Ended after the application, which holds a connection to it.
    XServer server(kServerScreens);
    if (server.display().isEmpty()) {
        noServer = server.error();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", server.display() + ".0");
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDisplayScreens suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_displayscreens.moc"
