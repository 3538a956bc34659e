#pragma once

// The settings window, kept minimal until the settings are built: it stands over its
// opener with a tab of each page ("pbkeysetting" for the shortcut keys, "pbPrinterSetting"
// for printing, the account for page 3) over the page area "wid_main". The print tab shows
// the print settings page; the others say that the function is not open yet. Its signals
// are there for the sale screen to connect: the display's advertising source (type 14),
// the window closed, and the sale screen's timers stopped while the local data is cleared.

#include "popupframe.h"

#include <QJsonObject>

class QLabel;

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
    // A new print page over the page area, each time the tab is chosen.
    void showPrintSetting();
    void on_btnback_clicked() override;

private:
    // A page not built yet: the note over the page area.
    void showPending(int page);

    int m_page = 1;
    QWidget *wid_main = nullptr;
    QLabel *m_note = nullptr;
};
