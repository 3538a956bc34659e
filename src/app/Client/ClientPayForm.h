#pragma once

// The member top-up form: stored value put on a member's card, an amount paid and a gift
// on top, by cash, bank card, Alipay or WeChat Pay. It covers its opener (the sale
// screen, the checkout or the new-member form) with a dim backdrop and a panel with the
// member, the pay ways, the two amounts, a keypad and the print toggle. A confirmed
// top-up is saved on the server (after the payment window reported the money taken, for
// the mobile ways), printed, announced to the member and reported with SaveOver; the
// customer display's messages go out by signal_send for the opener to forward.
//
// Money taken online is never taken twice: once a payment window reported success the
// pay way and amounts are locked, confirming again only saves again, and closing asks
// first.

#include "Client/clientpayrules.h"
#include "OnlinePay/onlinepayrules.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class Print;
class QLabel;
class QLineEdit;
class QPushButton;
class SysDataDBHelper;

class ClientPayForm : public QWidget
{
    Q_OBJECT
public:
    ClientPayForm(const ClientPayRules::TopUpMember &member, QWidget *parent);
    ~ClientPayForm() override;

    // Shows the form on top of its opener, the amount input focused and selected.
    void showOnTop();
    // The amount input takes the keys, selected.
    void focusAmount();

    // The amounts the form shows now (`save` and `gift`), for the customer display's
    // top-up band.
    DisplayEvent::TopUp displayAmounts() const;

    // The state tests read.
    int currentPayWay() const { return payWay; }
    bool printOn() const { return isOpenPrint; }
    bool onlinePaid() const { return paidOnline; }
    Print *printer() const { return printThread; }

signals:
    void SaveOver(const ClientPayRules::TopUpOutcome &result);
    void signal_send(const DisplayEvent::Event &event);

public slots:
    void buttonPressed(QWidget *key);
    void buttonReleased(QWidget *key);
    void on_chose_cash_clicked();
    void on_chose_bank_clicked();
    void on_chose_alipay_clicked();
    void on_chose_wechat_clicked();
    void on_pb_close_clicked();
    void on_Number_confirm_clicked();
    void on_openPrint_clicked();
    void slot_OnlinePayOver(const OnlinePay::PayOutcome &result);
    void slot_ChooseOnlinePayOver(int way);
    void slot_recieve(DisplayEvent::Event event);
    void slot_noprint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void buildKeypad(QWidget *panel);
    // The input checks; a refusal is shown and its field focused.
    bool checkData();
    void startOnlinePay();
    void openScanCodePayForm(int way);
    void SaveData();
    void choosePayWay(int way);
    void choose(int way);
    void askForMobilePay();
    int onlinePayType() const;
    ClientPayRules::TopUp topUp();
    // The cashier's entries, read as amounts.
    Money enteredAmount() const;
    Money enteredGift() const;
    // While the outcome of the last save is unknown, says so and answers true: the
    // amount, the gift and the pay way stay as they were sent; settling again does not.
    bool refuseWhileSaveUnsure();

    QString clientId;
    QString clientCode;
    QString clientName;
    SysDataDBHelper *dbHelper = nullptr;
    QString chosenStyle;
    QString unchosenStyle;
    double totalPoints = 0;
    int payWay = ClientPayRules::Cash;
    Money balance;
    Money saveAmt;
    Money giftAmt;
    bool parentIsClient = false;
    QList<QPushButton *> keypadButtons;
    QJsonObject printSettings;
    bool isOpenPrint = true;
    Print *printThread = nullptr;
    bool printStarted = false;
    bool isOpenWeChat = false;

    // The record's id for the back office: kept while the same top-up is sent again.
    QString tillBillId;
    Money sentAmount;
    Money sentGift;
    int sentPayWay = 0;
    // A payment window reported the money taken: nothing may change any more.
    bool paidOnline = false;
    // The last save went out and its outcome is unknown (no answer, or one that is not
    // the server's): the top-up may be stored, and goes again as it was under its id.
    bool saveUnsure = false;
    QString paidOrderId; // the online order that paid the top-up, named in its record
    bool closed = false;

    QWidget *BG = nullptr;
    QWidget *panel = nullptr;
    QLabel *lbl_memberno = nullptr;
    QLabel *lbl_membername = nullptr;
    QLabel *lbl_balance = nullptr;
    QPushButton *chose_cash = nullptr;
    QPushButton *chose_bank = nullptr;
    QPushButton *chose_alipay = nullptr;
    QPushButton *chose_wechat = nullptr;
    QWidget *widget_3 = nullptr; // the Alipay choice
    QWidget *widget = nullptr;   // the WeChat Pay choice
    QLineEdit *tx_balance = nullptr;
    QLineEdit *tx_giving = nullptr;
    QPushButton *openPrint = nullptr;
};
