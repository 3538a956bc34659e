/*
 * Sets picture wait and printer presence for a test; the destructor sets fixed values, not saved
 * ones.
 */
#include "BackOfficeFixture.h"

#include "Print/print.h"
#include "resources.h"

BackOfficeFixture::BackOfficeFixture()
{
    initAppResources();
    Print::setImageWaitMs(0);
    Print::setPrinterPresent(true);
}

BackOfficeFixture::~BackOfficeFixture()
{
    Print::setImageWaitMs(2000);
    Print::setPrinterPresent(true);
}
