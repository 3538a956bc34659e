// The customer display on the second screen. Placing the sale window is done here; the
// display window itself and its messages come with the customer display.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "AppProperty.h"
#include "os/ScreenInfo.h"

void Sale::placeDisplayWindow(int mode)
{
    if (!otherScreenForm.isNull())
        return;
    AppProperty::screenCount = ScreenInfo::count();
    // With a second screen the display window is made on it here once it exists, and
    // the sale window then moves to the middle of the first screen; until then only the
    // window being built is placed.
    if (mode != 1)
        return;
    const QRect screen = ScreenInfo::geometry(0);
    move(screen.x() + (screen.width() - width()) / 2,
         screen.y() + (screen.height() - height()) / 2);
}

void Sale::slot_checkOtherScreec()
{
    placeDisplayWindow(2);
}

void Sale::makeInfo(int, QJsonObject) {}

void Sale::SaleScreen(const QJsonObject &) {}

void Sale::slot_finished() {}

QJsonObject Sale::makeBillSummary()
{
    return {};
}
