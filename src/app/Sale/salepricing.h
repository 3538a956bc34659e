#pragma once

// The sale pricing lives in the core (sale/salepricing.h); this name stays for the
// screens that include it from here.

#include "sale/salepricing.h"
