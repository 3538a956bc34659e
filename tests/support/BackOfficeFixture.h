#pragma once

// The back office of OfficeFixture with what the program's windows need besides: the
// compiled-in resources (style sheets, pictures), a printer present for the print thread
// and pictures that need no wait.

#include "OfficeFixture.h"

class BackOfficeFixture : public OfficeFixture
{
public:
    BackOfficeFixture();
    ~BackOfficeFixture();
};
