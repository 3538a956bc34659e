#include "CustomerDisplayParts.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"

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

SaleInfo *billView()
{
    OtherScreenForm *d = displayWindow();
    if (!d)
        return nullptr;
    for (SaleInfo *v : d->findChildren<SaleInfo *>()) {
        if (v->isVisible())
            return v;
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
