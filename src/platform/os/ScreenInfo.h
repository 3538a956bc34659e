#pragma once

#include <QList>
#include <QRect>

// The screens of the till (the customer display is the second). Tests fake them.
class ScreenInfo
{
public:
    static int count();
    static QRect geometry(int index);
    static QRect availableGeometry(int index);
    // Tests: these rectangles stand for the screens; an empty list goes back to Qt's.
    static void setFake(const QList<QRect> &screens);
};
