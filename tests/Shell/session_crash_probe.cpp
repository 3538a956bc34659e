// A till that logs in through its login window against a local back office and then
// crashes, for the crash test. Usage (CASHIER_HOME names the home folder):
//   session_crash_probe <road>
//   road: "merchant" (crashes while the account data loads), "employee" (merchant, then
//   employee, crashes on the sale screen), "demo" (the demo login), "logout" (merchant,
//   then the logout of the employee login window).
// The crash handler starts the probe again as the program starts itself after a crash;
// that process records the crash as the program does, answers "取 消", and leaves the
// file "recorded" in the home folder.

#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "LoginRoadFixture.h"
#include "ScriptedPrompter.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "Shell/loaddataform.h"
#include "Shell/startup.h"
#include "os/CrashHandler.h"
#include "os/Restart.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

const int kWait = 20000;

bool fail(const char *what)
{
    std::fprintf(stderr, "session_crash_probe: %s\n", what);
    return false;
}

void fillIn(QWidget *login, const QString &account, const QString &password)
{
    login->findChild<QLineEdit *>(QStringLiteral("userName"))->setText(account);
    login->findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
}

void click(QWidget *window, const char *button)
{
    QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

LoginForm *loginWindow()
{
    return qobject_cast<LoginForm *>(Windows::login());
}

bool mainWindowIs(const char *name)
{
    return Windows::main() && Windows::main()->objectName() == QLatin1String(name);
}

// A copy of the account data that has begun and does not end until the process does: the
// crash then falls while the data loads however fast the machine would have loaded it.
class UnendingSync : public QThread
{
protected:
    void run() override
    {
        QSemaphore never;
        never.acquire();
    }
};

// Logs the merchant in and waits for the employee login window that follows the load.
bool merchantLogin(LoginForm *first, bool waitForLoad)
{
    // Guarded before the login starts: the merchant's window deletes itself on the way.
    const QPointer<LoginForm> guarded = first;
    if (!waitForLoad)
        LoadDataForm::setSyncFactory([] { return new UnendingSync; });
    fillIn(first, QStringLiteral("demo@shop.local"), QStringLiteral("123456"));
    click(first, "login_btn");
    if (!waitForLoad)
        return QTest::qWaitFor([] { return mainWindowIs("LoadDataForm"); }, kWait) ||
               fail("no loading window");
    return LoginRoadFixture::loginReplacing(guarded, 2, kWait) || fail("no employee login");
}

bool drive(const QString &road, LoginForm *first, ScriptedPrompter &prompter)
{
    if (road == QLatin1String("demo")) {
        click(first, "demo_btn");
        return mainWindowIs("Sale") || fail("no sale screen");
    }
    if (road == QLatin1String("merchant"))
        return merchantLogin(first, false);
    if (!merchantLogin(first, true))
        return false;
    LoginForm *employee = loginWindow();
    if (road == QLatin1String("logout")) {
        prompter.answer(1); // "您确认要注销当前账户吗?"
        click(employee, "btnLoginOut");
        return Restart::count() == 1 || fail("no logout");
    }
    fillIn(employee, QStringLiteral("0001"), QStringLiteral("123456"));
    click(employee, "login_btn");
    return QTest::qWaitFor([] { return mainWindowIs("Sale"); }, kWait) || fail("no sale screen");
}

// The crash must reach the handler as the signal it is, not as a sanitizer's report of it.
[[noreturn]] __attribute__((no_sanitize("address", "undefined"))) void crash()
{
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppProperty::loadSettings();
    const QString home = AppProperty::HomeDir;
    const CrashHandler::AfterCrash after = CrashHandler::parseArguments(app.arguments());
    if (after.valid) {
        ScriptedPrompter prompter;
        prompter.answer(0);
        Startup::recordCrashAndAsk(after);
        QFile marker(home + QStringLiteral("/recorded"));
        return marker.open(QIODevice::WriteOnly) ? 0 : 3;
    }
    if (app.arguments().size() < 2)
        return 2;

    BackOfficeFixture office;
    AppProperty::HomeDir = home; // the fresh process must find the same home
    ScriptedPrompter prompter;
    Restart::setHandler([](const QStringList &) {});
    Restart::setQuitHandler([] {});
    HttpClient::setForcedConnection(1);
    Startup::installCrashHandler();

    auto *first = new LoginForm(0);
    Windows::setLogin(first);
    first->show();
    if (!drive(app.arguments().at(1), first, prompter))
        return 4;
    crash();
}
