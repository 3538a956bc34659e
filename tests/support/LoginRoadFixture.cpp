/*
 * Prepares and clears away the surroundings for tests that go through the login. startRoad
 * replaces quitting and restarting with handlers that do nothing, then makes the back office, the
 * prompter and short poll intervals; openLogin registers a login window; endRoad deletes the
 * windows before the objects they work with. Seeding and accountDb depend on AppProperty::HomeDir,
 * so that must be set first.
 */
#include "LoginRoadFixture.h"

#include "APPConstants.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "SysDataDBHelper.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QLineEdit>
#include <QtTest>

namespace {
constexpr int kQuickPollMs = 20;
} // namespace

const QString LoginRoadFixture::ContactId = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
const QString LoginRoadFixture::SobId = QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F");
const QString LoginRoadFixture::Merchant = QStringLiteral("demo@shop.local");

QString LoginRoadFixture::accountDb()
{
    return AppProperty::HomeDir + QStringLiteral("/assets/ALL_DB_") + SobId +
           APPConstants::DATA_BASE_VER + QStringLiteral(".db");
}

// The file and its schema come first because the inserts need their tables. Both rows carry the
// same login name, which ties the user to the stored login data. A failed check returns from this
// function only, so the caller goes on.
void LoginRoadFixture::seedLastMerchant()
{
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values (?, ?, 1, 1)"),
                      {ContactId, Merchant}));
    QVERIFY(db.exeSQL(
        QStringLiteral("insert into sys_local_data (login_name, login_data) values (?, ?)"),
        {Merchant, QStringLiteral("{\"ContactName\":\"云杉数码\"}")}));
}

void LoginRoadFixture::fillIn(QWidget *login, const QString &account, const QString &password)
{
    login->findChild<QLineEdit *>(QStringLiteral("userName"))->setText(account);
    login->findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
}

// Waits until the old window is destroyed, not merely hidden, and a login window of the wanted
// type is registered. Without the check on `old`, a window of the same type could be returned as
// its own successor. A timeout gives nullptr even if some login window was found.
LoginForm *LoginRoadFixture::loginReplacing(const QPointer<LoginForm> &old, int loginType,
                                            int timeout)
{
    LoginForm *next = nullptr;
    const bool replaced = QTest::qWaitFor(
        [&] {
            next = qobject_cast<LoginForm *>(Windows::login());
            return old.isNull() && next && next->loginType() == loginType;
        },
        timeout);
    return replaced ? next : nullptr;
}

void LoginRoadFixture::startRoad()
{
    // Nothing on the road ends or restarts the test process.
    Restart::setQuitHandler([] {});
    Restart::setHandler([](const QStringList &) {});
    ShopSettings::current().setEdition(QStringLiteral("0"));
    m_office = std::make_unique<BackOfficeFixture>();
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_quickPolls = std::make_unique<Clock::Intervals>(kQuickPollMs);
    HttpClient::setForcedConnection(1);
}

void LoginRoadFixture::endRoad()
{
    // The list holds guarded pointers: a window that the program has already deleted reads as
    // null, and deleting null does nothing.
    for (const QPointer<QWidget> &w : qAsConst(m_windows))
        delete w.data();
    m_windows.clear();
    delete Windows::main();
    delete Windows::login();
    // A data load still running must not outlive its back office.
    QTest::qWait(50);
    m_prompter.reset();
    m_quickPolls.reset();
    m_office.reset();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

LoginForm *LoginRoadFixture::openLogin()
{
    auto *w = new LoginForm(0);
    m_windows << w;
    Windows::setLogin(w);
    w->show();
    return w;
}
