#pragma once

// The process's two top windows that the tray and the hand-overs between logins reach:
// the login window and the main window. The roads that open them record them here; both
// are guarded, so a window that went reads as null. The tray only shows, restores and
// closes them, so either may be any top-level window.

class QWidget;

class Windows
{
public:
    // The main window: the sale screen, or the window shown while a merchant's account
    // data loads.
    static QWidget *main();
    static void setMain(QWidget *window);
    // Forgets `window` as the main window when it is the one.
    static void forgetMain(const QWidget *window);

    // The login window: in front, or waiting while the account data loads.
    static QWidget *login();
    static void setLogin(QWidget *window);
};
