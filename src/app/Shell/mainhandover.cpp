#include "mainhandover.h"

#include "FirstLoginTipForm.h"
#include "LoginForm.h"
#include "Sale/sale.h"
#include "loaddataform.h"

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "os/CrashHandler.h"
#include "systemdatabase.h"

#include <QPointer>
#include <QtDebug>

namespace {

void adoptKeyboard(QWidget *window)
{
    QWidget *kb = AppProperty::KeyBoard;
    if (!kb)
        return;
    kb->setParent(window);
    kb->setGeometry(3, 450, 1024, 315);
    kb->show();
}

} // namespace

void noteSessionForCrashes()
{
    const UserLoginInfo &user = AppProperty::userLoginInfo;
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
    QWidget *main = new Sale();
    showAsMainWindow(main);
    return main;
}

void showAsMainWindow(QWidget *w)
{
    AppProperty::MainWin = w;
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    if (ActionURL::IPHOST != ActionURL::DEV_IPHOST)
        flags |= Qt::WindowStaysOnTopHint;
    w->setWindowFlags(flags);
    w->show();
    w->activateWindow();
}

QWidget *startAccountDataLoad(const QJsonObject &loginData, QWidget *loginWindow)
{
    Q_UNUSED(loginWindow)
    noteSessionForCrashes();
    return new LoadDataForm(loginData, nullptr);
}

QWidget *openLoginWindow(int syncFailed)
{
    auto *win = new LoginForm(syncFailed, nullptr);
    AppProperty::LoginWin = win;
    adoptKeyboard(win);
    win->show();
    return win;
}

QWidget *openFirstLoginTip(QWidget *loginWindow)
{
    auto *tip = new FirstLoginTipForm(loginWindow);
    tip->show();
    return tip;
}
