#pragma once

// The program's icon in the notification area, one per process. Its menu brings a
// minimised window back, opens the web back office, and quits or logs out.

#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class AboutForm;
class QAction;
class QMenu;

class SystemTray : public QSystemTrayIcon
{
    Q_OBJECT
public:
    explicit SystemTray(QObject *parent = nullptr);
    ~SystemTray() override;

    // Start-up's step: makes the one tray icon unless there is one, hides it when the
    // program ends and shows it where the desktop has a notification area (elsewhere the
    // program runs without it). Returns the icon.
    static SystemTray *install();
    // The icon install made; null before, and once it went.
    static SystemTray *installed();

    QMenu *menu() const { return m_menu.get(); }
    // The about box the menu opened; it goes with the icon.
    AboutForm *aboutBox() const;

public slots:
    void client_logout();
    void login_home();
    void show_about();
    void trayClick();

private:
    std::unique_ptr<QMenu> m_menu;
    QAction *m_showAction = nullptr;
    QAction *m_settingAction = nullptr;
    QAction *m_homeAction = nullptr;
    QAction *m_quitAction = nullptr;
    QPointer<AboutForm> m_about;
};
