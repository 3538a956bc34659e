#pragma once

#include "DeviceSandbox.h"
#include "backoffice.h"
#include "clock.h"
#include "settings/displayadvert.h"
#include "settings/shortcuttable.h"
#include "settings/tillpreferences.h"

#include <QJsonObject>
#include <QTemporaryDir>

// A running back office on a free port with the layer pointed at it, a fresh home folder
// and one USB receipt printer device (a file, see DeviceSandbox). One per test case or
// per suite; the destructor stops the server and puts the layer's globals back. The
// layer's part: BackOfficeFixture adds what the program's windows need.
class OfficeFixture
{
public:
    OfficeFixture();
    ~OfficeFixture();

    backoffice::BackOffice &office() { return m_office; }
    backoffice::BackOffice *operator->() { return &m_office; }
    QString home() const { return m_home.path(); }
    DeviceSandbox &printers() { return m_printers; }

    // A session of the demo shop for the layer, with the session keys every action needs.
    // `demoUser` false: employee 1001 logs in for real through the till's own client, so
    // the session cookie lands in the cookie jar as after the login window (only the
    // record is filled while no fixture runs). `demoUser`
    // true: the demo login's session (its standing token, no request), as the login
    // window's demo button leaves it.
    static void useDemoSession(bool demoUser = false);
    // One login through the till's own client (Common/UserLogin, as the login window sends
    // it); on success the layer's session record is filled and the cookie kept. An
    // employee login (type 2) names the demo shop as its merchant.
    static bool logIn(int loginType, const QString &account, const QString &password,
                      QString *message = nullptr);
    // Drops the session cookie: the next request comes from no login.
    static void dropSession();

private:
    // The program's waits before a step of its own (the sale screen's start-up steps half
    // a second and a second after it opens) are skipped: a test waits for the step, not
    // for the time.
    Clock::Delays m_noDeliberateWaits{Clock::Delays::Skipped};
    // The till's own preferences the screens change (the shortcut table, the keypad
    // switch, the window state, the notice tip, the display's advert) go back to what
    // they were.
    ShortcutTable::Scope m_shortcuts;
    TillPreferences::Scope m_preferences;
    DisplayAdvert::Scope m_advert;
    backoffice::BackOffice m_office;
    QTemporaryDir m_home;
    DeviceSandbox m_printers;
};
