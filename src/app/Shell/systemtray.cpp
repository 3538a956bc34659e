/*
 * Puts the till's icon in the notification area and turns its menu entries into actions on the
 * windows that Windows::main and Windows::login report. The start-up step needs the application
 * object to exist, because it ties hiding the icon to the end of the program. The slots look up
 * the windows and the login state at each click, so nothing here has to be told when the program
 * moves from login to sale screen.
 */
#include "systemtray.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "Session.h"
#include "aboutform.h"
#include "appwindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QUrl>
#include <QWidget>
#include <QtDebug>

// The tray icon is no widget and cannot parent a menu, so the unique_ptr owns it; setContextMenu
// takes no ownership. The actions are children of the icon and outlive the menu, which goes first
// as a member.
SystemTray::SystemTray(QObject *parent) : QSystemTrayIcon(parent), m_menu(new QMenu())
{
    setToolTip(AppProperty::AppTitle);
    setIcon(QIcon(AppProperty::AppIcon));

    m_showAction = new QAction(QIcon(QStringLiteral(":/images/resource/images/tray_1.png")),
                               QStringLiteral("显示"), this);
    m_settingAction = new QAction(QIcon(QStringLiteral(":/images/resource/images/tray_6.png")),
                                  QStringLiteral("设置"), this);
    m_settingAction->setVisible(false);
    m_homeAction = new QAction(QIcon(QStringLiteral(":/images/resource/images/tray_2.png")),
                               QStringLiteral("登录网页"), this);
    m_quitAction = new QAction(QIcon(QStringLiteral(":/images/resource/images/tray_7.png")),
                               QStringLiteral("退出"), this);

    connect(m_showAction, &QAction::triggered, this, &SystemTray::trayClick);
    connect(m_homeAction, &QAction::triggered, this, &SystemTray::login_home);
    connect(m_quitAction, &QAction::triggered, this, &SystemTray::client_logout);

    m_menu->addAction(m_showAction);
    m_menu->addAction(m_settingAction);
    m_menu->addAction(m_homeAction);
    m_menu->addSeparator();
    m_menu->addSeparator();
    m_menu->addAction(m_quitAction);
    setContextMenu(m_menu.get());
}

namespace {
// Turns null by itself when the icon is deleted, so installed() cannot hand out a dangling
// pointer.
QPointer<SystemTray> installedTray;
} // namespace

SystemTray::~SystemTray()
{
    // The about box has no parent that would delete it. The pointer is null, and the delete
    // harmless, when the box was not opened or is already gone.
    delete m_about.data();
}

SystemTray *SystemTray::installed()
{
    return installedTray;
}

AboutForm *SystemTray::aboutBox() const
{
    return m_about;
}

SystemTray *SystemTray::install()
{
    if (SystemTray *tray = installed())
        return tray;
    auto *tray = new SystemTray();
    installedTray = tray;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, tray,
                     &QSystemTrayIcon::hide);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray->setVisible(true);
    else
        qInfo() << "the desktop has no notification area; running without the tray icon";
    return tray;
}

// Tries three cases in order: a main window is asked to close, a login without a main window
// brings the login window up, and only with neither does the program quit.
void SystemTray::client_logout()
{
    // The main window's own close handling decides what follows (the sale screen asks
    // for the shift hand-over; the loading window just goes out of sight).
    if (QWidget *main = Windows::main()) {
        main->close();
        return;
    }
    if (Session::current().login().getLoginStatus()) {
        if (QWidget *login = Windows::login())
            login->show();
        return;
    }
    if (SystemTray *tray = installed())
        tray->setVisible(false);
    QCoreApplication::quit();
}

namespace {

// The tray has no window of its own: a page that did not open is told over the till's
// window in sight.
QWidget *windowInSight()
{
    // The main window is tried first. Null when neither can be seen.
    for (QWidget *w : {Windows::main(), Windows::login()}) {
        if (w && w->isVisible() && !w->isMinimized())
            return w;
    }
    return nullptr;
}

} // namespace

void SystemTray::login_home()
{
    Common::OpenWebOrSay(QUrl(ActionURL::BS_URL), windowInSight());
}

void SystemTray::show_about()
{
    // Made at the first request and kept for later ones; should the box be deleted meanwhile, the
    // pointer is null and a new one is made.
    if (!m_about)
        m_about = new AboutForm(nullptr);
    m_about->show();
    m_about->activateWindow();
}

void SystemTray::trayClick()
{
    QWidget *window = nullptr;
    if (Session::current().login().getLoginStatus()) {
        window = Windows::main();
        // Between a data load and the employee login the login window is the program's
        // only window.
        if (!window)
            window = Windows::login();
    } else {
        window = Windows::login();
    }
    // Only a minimised window is brought back; a hidden one or one already open is left as it is.
    if (!window || !window->isMinimized())
        return;
    if (window == Windows::main()) {
        window->activateWindow();
        window->showNormal();
    } else {
        window->showNormal();
        window->activateWindow();
    }
}
