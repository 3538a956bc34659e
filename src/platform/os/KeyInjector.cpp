#include "KeyInjector.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#ifdef HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
// Xlib names these as macros, which would hide QEvent's.
#undef KeyPress
#undef KeyRelease
#endif

namespace {
int capsFake = -1;
bool capsSoft = false; // where the system state cannot be read

QWidget *targetOf(QWidget *target)
{
    return target ? target : QApplication::focusWidget();
}

#ifdef HAVE_X11
Display *display()
{
    static Display *d = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            d = XOpenDisplay(nullptr);
    }
    return d;
}
#endif
} // namespace

bool KeyInjector::press(int key, Qt::KeyboardModifiers mods, const QString &text, QWidget *target)
{
    QWidget *w = targetOf(target);
    if (!w)
        return false;
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    return true;
}

bool KeyInjector::release(int key, Qt::KeyboardModifiers mods, const QString &text, QWidget *target)
{
    QWidget *w = targetOf(target);
    if (!w)
        return false;
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
    return true;
}

bool KeyInjector::stroke(int key, Qt::KeyboardModifiers mods, const QString &text, QWidget *target)
{
    QWidget *w = targetOf(target);
    if (!w)
        return false;
    return press(key, mods, text, w) && release(key, mods, text, w);
}

bool KeyInjector::capsLockOn()
{
    if (capsFake >= 0)
        return capsFake == 1;
#ifdef HAVE_X11
    if (Display *d = display()) {
        unsigned int state = 0;
        if (XkbGetIndicatorState(d, XkbUseCoreKbd, &state) == Success)
            return (state & 0x01) != 0;
    }
#endif
    return capsSoft;
}

void KeyInjector::setCapsLockFake(int state) { capsFake = state < 0 ? -1 : (state ? 1 : 0); }

void KeyInjector::toggleCapsLock()
{
    if (capsFake >= 0) {
        capsFake = capsFake ? 0 : 1;
        return;
    }
#ifdef HAVE_X11
    if (Display *d = display()) {
        const bool on = capsLockOn();
        XkbLockModifiers(d, XkbUseCoreKbd, LockMask, on ? 0 : LockMask);
        XFlush(d);
        return;
    }
#endif
    capsSoft = !capsSoft;
}
