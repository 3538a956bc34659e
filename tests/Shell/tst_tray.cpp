// The tray icon's menu and what its entries do to the program's windows, and the about box.

#include "APPConstants.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "Shell/aboutform.h"
#include "Shell/appwindows.h"
#include "Shell/loaddataform.h"
#include "Shell/systemtray.h"
#include "os/BrowserOpener.h"
#include "os/Restart.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Stands for the sale screen: counts close requests and, like the sale screen asking
// for the shift hand-over, may refuse them.
class MainStandIn : public QWidget
{
public:
    // Counts refused requests too, so a test can tell "asked and refused" from "not asked".
    int closeRequests = 0;
    // Set before the close request; true keeps the window open.
    bool refuse = false;

protected:
    // An ignored close event leaves the widget visible and an accepted one hides it, which is what
    // quit() reads from isVisible().
    void closeEvent(QCloseEvent *e) override
    {
        ++closeRequests;
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

// A copy that never finishes by itself.
class IdleSync : public QThread
{
protected:
    // Ends only on requestInterruption(), looked at about every 5 ms. cleanup() has to send it, or
    // its wait() would not return.
    void run() override
    {
        while (!isInterruptionRequested())
            msleep(5);
    }
};

// Runs `f` inside an event loop; true when it ended the program's event loop.
bool endsEventLoop(const std::function<void()> &f)
{
    // The action runs from a zero timer, so the loop is already running when it asks to quit.
    // Ending the program stops the running loops with 0; otherwise the second timer stops this one
    // after 300 ms with 7, and the result is false.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, f);
    QTimer::singleShot(300, &loop, [&loop] { loop.exit(7); });
    return loop.exec() == 0;
}

} // namespace

class TestTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menu();
    void homePageWithoutBrowser_data();
    void homePageWithoutBrowser();
    void show_data();
    void show();
    void quit_data();
    void quit();
    void quitWhileLoading();
    void aboutBox();
    void installOnce();

private:
    // A temporary home directory, removed with the test object, so nothing is read from or written
    // to a real one.
    QTemporaryDir m_home;
    // The thread made by the factory in quitWhileLoading(). Being a QPointer it turns null if the
    // thread is deleted elsewhere, so cleanup() can test it first.
    QPointer<QThread> m_sync;
};

void TestTray::initTestCase()
{
    initAppResources();
    AppProperty::HomeDir = m_home.path();
    Restart::setHandler([](const QStringList &) {});
    BrowserOpener::setRecording(true);
}

// Every row starts logged out and with no noted openings; rows that need a login set it
// themselves.
void TestTray::init()
{
    BrowserOpener::clear();
    Session::current().reset();
    Session::current().login().setLoginStatus(false);
}

// Order matters: the thread is stopped and waited for before the windows go, because destroying a
// QThread that still runs aborts the program.
void TestTray::cleanup()
{
    if (m_sync) {
        m_sync->requestInterruption();
        m_sync->wait();
    }
    // The factory captures the test object and belongs to one test only, so it is taken out again
    // along with the forced connection.
    LoadDataForm::setSyncFactory(nullptr);
    HttpClient::setForcedConnection(-1);
    // Tests hand their windows over with a bare new and rely on these deletes. Deleting null does
    // nothing, so a test without one of them needs no special case.
    delete Windows::main();
    delete Windows::login();
    delete SystemTray::installed();
    // No event loop runs between tests, so objects left to deleteLater() are deleted here and do
    // not reach the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Session::current().login().setLoginStatus(false);
}

void TestTray::menu()
{
    SystemTray tray;
    QCOMPARE(tray.toolTip(), AppProperty::AppTitle);
    QVERIFY(!tray.icon().isNull());
    QCOMPARE(tray.contextMenu(), tray.menu());

    // What the open menu really shows: hidden entries take no room, and the two
    // separators in a row draw as one line.
    QMenu *menu = tray.menu();
    // popup() returns at once, where exec() would wait for a choice. The menu must be laid out
    // before actionGeometry() means anything.
    menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QStringList shown;
    for (QAction *a : menu->actions()) {
        // An entry that takes no room has an empty rectangle, so this goes by the layout and not
        // by a visible flag.
        if (menu->actionGeometry(a).isEmpty())
            continue;
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (!a->isSeparator())
            QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    }
    menu->hide();
    QCOMPARE(shown, (QStringList{QStringLiteral("显示"), QStringLiteral("登录网页"),
                                 QStringLiteral("-"), QStringLiteral("退出")}));
    QStringList all;
    for (QAction *a : menu->actions())
        all << a->text();
    // "设置" is in the menu but not in the list shown above: the entry exists and stays hidden.
    QVERIFY(all.contains(QStringLiteral("设置")));

    // "登录网页" opens the web back office.
    for (QAction *a : menu->actions()) {
        // trigger() does what a click on the entry does, without needing its place on screen.
        if (a->text() == QStringLiteral("登录网页"))
            a->trigger();
    }
    // Comparing with a list of one also proves that the page was opened no more than once.
    QCOMPARE(BrowserOpener::opened(), QList<QUrl>{QUrl(ActionURL::BS_URL)});
}

