#pragma once

// Where a login hands over to the windows that follow it. Each step lives here once, so
// that every road into the main window goes the same way.

class QWidget;

// The main window of an employee or demo session: loads the session's account data,
// makes the window, records it as Windows::main() and shows it as the main window.
QWidget *openMainWindow();

// Records `w` as Windows::main(), makes it frameless and kept on top (not on the
// development server), shows and activates it.
void showAsMainWindow(QWidget *w);

// After a merchant login: loads the account's data, then opens the login window for the
// employee login. Returns the window shown meanwhile, for the caller to show as the main
// window, or nullptr while `loginWindow` itself waits and is closed once the load ends.
QWidget *startAccountDataLoad(QWidget *loginWindow);

// A crash report names the session in force: the logged-in ids from every login on
// (merchant, employee, demo), none after a logout.
void noteSessionForCrashes();
void forgetSessionForCrashes();

// A new login window (`syncFailed` 1 after a failed synchronisation), with the on-screen
// keyboard, recorded as Windows::login() and shown.
QWidget *openLoginWindow(int syncFailed);

// The first-login tip over the login window; nullptr until that window exists.
QWidget *openFirstLoginTip(QWidget *loginWindow);
