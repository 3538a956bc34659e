#include "mainhandover.h"

#include "FirstLoginTipForm.h"
#include "LoginForm.h"
#include "Print/printsettingform.h"
#include "Sale/sale.h"
#include "appwindows.h"
#include "loaddataform.h"

#include "AccountData.h"
#include "ActionURL.h"
#include "Session.h"
#include "Widgets/keyboard.h"
#include "os/CrashHandler.h"
#include "systemdatabase.h"

#include <QPointer>
#include <QtDebug>

void noteSessionForCrashes()
{
    const UserLoginInfo &user = Session::current().login();
    CrashHandler::setSession(user.getContactId(), user.getSobId(), user.getUserId());
}

void forgetSessionForCrashes()
{
    CrashHandler::setSession(QString(), QString(), QString());
}

QWidget *openMainWindow()
{
    noteSessionForCrashes();
    // The session's configuration codes, print settings and scale rule come from the
    // per-account database (the demo session fetches them).
    if (!AccountData::loadForSession())
        qWarning() << "the session's account data could not be loaded";
    // The account data came with the merchant's login and hold the merchant's print
    // settings: the employee prints with their own, the ones the print page shows.
    if (!Session::current().isDemoUser) {
        const ServerReply reply = PrintSettingForm::fetchSettings();
        if (!reply.ok)
            qWarning().noquote() << "the print settings of this login were not read:"
                                 << reply.message;
    }
    QWidget *main = new Sale();
    showAsMainWindow(main);
    return main;
}

void showAsMainWindow(QWidget *w)
{
    Windows::setMain(w);
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    if (ActionURL::IPHOST != ActionURL::DEV_IPHOST)
        flags |= Qt::WindowStaysOnTopHint;
    w->setWindowFlags(flags);
    w->show();
    w->activateWindow();
}

QWidget *startAccountDataLoad(QWidget *loginWindow)
{
    Q_UNUSED(loginWindow)
    noteSessionForCrashes();
    return new LoadDataForm(nullptr);
}

QWidget *openLoginWindow(int syncFailed)
{
    auto *win = new LoginForm(syncFailed, nullptr);
    Windows::setLogin(win);
    if (KeyBoard *kb = KeyBoard::shared()) {
        win->adoptKeyboard(kb);
        kb->show();
    }
    win->show();
    return win;
}

QWidget *openFirstLoginTip(QWidget *loginWindow)
{
    auto *tip = new FirstLoginTipForm(loginWindow);
    tip->show();
    return tip;
}
