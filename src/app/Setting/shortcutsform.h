#pragma once

// The shortcut list, kept minimal until the settings are built: the sale screen's keys as
// they are set now, one row per function, over its opener. It tells its opener when it
// closes (formIsClose); while it is open the opener finds it by its object name
// "ShortCutsForm".

#include "popupframe.h"

class ShortCutsForm : public PendingPopup
{
    Q_OBJECT

public:
    explicit ShortCutsForm(QWidget *parent = nullptr);

signals:
    void formIsClose();

public slots:
    void on_btnback_clicked() override;
};
