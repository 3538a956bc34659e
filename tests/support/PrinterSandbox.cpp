/*
 * Drops the print code's image wait to zero while it lives, then sets 2000 ms.
 */
#include "PrinterSandbox.h"

#include "Print/print.h"

PrinterSandbox::PrinterSandbox(bool usbPrinter) : DeviceSandbox(usbPrinter)
{
    Print::setImageWaitMs(0);
    Print::setPrinterPresent(true);
}

PrinterSandbox::~PrinterSandbox()
{
    Print::setImageWaitMs(2000);
    Print::setPrinterPresent(true);
}
