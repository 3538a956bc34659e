#pragma once

// The suites' reach into the controllers' order and figures, which no window has: a sale or
// a return set up by hand where no road of the cashier leads to it in a test (a member of a
// given rate, a line of a given count, a figure at the edge). Both controllers declare it
// their friend; the program never includes this header.

#include "Sale/salecontroller.h"
#include "SaleReturn/returncontroller.h"

struct ControllerProbe
{
    static SaleOrder &order(SaleController &c) { return c.changeableOrder(); }
    static SalePricing::SaleState &pricingState(SaleController &c) { return c.pricingState(); }

    static Returns::ReturnOrder &order(ReturnController &c) { return c.m_order; }
    static Returns::ReturnFigures &figures(ReturnController &c) { return c.m_figures; }
};
