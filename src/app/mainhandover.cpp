/*
 * Moves the till from one top-level window to the next: login, loading of the account data, and
 * the main window. openMainWindow() loads the session's data, builds a simple window from the
 * login data and passes it to showAsMainWindow(), which records it in AppProperty::MainWin and
 * brings it to the front. openLoginWindow() records its window in AppProperty::LoginWin and takes
 * the shared on-screen keyboard over. The user and shop names are copied into labels when the
 * window is built, so the login data must be filled in before.
 */
#include "mainhandover.h"

#include "FirstLoginTipForm.h"
#include "LoginForm.h"
#include "loaddataform.h"

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "systemdatabase.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// Stands for the sale screen until it exists: who is logged in, and a way out.
QWidget *makeStandInMainWindow()
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("mainStandIn"));
    // The window has no parent to own it, so it deletes itself when it is closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(AppProperty::AppTitle);
    w->setWindowIcon(QIcon(AppProperty::AppIcon));
    w->resize(1024, 768);
    // arg() replaces both places marked %1, so the title text and the quit button share one
    // colour: #3e4852 when IsManyStores is "1", otherwise #337cc9.
    w->setStyleSheet(
        QStringLiteral(
            "#mainStandIn{background:#f4f6f9;font-family:'微软雅黑';}"
            "#lblTitle{font-size:28px;color:%1;}"
            "#lblUser,#lblShop{font-size:18px;color:#333;}"
            "#btnQuit{font-size:16px;color:#fff;background:%1;border:none;border-radius:5px;"
            "min-width:120px;min-height:40px;}")
            .arg(AppProperty::IsManyStores == QLatin1String("1") ? QStringLiteral("#3e4852")
                                                                 : QStringLiteral("#337cc9")));
    w->setAttribute(Qt::WA_StyledBackground);

    auto *layout = new QVBoxLayout(w);
    layout->addStretch();
    auto *title = new QLabel(AppProperty::AppTitle, w);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    const UserLoginInfo &info = AppProperty::userLoginInfo;
    auto *user = new QLabel(QStringLiteral("当前用户：%1").arg(info.getUserName()), w);
    user->setObjectName(QStringLiteral("lblUser"));
    user->setAlignment(Qt::AlignCenter);
    layout->addWidget(user);
    auto *shop = new QLabel(QStringLiteral("店铺：%1").arg(info.getContactName()), w);
    shop->setObjectName(QStringLiteral("lblShop"));
    shop->setAlignment(Qt::AlignCenter);
    layout->addWidget(shop);
    auto *row = new QHBoxLayout();
    row->addStretch();
    auto *quit = new QPushButton(QStringLiteral("退出"), w);
    quit->setObjectName(QStringLiteral("btnQuit"));
    quit->setCursor(Qt::PointingHandCursor);
    // With w as the context object the connection ends when the window is destroyed, so the lambda
    // cannot run with a dead pointer. An answer other than 1 leaves the program running.
    QObject::connect(quit, &QPushButton::clicked, w, [w] {
        if (Common::confirm(QStringLiteral("确定要退出系统吗？"), w) == 1)
            QCoreApplication::quit();
    });
    row->addWidget(quit);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return w;
}

// Moves the shared keyboard into the given window, or does nothing when none is recorded. The
// keyboard becomes a child there, so it is destroyed with that window unless it is moved elsewhere
// first.
void adoptKeyboard(QWidget *window)
{
    QWidget *kb = AppProperty::KeyBoard;
    if (!kb)
        return;
    kb->setParent(window);
    // The position counts from the new parent's corner: the keyboard runs from y 450 to 765.
    // setParent() has hidden it, which is why show() must follow.
    kb->setGeometry(3, 450, 1024, 315);
    kb->show();
}

// The login window after the data load: the employee login when the data is in place,
// the merchant login again when it is not.
} // namespace

QWidget *openMainWindow()
{
    // The session's configuration codes, print settings and scale rule come from the
    // per-account database (the demo session fetches them).
    if (!AccountData::loadForSession())
        qWarning() << "the session's account data could not be loaded";
    // The window opens even when the load above failed, so code behind it cannot take the account
    // data for granted.
    QWidget *main = makeStandInMainWindow();
    showAsMainWindow(main);
    return main;
}

void showAsMainWindow(QWidget *w)
{
    AppProperty::MainWin = w;
    // The window is frameless in any case, but it stays above other programs only when the host is
    // not the development host.
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    if (ActionURL::IPHOST != ActionURL::DEV_IPHOST)
        flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags() replaces the earlier flags and hides a window that is already visible, so
    // show() has to come after it.
    w->setWindowFlags(flags);
    w->show();
    w->activateWindow();
}

// The form gets no parent, so closing or deleting the login window does not take it along. Nothing
// here shows it; the caller only receives the pointer.
QWidget *startAccountDataLoad(const QJsonObject &loginData, QWidget *loginWindow)
{
    Q_UNUSED(loginWindow)
    return new LoadDataForm(loginData, nullptr);
}

QWidget *openLoginWindow(int syncFailed)
{
    auto *win = new LoginForm(syncFailed, nullptr);
    AppProperty::LoginWin = win;
    // The keyboard is moved in before the window is shown, so both appear together.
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
