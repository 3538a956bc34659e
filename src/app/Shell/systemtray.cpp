#include "systemtray.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "aboutform.h"
#include "os/BrowserOpener.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QUrl>
#include <QtDebug>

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

SystemTray::~SystemTray()
{
    if (AppProperty::TrayIcon == this)
        AppProperty::TrayIcon = nullptr;
}

QSystemTrayIcon *SystemTray::install()
{
    if (AppProperty::TrayIcon)
        return AppProperty::TrayIcon;
    auto *tray = new SystemTray();
    AppProperty::TrayIcon = tray;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, tray,
                     &QSystemTrayIcon::hide);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray->setVisible(true);
    else
        qInfo() << "the desktop has no notification area; running without the tray icon";
    return tray;
}

void SystemTray::client_logout()
{
    // The main window's own close handling decides what follows (the sale screen asks
    // for the shift hand-over; the loading window just goes out of sight).
    if (QWidget *main = AppProperty::MainWin) {
        main->close();
        return;
    }
    if (AppProperty::userLoginInfo.getLoginStatus()) {
        if (QWidget *login = AppProperty::LoginWin)
            login->show();
        return;
    }
    if (AppProperty::TrayIcon)
        AppProperty::TrayIcon->setVisible(false);
    QCoreApplication::quit();
}

void SystemTray::login_home()
{
    BrowserOpener::open(QUrl(ActionURL::BS_URL));
}

void SystemTray::help_link()
{
    BrowserOpener::open(QUrl(ActionURL::PRODUCT_ACTION + QStringLiteral("help.html")));
}

void SystemTray::show_about()
{
    if (!AppProperty::AboutWin)
        AppProperty::AboutWin = new AboutForm(nullptr);
    AppProperty::AboutWin->show();
    AppProperty::AboutWin->activateWindow();
}

void SystemTray::trayClick()
{
    QWidget *window = nullptr;
    if (AppProperty::userLoginInfo.getLoginStatus()) {
        window = AppProperty::MainWin;
        // Between a data load and the employee login the login window is the program's
        // only window.
        if (!window)
            window = AppProperty::LoginWin;
    } else {
        window = AppProperty::LoginWin;
    }
    if (!window || !window->isMinimized())
        return;
    if (window == AppProperty::MainWin.data()) {
        window->activateWindow();
        window->showNormal();
    } else {
        window->showNormal();
        window->activateWindow();
    }
}
