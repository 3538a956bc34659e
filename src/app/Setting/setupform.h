#pragma once

// The settings window: a half-dark cover over the sale screen with a 675 x 500 panel in
// its middle. The panel has a title bar with the back button, a tab bar (shortcut keys,
// print, customer display in the single-store edition, account, clear data, about), the
// page area "wid_main" with the chosen tab's page, and a wide bottom button that opens
// the web back office (on the clear-data page it reads "清空"). Up and Down walk the
// tabs, Escape goes back. Outside the panel a button brings up the on-screen keyboard
// for the print page's fields.

#include "LoadingForm.h"
#include "SysDataDBHelper.h"
#include "display/displayevent.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class ClockTimer;

class SetUpForm : public QWidget
{
    Q_OBJECT

public:
    enum Page
    {
        KeyPage = 1,
        PrintPage = 2,
        AccountPage = 3,
        AboutPage = 4,
        ScreenPage = 5,
        ClearDataPage = 6
    };

    // Page 3 the account page, any other the shortcut-key page.
    explicit SetUpForm(int page, QWidget *parent = nullptr);

    // The page shown last.
    int page() const { return m_page; }
    // The page object in the page area.
    QWidget *currentPageWidget() const { return m_pageWidget; }
    // The wait box of the clear, while it is up.
    LoadingForm *loadingBox() const { return m_loading; }

signals:
    void keyBoardIsShow();
    void keyBoardIsHide();
    void signal_close();
    void signal_adchange2sale(const DisplayEvent::Event &event);
    void signal_closeSaleTimer();

public slots:
    void showKeySetting();
    void showPrintSetting();
    void showAccountMan();
    void showAboutUs();
    void showScreen();
    void showClearData();
    void on_btnback_clicked();
    void on_showKeyBoard_clicked();
    void packUpKeyBoardEvent();
    void on_pushButton_clicked();
    void slot_adchange();
    // The clear of the local data: the wait for a running synchronisation, the work.
    void slot_dataSynchronousOver();
    void clearLocalData();

protected:
    // The dim cover over the sale screen, drawn by hand: a style-sheet background on the
    // cover never showed over the screen beneath.
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tab
    {
        Page page;
        QWidget *background;
        QPushButton *button;
    };

    void buildForm();
    void addTab(Page page, const char *background, const char *button, const QString &label,
                void (SetUpForm::*show)());
    // Puts `page` in the page area in place of the one shown so far.
    void placePage(Page page, QWidget *widget, bool large);
    void setTabLook(const Tab &tab, bool selected);
    void restyleTabs();
    // The tabs in the order of the bar, without the hidden one.
    QVector<Tab> shownTabs() const;
    void moveTab(int step);
    void hideKeyboard();
    void startClear();
    void showLoading(const QString &text);
    void dropLoading();
    // From a confirmed clear or logout until the restart: the window stays as it is, so
    // nothing takes away the wait that ends in the restart.
    bool isEnding() const;

    int m_page = KeyPage;
    QString m_highlight;
    QVector<Tab> m_tabs;
    QPointer<QWidget> m_pageWidget;
    QPointer<QPushButton> m_firstTab;
    ClockTimer *m_syncPoll = nullptr;
    QPointer<LoadingForm> m_loading;
    SysDataDBHelper m_sysDb;
    bool m_clearing = false; // from the confirmed question until the restart

    QGridLayout *Layout = nullptr;
    QWidget *setWidget = nullptr;
    QWidget *UI = nullptr;
    QWidget *TitleWidget1 = nullptr;
    QLabel *TitleLabel = nullptr;
    QPushButton *btnback = nullptr;
    QWidget *TitleWidget2 = nullptr;
    QWidget *wid_main = nullptr;
    QWidget *widget_3 = nullptr;
    QPushButton *pushButton = nullptr;
    QPushButton *showKeyBoard = nullptr;
};
