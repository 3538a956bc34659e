#pragma once

#include "Shift/shiftsettings.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class Print;
class ProportionRing;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class ClockTimer;
class QVBoxLayout;
class TodaySale;

// The shift hand-over: a panel over the whole of its opener with the figures of this
// cashier's shift on this till, as the server totals them. From here the cashier hands
// the shift over ("交班并退出", Return or Enter), looks at today's sales (F8) or goes
// back (Esc). A hand-over the server accepted is done: the slip prints (when ticked),
// and the program starts again at the login window.
class UserShift : public QWidget
{
    Q_OBJECT

public:
    // `origin` is "0" from the sale screen and "1" from the account page.
    UserShift(const QString &origin, QWidget *parent);
    ~UserShift() override;

    // The shift's totals the window shows: none until a load succeeded.
    const ShiftFigures::Totals *shiftTotals() const { return loaded ? &totals : nullptr; }
    bool printAfterHandOver() const { return printAfter; }
    // Once the server accepted the hand-over nothing more is posted.
    bool isHandedOver() const { return handedOver; }
    // The slip's print thread while it runs.
    Print *slipPrinter() const;
    TodaySale *todaySalePanel() const;
    bool isTodaySaleOpen() const { return todaySaleOpen; }

    // How long the restart waits for the slip's thread.
    static int slipWaitMs;

signals:
    void closeChildEvent();
    void sign_closeEvent();
    void shiftSuccess();

public slots:
    void on_shift_btn_clicked();
    void on_today_sale_btn_clicked();
    void closeEvent();
    void on_btnback_clicked();
    void slot_print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    QWidget *buildTitle();
    QWidget *buildTimeAndUser();
    QWidget *buildAmount();
    QWidget *buildTenders();
    QWidget *buildTopUps();
    QWidget *buildButtons();
    QWidget *buildWaitingSaves();
    // Loads the totals and fills the window; false (with the banner shown) when the
    // server refused or did not answer.
    bool queryData();
    void fill();
    void arrangeTenderCells();
    void showShares();
    void drawChart();
    void arrangeMemberBlock();
    void fitFigureFonts();
    void loadStyleSheet();
    void showPrintSwitch();
    // Reads this till's journal again: the line naming the saves that still wait.
    void showWaitingSaves();
    void shiftPrint();
    void slipEnded();
    void noPrinter();
    void restartWhenDone();

    QString origin;
    bool todaySaleOpen = false;
    QPointer<TodaySale> todaySale;
    bool loaded = false; // a load of the totals succeeded
    ShiftFigures::Totals totals;
    ShiftFigures::PaySwitches switches;
    bool printAfter = true;
    QPointer<Print> slip;

    // The hand-over once accepted: the alert answered, the slip's thread ended (or given
    // up on), no printer message open; then the restart, once.
    bool handedOver = false;
    bool alertDone = false;
    bool slipRunning = false;
    bool noPrinterOpen = false;
    bool restarted = false;
    ClockTimer *slipWait = nullptr;

    // ---- the form
    QWidget *top = nullptr;
    QPushButton *btnback = nullptr;
    QLabel *TitleText = nullptr;
    QWidget *iteam = nullptr;
    QWidget *center = nullptr;
    QVBoxLayout *item_layout = nullptr;
    QWidget *timeANDuser = nullptr;
    QLabel *time = nullptr;
    QLabel *userLoginName = nullptr;
    QWidget *amount = nullptr;
    QLabel *lbl_totalamt = nullptr;
    QLabel *lbl_saleamt = nullptr;
    QLabel *totalCount = nullptr;
    QWidget *amt = nullptr;
    QGridLayout *amtLayout = nullptr;
    QWidget *cashWidget = nullptr;
    QWidget *bankWidget = nullptr;
    QWidget *cardWidget = nullptr;
    QWidget *alipayWidget = nullptr;
    QWidget *wehcatWidget = nullptr;
    QLabel *cashAmt = nullptr;
    QLabel *bankAmt = nullptr;
    QLabel *valuecardamt = nullptr;
    QLabel *alipayAmt = nullptr;
    QLabel *wechatAmt = nullptr;
    QWidget *ring = nullptr;
    QPointer<ProportionRing> chart;
    QWidget *totalWidget = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *totalSaleAmt = nullptr;
    QLabel *return_count = nullptr;
    QLabel *return_money = nullptr;
    QWidget *VIP_Widget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QWidget *widget_6 = nullptr;
    QWidget *widget_9 = nullptr;
    QLabel *cashVIP_proportion = nullptr;
    QLabel *bankVIP_proportion = nullptr;
    QLabel *alipayVIP_proportion = nullptr;
    QLabel *wechatVIP_proportion = nullptr;
    QLabel *card_cash = nullptr;
    QLabel *card_bank = nullptr;
    QLabel *card_alipay = nullptr;
    QLabel *card_wechat = nullptr;
    QLabel *lbl_membertopupamt = nullptr;
    QLabel *lbl_membergivingamt = nullptr;
    QWidget *button = nullptr;
    QPushButton *shift_btn = nullptr;
    QPushButton *today_sale_btn = nullptr;
    QLabel *waitingSaves = nullptr;
    // The saves still waiting on this till: the window's line and the slip's lines.
    QString waitingText;
    QStringList waitingSlipLines;
    QLabel *printLogo = nullptr;
    QPushButton *print = nullptr;
};
