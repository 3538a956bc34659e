// The customer display on the second screen: the display window's place and life, and
// the bill view that the display's feed opens and the view closes.

#include "Sale/sale.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"

#include "AppProperty.h"
#include "clock.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"

#include <QtDebug>

namespace {

bool singleStore()
{
    return !ShopSettings::current().isChain();
}

} // namespace

void Sale::placeDisplayWindow(int mode)
{
    if (!otherScreenForm.isNull())
        return;
    AppProperty::screenCount = ScreenInfo::count();
    if (AppProperty::screenCount < 2) {
        if (mode == 1) {
            const QSize desk = desktopSize();
            move((desk.width() - width()) / 2, (desk.height() - height()) / 2);
        }
        return;
    }
    if (singleStore()) {
        // The display belongs to no window: it lives on its own screen, and goes with the
        // sale window or the second screen, whichever goes first.
        auto *display = new OtherScreenForm(nullptr);
        otherScreenForm = display;
        isOtherScreenShown = true;
        display->setGeometry(ScreenInfo::geometry(1));
        // The customer's screen never takes the keyboard from the scan box.
        display->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                Qt::WindowDoesNotAcceptFocus);
        display->show();
    }
    const QRect first = ScreenInfo::geometry(0);
    move(first.x() + (first.width() - width()) / 2, first.y() + (first.height() - height()) / 2);
}

void Sale::slot_checkOtherScreec()
{
    placeDisplayWindow(2);
    if (ScreenInfo::count() != 1 || otherScreenForm.isNull())
        return;
    AppProperty::screenCount = 1;
    otherScreenForm->stopAD();
    // The bill view is the display's child and goes with it.
    delete otherScreenForm.data();
    otherScreenForm.clear();
    isOtherScreenShown = false;
    displayFeed->setInStep(false);
}

void Sale::tellDisplay(const DisplayEvent::Event &event)
{
    if (otherScreenForm.isNull())
        return;
    displayFeed->tell(event, otherScreenForm->isSaleInfoShown);
}

void Sale::sendToDisplay(const DisplayMessage::Message &message)
{
    // The message itself may hold the whole bill: its kind and size only.
    qDebug().noquote() << "SaleScreen" << int(message.type)
                       << (message.bill ? message.bill->rows : 0) << AppProperty::screenCount;
    if (AppProperty::screenCount <= 0 || otherScreenForm.isNull())
        return;
    OtherScreenForm *display = otherScreenForm;
    if (display->isPlayingAD) {
        display->stopAD();
        display->isPlayingAD = false;
    } else {
        display->adTimer->stop();
    }
    display->isSaleInfoShown = true;
    auto *view = new SaleInfo(display);
    saleInfo = view;
    connect(displayFeed, &DisplayFeed::toView, view, &SaleInfo::loadData);
    connect(view, &SaleInfo::signal_return, this, &Sale::slot_finished);
    view->setFixedSize(display->size());
    view->loadData(message);
    // A first message that finds the bill at rest closes the view again at once.
    if (saleInfo == view && display->isSaleInfoShown)
        view->show();
}

void Sale::slot_finished()
{
    // Only the open view closes the display's bill; one already on its way just goes.
    auto *from = qobject_cast<SaleInfo *>(sender());
    if (from && from != saleInfo) {
        from->close();
        from->deleteLater();
        return;
    }
    if (SaleInfo *view = saleInfo) {
        // Messages from now on open a new view; this one only goes.
        disconnect(displayFeed, &DisplayFeed::toView, view, &SaleInfo::loadData);
        view->close();
        view->deleteLater();
        saleInfo.clear();
        displayFeed->restart();
    }
    if (otherScreenForm.isNull())
        return;
    otherScreenForm->isSaleInfoShown = false;
    otherScreenForm->adTimer->start(10000);
}
