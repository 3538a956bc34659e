/*
 * Posts key events to a widget, and reads or switches Caps Lock. A virtual-key code is translated
 * first, then sent as a press and a release through Qt's event queue, so the widget handles them
 * only once the event loop runs again. The Caps Lock calls use the first source they can: the
 * value set by tests, the X server, or a flag kept in the program.
 */
#include "KeyInjector.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#ifdef HAVE_X11
#include <QLibrary>
#include <QtDebug>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
// Xlib names these as macros, which would hide QEvent's.
#undef KeyPress
#undef KeyRelease
#endif

namespace {
// -1 means no fake is set; 0 and 1 are off and on.
int capsFake = -1;
bool capsSoft = false; // where the system state cannot be read

QWidget *targetOf(QWidget *target)
{
    return target ? target : QApplication::focusWidget();
}

#ifdef HAVE_X11
// Xlib, loaded the first time Caps Lock is asked about on X11: elsewhere (offscreen, and
// every start before a key is touched) the program does without it.
struct Xlib
{
    decltype(&::XOpenDisplay) openDisplay = nullptr;
    decltype(&::XkbGetIndicatorState) getIndicatorState = nullptr;
    decltype(&::XkbLockModifiers) lockModifiers = nullptr;
    decltype(&::XFlush) flush = nullptr;
    Display *display = nullptr;
};

// The lambda runs once and its outcome is kept, failure included. Callers need to test only
// `display`.
const Xlib &xlib()
{
    static const Xlib loaded = [] {
        Xlib x;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return x;
        // Kept loaded for the rest of the run, as the display stays open.
        auto *lib = new QLibrary(QStringLiteral(CASHIER_X11_LIBRARY));
        if (!lib->load()) {
            qWarning().noquote() << "Caps Lock cannot be read:" << lib->errorString();
            delete lib;
            return x;
        }
        x.openDisplay = reinterpret_cast<decltype(x.openDisplay)>(lib->resolve("XOpenDisplay"));
        x.getIndicatorState =
            reinterpret_cast<decltype(x.getIndicatorState)>(lib->resolve("XkbGetIndicatorState"));
        x.lockModifiers =
            reinterpret_cast<decltype(x.lockModifiers)>(lib->resolve("XkbLockModifiers"));
        x.flush = reinterpret_cast<decltype(x.flush)>(lib->resolve("XFlush"));
        // Opened only when all four functions were found, so a non-null display also means that
        // they can be called. This connection is separate from Qt's own.
        if (x.openDisplay && x.getIndicatorState && x.lockModifiers && x.flush)
            x.display = x.openDisplay(nullptr);
        return x;
    }();
    return loaded;
}
#endif
} // namespace

bool KeyInjector::press(int key, Qt::KeyboardModifiers mods, const QString &text, QWidget *target)
{
    QWidget *w = targetOf(target);
    if (!w)
        return false;
    // Must be on the heap: the event queue takes ownership and deletes the event.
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
    // Looked up once, so that the press and the release go to the same widget.
    QWidget *w = targetOf(target);
    if (!w)
        return false;
    return press(key, mods, text, w) && release(key, mods, text, w);
}

// Either pointer may be null if that half is not wanted. For an unknown code neither is written.
bool KeyInjector::fromVirtualKey(int vk, int *key, QString *text)
{
    int k = 0;
    QString t;
    if (vk >= 0x30 && vk <= 0x39) { // 0-9
        k = Qt::Key_0 + (vk - 0x30);
        t = QString(QChar('0' + (vk - 0x30)));
    } else if (vk >= 0x60 && vk <= 0x69) { // numeric pad 0-9
        // Gives the same key as the top row: 0x65 - 0x60 = 5, so Key_5 and "5", just as 0x35 does.
        k = Qt::Key_0 + (vk - 0x60);
        t = QString(QChar('0' + (vk - 0x60)));
    } else if (vk >= 0x41 && vk <= 0x5A) { // A-Z, typed in lower case like a keyboard
        k = Qt::Key_A + (vk - 0x41);
        t = QString(QChar('a' + (vk - 0x41)));
    } else {
        // Keys that type nothing, such as Backspace and the arrows, leave the text empty.
        switch (vk) {
        case 0x08: k = Qt::Key_Backspace; break;
        case 0x09: k = Qt::Key_Tab; t = QStringLiteral("\t"); break;
        case 0x0D: k = Qt::Key_Return; t = QStringLiteral("\r"); break;
        case 0x1B: k = Qt::Key_Escape; break;
        case 0x20: k = Qt::Key_Space; t = QStringLiteral(" "); break;
        case 0x25: k = Qt::Key_Left; break;
        case 0x26: k = Qt::Key_Up; break;
        case 0x27: k = Qt::Key_Right; break;
        case 0x28: k = Qt::Key_Down; break;
        case 0x2E: k = Qt::Key_Delete; break;
        case 0x6B: k = Qt::Key_Plus; t = QStringLiteral("+"); break;
        case 0x6D: case 0xBD: k = Qt::Key_Minus; t = QStringLiteral("-"); break;
        case 0x6E: case 0xBE: k = Qt::Key_Period; t = QStringLiteral("."); break;
        default: return false;
        }
    }
    if (key)
        *key = k;
    if (text)
        *text = t;
    return true;
}

bool KeyInjector::strokeVirtualKey(int vk, QWidget *target)
{
    int key = 0;
    QString text;
    if (!fromVirtualKey(vk, &key, &text))
        return false;
    return stroke(key, Qt::NoModifier, text, target);
}

bool KeyInjector::capsLockOn()
{
    if (capsFake >= 0)
        return capsFake == 1;
#ifdef HAVE_X11
    if (Display *d = xlib().display) {
        unsigned int state = 0;
        // Bit 0 is the Caps Lock light: state 0x03 gives on, 0x02 gives off. A failed query falls
        // through to the program's own flag.
        if (xlib().getIndicatorState(d, XkbUseCoreKbd, &state) == Success)
            return (state & 0x01) != 0;
    }
#endif
    return capsSoft;
}

// Brings every input down to the three values used above: -5 becomes -1, and 7 becomes 1.
void KeyInjector::setCapsLockFake(int state) { capsFake = state < 0 ? -1 : (state ? 1 : 0); }

void KeyInjector::toggleCapsLock()
{
    if (capsFake >= 0) {
        capsFake = capsFake ? 0 : 1;
        return;
    }
#ifdef HAVE_X11
    if (Display *d = xlib().display) {
        const bool on = capsLockOn();
        // The third argument says which modifiers to change, the last what to set them to, so
        // other locks such as Num Lock stay as they are.
        xlib().lockModifiers(d, XkbUseCoreKbd, LockMask, on ? 0 : LockMask);
        // Xlib buffers requests: without the flush the switch could sit unsent until a later call
        // on this connection.
        xlib().flush(d);
        return;
    }
#endif
    capsSoft = !capsSoft;
}
