#pragma once

#include <QWidget>

// A screen the cashier scans into (the sale screen, the return screen). A window opened
// over it hands the keys back through this when it closes, rather than looking the
// screen's input up by its object name.
class ScanScreen
{
public:
    // Puts the keyboard focus on the screen's scan input.
    virtual void focusScanInput() = 0;

    // The scan screen `overlay` was opened over (its parent), or null when that is no
    // scan screen.
    static ScanScreen *under(const QWidget *overlay)
    {
        return overlay ? dynamic_cast<ScanScreen *>(overlay->parentWidget()) : nullptr;
    }
    // Hands the keys back to the scan screen under `overlay`, if there is one.
    static void focusUnder(const QWidget *overlay)
    {
        if (ScanScreen *screen = under(overlay))
            screen->focusScanInput();
    }

protected:
    ScanScreen() = default;
    ScanScreen(const ScanScreen &) = default;
    ScanScreen &operator=(const ScanScreen &) = default;
    ~ScanScreen() = default;
};
