// The sale window beside the customer display (customerdisplay.h): where the window
// stands when the display opens, and the display told what the windows saw happen.

#include "Sale/sale.h"

void Sale::placeDisplayWindow()
{
    if (customerDisplay->open()) {
        // On a till with a customer display the desktop spans both screens.
        centreOnFirstScreen();
        return;
    }
    const QSize desk = desktopSize();
    move((desk.width() - width()) / 2, (desk.height() - height()) / 2);
}

void Sale::tellDisplay(const DisplayEvent::Event &event)
{
    // The display goes before the window's children, which may still speak to it.
    if (customerDisplay)
        customerDisplay->tell(event);
}