void TestTray::homePageWithoutBrowser_data()
{
    QTest::addColumn<QString>("inSight"); // the till's window that is shown
    QTest::newRow("sale screen") << QStringLiteral("main");
    QTest::newRow("login window") << QStringLiteral("login");
}

// No browser takes the back office: the cashier reads why on the till's window in sight.
void TestTray::homePageWithoutBrowser()
{
    QFETCH(QString, inSight);
    ScriptedPrompter prompter;
    prompter.showBanners(true);
    auto *window = new QWidget;
    window->resize(800, 600);
    // Only one of the two windows is registered, so the message has a single place to appear.
    if (inSight == QLatin1String("main"))
        Windows::setMain(window);
    else
        Windows::setLogin(window);
    window->show();
    // The window must really be on screen, since the message is expected on the window in sight.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    BrowserOpener::setFailing(true);
    SystemTray tray;
    for (QAction *a : tray.menu()->actions()) {
        if (a->text() == QStringLiteral("登录网页"))
            a->trigger();
    }
    // Reset before the checks, because a failing one returns at once and would leave the opener
    // failing for later tests.
    BrowserOpener::setFailing(false);
    QCOMPARE(BrowserOpener::opened(), QList<QUrl>{QUrl(ActionURL::BS_URL)});
    const QString noBrowser = QStringLiteral("无法打开网页，请检查本机浏览器");
    QVERIFY(prompter.saw(noBrowser));
    // The prompter being asked is not enough: the text must stand once, and alone, on this very
    // window.
    QCOMPARE(ScriptedPrompter::shownBanners(*window), QStringList{noBrowser});
}

void TestTray::show_data()
{
    // The first four columns set the scene, the last two say which window the click brings back.
    // Only logged in with a main window is it the main one; in the other cases it is the login
    // window.
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("withMain");
    QTest::addColumn<bool>("mainMinimised");
    QTest::addColumn<bool>("loginMinimised");
    QTest::addColumn<bool>("mainRestored");
    QTest::addColumn<bool>("loginRestored");

    QTest::newRow("sale screen minimised") << true << true << true << true << true << false;
    QTest::newRow("sale screen not minimised") << true << true << false << true << false << false;
    QTest::newRow("before any login") << false << false << false << true << false << true;
    QTest::newRow("before login, a stray main window")
        << false << true << true << true << false << true;
    // After a data load the next login window is the program's only window.
    QTest::newRow("logged in, no main window") << true << false << false << true << false << true;
}

void TestTray::show()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, withMain);
    QFETCH(bool, mainMinimised);
    QFETCH(bool, loginMinimised);
    QFETCH(bool, mainRestored);
    QFETCH(bool, loginRestored);

    Session::current().login().setLoginStatus(loggedIn);
    auto *login = new QWidget();
    Windows::setLogin(login);
    login->show();
    // Minimised after being shown, so the window is one the user had open and put away.
    if (loginMinimised)
        login->showMinimized();
    QWidget *main = nullptr;
    if (withMain) {
        main = new QWidget();
        Windows::setMain(main);
        main->show();
        if (mainMinimised)
            main->showMinimized();
    }

    SystemTray tray;
    tray.trayClick();

    // A window stays minimised if it was so and the click should not restore it. In "sale screen
    // not minimised" the login window gives true && !false, so it must be left alone.
    if (main)
        QCOMPARE(main->isMinimized(), mainMinimised && !mainRestored);
    QCOMPARE(login->isMinimized(), loginMinimised && !loginRestored);
    // Qt counts a minimised window as visible, so this holds in every row and fails only if the
    // click hides the login window.
    QVERIFY(login->isVisible());
}

