#pragma once

#include <QList>
#include <QRect>

class QScreen;

// The screens of the till (the customer display is the second). Tests fake them.
class ScreenInfo
{
public:
    static int count();
    static QRect geometry(int index);
    static QRect availableGeometry(int index);
    // The screen itself, for a window that must be put on it; nullptr for one the tests
    // fake (a fake screen has its rectangle only) or past the last.
    static QScreen *screen(int index);
    // Tests: these rectangles stand for the screens; an empty list goes back to Qt's.
    static void setFake(const QList<QRect> &screens);
};
