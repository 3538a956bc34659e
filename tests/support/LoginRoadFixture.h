#pragma once

#include "BackOfficeFixture.h"
#include "ScriptedPrompter.h"
#include "clock.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class LoginForm;

// For suites that walk the login road against the local back office: a back office and
// a scripted prompter per case, the login windows they open deleted afterwards, and the
// demo shop's merchant as an earlier session left it on this till.
class LoginRoadFixture
{
public:
    static const QString ContactId; // the demo shop's merchant
    static const QString SobId;     // its account book
    static const QString Merchant;  // its account name

    // "HomeDir/assets/ALL_DB_<SobId><version>.db".
    static QString accountDb();
    // The merchant remembered as the last login, with its name, as a merchant login
    // leaves it: the next login window asks for the employee login.
    static void seedLastMerchant();
    // The account first: editing it clears the password.
    static void fillIn(QWidget *login, const QString &account,
                       const QString &password = QStringLiteral("123456"));
    // The login window of `loginType` the road opened in place of `old`, once `old` is
    // deleted; nullptr if that does not happen within `timeout` ms. The old window is
    // watched through a guarded pointer, not by its address: the new window may well be
    // built at the very address the deleted one freed.
    static LoginForm *loginReplacing(const QPointer<LoginForm> &old, int loginType, int timeout);

protected:
    // Call from init() and cleanup().
    void startRoad();
    void endRoad();
    // A login window as main makes it at start-up, shown; deleted at the end of the case.
    LoginForm *openLogin();
    // Keeps a window the road opened for deletion at the end of the case.
    void keep(QWidget *w) { m_windows << w; }
    QList<QPointer<QWidget>> &windows() { return m_windows; }

    std::unique_ptr<BackOfficeFixture> m_office;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // The data load window looks at the copy's progress every few milliseconds instead of
    // five times a second: a road waits for the load, not for the window's next look.
    std::unique_ptr<Clock::Intervals> m_quickPolls;

private:
    QList<QPointer<QWidget>> m_windows;
};
