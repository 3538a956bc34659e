#pragma once

// The customer-display page of the settings window, kept minimal until the advertising
// choice is built: it says so, and its preview button already asks for the current
// advertising on the customer display.

#include "Setting/pendingpage.h"

class auxiliaryscreen : public PendingPage
{
    Q_OBJECT

public:
    explicit auxiliaryscreen(QWidget *parent = nullptr);

signals:
    void signal_ADchange();

public slots:
    void slot_preview();
};
