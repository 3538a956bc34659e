#pragma once

#include "ScriptedPrompter.h"
#include "Widgets/keyboard.h"
#include "Widgets/scanscreen.h"

#include <QLineEdit>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QMouseEvent;

// Stands for the window an overlay covers (the sale or the login window): counts the key
// and mouse presses that reach it, and the shortcut that would start a checkout. An
// overlay that closes hands the keys back to its input.
class CoveredWindow : public QWidget, public ScanScreen
{
public:
    CoveredWindow();

    void focusScanInput() override { input->setFocus(Qt::OtherFocusReason); }

    QLineEdit *input = nullptr; // "scanBarcode"
    int keys = 0;
    int mouse = 0;
    int shortcuts = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// For suites of overlays: each case gets a scripted prompter and a fresh covered window,
// shown and active, and, where it asks for one, an on-screen keyboard of its own.
class CoveredWindowFixture
{
protected:
    // False when the window never got on the screen.
    bool setUpCoveredWindow();
    // An on-screen keyboard named "KeyBoard", registered as the program's keyboard.
    void setUpKeyboard();
    // The window and the overlays it left to delete later go first: a lock screen hands
    // the keyboard back as it goes, so the keyboard must still be there.
    void tearDownCoveredWindow();

    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<CoveredWindow> window;
    std::unique_ptr<KeyBoard> keyboard;
};

// The child of `o` named `name`; a missing one ends the test run, naming it.
template <class T> T *child(QObject *o, const char *name)
{
    T *c = o->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Deletes now what deleteLater() left to delete.
void deleteLaterNow();
