#include "appwindows.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}
QPointer<QWidget> &loginWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget *Windows::main()
{
    return mainWindow();
}

void Windows::setMain(QWidget *window)
{
    mainWindow() = window;
}

void Windows::forgetMain(const QWidget *window)
{
    if (mainWindow().data() == window)
        mainWindow() = nullptr;
}

QWidget *Windows::login()
{
    return loginWindow();
}

void Windows::setLogin(QWidget *window)
{
    loginWindow() = window;
}
