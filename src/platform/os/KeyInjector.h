#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Sends keys to the focused input the way a keyboard would, without taking the focus:
// the on-screen keyboards and keypads post key events instead of system key strokes.
class KeyInjector
{
public:
    // Posts a press and a release of `key` with `text` to `target`, or to the widget
    // that has the keyboard focus. False when there is no target.
    static bool stroke(int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                       const QString &text = QString(), QWidget *target = nullptr);
    // Only the press or only the release (a key held down on the on-screen keyboard).
    static bool press(int key, Qt::KeyboardModifiers mods, const QString &text, QWidget *target = nullptr);
    static bool release(int key, Qt::KeyboardModifiers mods, const QString &text, QWidget *target = nullptr);

    // The same for a Windows virtual-key code (the keypads speak them): digits, letters,
    // the decimal point, minus, Backspace, Enter, Tab, Escape, Delete, Space and the arrows.
    // False for a code it does not know.
    static bool strokeVirtualKey(int vk, QWidget *target = nullptr);
    // The Qt key and text of a virtual-key code; false when unknown.
    static bool fromVirtualKey(int vk, int *key, QString *text);

    // Caps Lock as the system has it (X11), or as tests set it; false when unknown.
    static bool capsLockOn();
    // Tests: 1 on, 0 off, -1 back to the system.
    static void setCapsLockFake(int state);
    // Toggles Caps Lock where the system allows it (X11); otherwise toggles the fake.
    static void toggleCapsLock();
};
