#include "CustomerDisplayParts.h"

#include "AuxiliaryScreen/otherscreenform.h"

#include "AppProperty.h"
#include "os/ScreenInfo.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace customerdisplay {

OtherScreenForm *displayWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<OtherScreenForm *>(w))
            return d;
    }
    return nullptr;
}

void tick(QTimer *timer)
{
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

void resetDisplaySettings()
{
    ScreenInfo::setFake({});
}

} // namespace customerdisplay