void TestTray::quit_data()
{
    QTest::addColumn<int>("main"); // 0 none, 1 closes, 2 refuses (asks for the hand-over)
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("loginShown");

    // With a main window, leaving is just a request to close it, and the program runs on whether
    // it agrees or not. Without one, a logged-in user gets the login window back; only with no
    // login does the program end.
    QTest::newRow("sale screen closes") << 1 << true << false << false;
    QTest::newRow("sale screen keeps itself") << 2 << true << false << false;
    QTest::newRow("no main window after a login") << 0 << true << false << true;
    QTest::newRow("no main window, no login") << 0 << false << true << false;
}

void TestTray::quit()
{
    QFETCH(int, main);
    QFETCH(bool, loggedIn);
    QFETCH(bool, ends);
    QFETCH(bool, loginShown);

    Session::current().login().setLoginStatus(loggedIn);
    // Left unshown on purpose: if it is visible later, client_logout() has shown it.
    auto *login = new QWidget();
    Windows::setLogin(login);
    MainStandIn *mainWin = nullptr;
    if (main) {
        mainWin = new MainStandIn();
        mainWin->refuse = main == 2;
        Windows::setMain(mainWin);
        mainWin->show();
    }
    // The shared icon is used here, and cleanup() deletes it through SystemTray::installed().
    SystemTray *tray = SystemTray::install();
    tray->setVisible(true);
    // The count is compared with its value from before, as restarts in earlier tests may have
    // raised it.
    const int restarts = Restart::count();

    QCOMPARE(endsEventLoop([tray] { tray->client_logout(); }), ends);

    if (mainWin) {
        QCOMPARE(mainWin->closeRequests, 1);
        // Closing only hides this widget, so mainWin can still be read; cleanup() deletes it.
        QCOMPARE(mainWin->isVisible(), main == 2);
    }
    QCOMPARE(login->isVisible(), loginShown);
    // The icon may vanish only when the program ends; otherwise the user would lose the menu while
    // it runs.
    QCOMPARE(tray->isVisible(), !ends);
    QCOMPARE(Restart::count(), restarts);
}

void TestTray::quitWhileLoading()
{
    HttpClient::setForcedConnection(1);
    // Puts a thread that does not finish in place of the real copy, so the form is still loading
    // when the user leaves. It is kept in m_sync for cleanup() to stop.
    LoadDataForm::setSyncFactory([this]() -> QThread * {
        auto *t = new IdleSync();
        m_sync = t;
        return t;
    });
    Session::current().login().setLoginStatus(true);
    QPointer<LoadDataForm> form = new LoadDataForm(nullptr);
    // Registered as the main window while logged in, so leaving takes the same way as with the
    // sale screen.
    Windows::setMain(form.data());
    form->show();

    SystemTray tray;
    tray.client_logout();
    // The form must be hidden but not yet deleted when client_logout() returns, with its thread
    // still to be stopped.
    QVERIFY(form);
    QVERIFY(!form->isVisible());
}

void TestTray::aboutBox()
{
    SystemTray tray;
    // The box is not built together with the tray icon; the first show_about() creates it.
    QVERIFY(!tray.aboutBox());
    tray.show_about();
    // Guarded: a new box built where a deleted one was would share its address.
    QPointer<AboutForm> about = tray.aboutBox();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(about->isWindow());
    QCOMPARE(about->size(), QSize(512, 250));
    QCOMPARE(about->windowTitle(), AppProperty::AppTitle);
    QCOMPARE(about->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
             QStringLiteral("主程序版本:") + APPConstants::Version);

    auto *ok = about->findChild<QPushButton *>(QStringLiteral("btn"));
    QCOMPARE(ok->text(), QStringLiteral("确 定"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!about->isVisible());
    // The button only hides the box. The tray keeps the same object, and the second show_about()
    // must bring that one back.
    QCOMPARE(tray.aboutBox(), about.data());

    tray.show_about();
    QVERIFY(about);
    QCOMPARE(tray.aboutBox(), about.data());
    QVERIFY(about->isVisible());
}

void TestTray::installOnce()
{
    QSystemTrayIcon *tray = SystemTray::install();
    QVERIFY(qobject_cast<SystemTray *>(tray));
    // The cast to the base type gives QCOMPARE two pointers of the same type, which it needs.
    QCOMPARE(static_cast<QSystemTrayIcon *>(SystemTray::installed()), tray);
    // Without a notification area the program goes on without showing the icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        QVERIFY(!tray->isVisible());
    // A second call hands back the first icon, so calling it again cannot put two icons in the
    // notification area.
    QCOMPARE(SystemTray::install(), tray);
}

// Supplies main() with a QApplication, needed for the menu, the windows and the icon.
QTEST_MAIN(TestTray)
#include "tst_tray.moc"
