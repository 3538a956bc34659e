#pragma once

// The settings window, kept minimal until the settings are built: it stands over its
// opener with the button of its page ("pbkeysetting" for the shortcut keys, the account
// for page 3) and says that the function is not open yet. Its signals are there for the
// sale screen to connect: the display's advertising source (type 14), the window closed,
// and the sale screen's timers stopped while the local data is cleared.

#include "popupframe.h"

#include <QJsonObject>

class SetUpForm : public PendingPopup
{
    Q_OBJECT

public:
    // Page 3 the account page, any other the shortcut-key page.
    SetUpForm(int page, QWidget *parent = nullptr);

    int page() const { return m_page; }

signals:
    void signal_adchange2sale(int type, QJsonObject data);
    void signal_close();
    void signal_closeSaleTimer();

public slots:
    void on_btnback_clicked() override;

private:
    int m_page = 1;
};
