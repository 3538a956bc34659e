#pragma once

// The sales query window, kept minimal until the sales reports are built: it stands over
// its opener and says that the function is not open yet.

#include "popupframe.h"

class SaleReportForm : public PendingPopup
{
    Q_OBJECT

public:
    explicit SaleReportForm(QWidget *parent = nullptr);
};
