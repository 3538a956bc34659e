/*
 * Holds both windows in guarded pointers without owning them.
 */
#include "appwindows.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> mainWindow;
QPointer<QWidget> loginWindow;
} // namespace

QWidget *Windows::main()
{
    return mainWindow;
}

void Windows::setMain(QWidget *window)
{
    mainWindow = window;
}

void Windows::forgetMain(const QWidget *window)
{
    // A window that goes after its successor was recorded must not wipe out the successor's entry.
    if (mainWindow.data() == window)
        mainWindow = nullptr;
}

QWidget *Windows::login()
{
    return loginWindow;
}

void Windows::setLogin(QWidget *window)
{
    loginWindow = window;
}
