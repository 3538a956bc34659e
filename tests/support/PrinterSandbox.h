#pragma once

// The till's printers for a test: the devices of DeviceSandbox, a printer present for the
// print thread and pictures that need no wait. The destructor puts the settings back.

#include "DeviceSandbox.h"

class PrinterSandbox : public DeviceSandbox
{
public:
    // With one USB printer, usb/lp0, unless `usbPrinter` is false.
    explicit PrinterSandbox(bool usbPrinter = true);
    ~PrinterSandbox();
};
